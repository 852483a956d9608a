% row_span_masks_omp, nan_fill_mean_omp and bin_average on a 4000 x 4000
% image against the Octave expressions a user would write (movmax/movmin, a
% conv2-based fill, accumarray), in one run; best of three (movmax: one run).
1;

function t = best_of(f, nout, runs)
  t = inf;
  for k = 1:runs
    out = cell(1, nout);
    tic; [out{:}] = f(); t = min(t, toc);
  end
end

function [S, C] = conv_fill(A, K)
  valid = ~isnan(A); A0 = A; A0(~valid) = 0;
  S = conv2(A0, K, 'same'); C = conv2(double(valid), K, 'same');
  S(valid) = A(valid); S(~valid & C > 0) = S(~valid & C > 0) ./ C(~valid & C > 0);
end

% The bin means as a user would write them (accumarray with @mean calls the
% handle once per bin, far slower still).
function [m, c] = mean_and_count(bins, v)
  c = accumarray(bins', 1);
  m = accumarray(bins', v') ./ c;
end

rand('seed', 1);
n = 4000;
img = single(rand(n) > 0.5);
h = 7;
A = rand(n); A(rand(n) > 0.9) = NaN;
vals = randn(1, n * n);
idx = 1 + floor(rand(1, n * n) * numel(vals));
bins = floor((idx - 1) / 4) + 1;     % s1 = 1, s2 = 4 from x = 0

printf('%-34s %10s %10s %9s\n', 'case', 'mex (s)', 'octave (s)', 'speed-up');

% nbThreads changes neither the result nor the work (one thread), shown so.
t2 = best_of(@() deal(movmax(img, [h h], 2), movmin(img, [h h], 2)), 2, 1);   % slow: one run
for nb = [1 2 8]
  t1 = best_of(@() row_span_masks_omp(img, h, nb), 2, 3);
  printf('%-34s %10.3f %10.3f %8.1fx\n', sprintf('row_span_masks_omp, h = 7, nbT %d', nb), t1, t2, t2 / t1);
end
% What making two outputs of this size costs Octave alone, whoever fills
% them (first touching new pages dominates on some machines).
t0 = best_of(@() deal(zeros(n, 'single'), zeros(n, 'single')), 2, 3);
printf('%-34s %10.3f\n', '  (two 4000 x 4000 singles)', t0);
t1 = best_of(@() nan_fill_mean_omp(A, [5 5], 1), 1, 3);
t2 = best_of(@() conv_fill(A, ones(5)), 2, 3);
printf('%-34s %10.3f %10.3f %8.1fx\n', 'nan_fill_mean_omp, 5 x 5, nbT 1', t1, t2, t2 / t1);
t1 = best_of(@() bin_average(vals, 1, 4, single(0), single(0), single(n * n - 1), idx), 2, 3);
t2 = best_of(@() mean_and_count(bins, vals(idx)), 2, 3);
printf('%-34s %10.3f %10.3f %8.1fx\n', 'bin_average, 1.6e7 samples', t1, t2, t2 / t1);
