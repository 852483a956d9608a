% linear_resample and nearest_resample against interp1 on the same data:
% 10^6 queries over 10^5 knots, sorted and unsorted, best of five runs each.

rand('seed', 11);
n = 1e5; m = 1e6;
x = cumsum(0.5 + rand(1, n));
y = randn(1, n);
q_sorted = linspace(x(1), x(end), m);
q_random = x(1) + (x(end) - x(1)) * rand(1, m);

function t = best_of(f, runs)
  t = inf;
  for k = 1:runs
    tic; r = f(); t = min(t, toc);
  end
end

printf('%-34s %10s %11s %8s\n', 'case', 'mex (s)', 'interp1 (s)', 'speed-up');
cases = {'linear, sorted queries', 'linear', q_sorted; ...
         'linear, random queries', 'linear', q_random; ...
         'nearest, sorted queries', 'nearest', q_sorted; ...
         'nearest, random queries', 'nearest', q_random};
for c = 1:rows(cases)
  q = cases{c, 3};
  if strcmp(cases{c, 2}, 'linear')
    mex_f = @() linear_resample(x, y, q);
  else
    mex_f = @() nearest_resample(x, y, q);
  end
  ref_f = @() interp1(x, y, q, cases{c, 2});
  a = mex_f(); b = ref_f();
  if strcmp(cases{c, 2}, 'linear')
    assert(max(abs(a - b)) < 1e-12);
  end
  tm = best_of(mex_f, 5);
  tr = best_of(ref_f, 5);
  printf('%-34s %10.4f %10.4f %7.1fx\n', cases{c, 1}, tm, tr, tr / tm);
end
