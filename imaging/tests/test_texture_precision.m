% The texture kernels step by step in Octave's own single and double
% arithmetic, in the order the kernels fix, against the MEX results bit for
% bit: co-occurrence matrix, adaptive smoothing and the distance in bits.
addpath(getenv('SONAR_TEST_MEX_DIR'));

function [G, n, gs, firsts] = cooc(win, dr, dc, L)
  [M, w] = size(win);
  G = zeros(L, L, 'single'); n = 0; gs = single(0); firsts = [];
  for r = 1:M-dr
    for c = 1:w-dc
      a = double(win(r, c)); b = double(win(r + dr, c + dc));
      if a ~= 0 && b ~= 0 && a <= L && b <= L
        n = n + 1; gs = gs + single(a); firsts(end + 1, :) = [a b];
      end
    end
  end
  if n == 0, return; end
  inv = single(1) / single(n);
  for i = 1:n
    G(firsts(i, 1), firsts(i, 2)) = G(firsts(i, 1), firsts(i, 2)) + inv;
  end
end

function S = smooth(G, n, gs, firsts, L)
  S = zeros(L, L, 'single');
  nf = single(n);
  mean = gs / nf;
  v = single(0);
  for i = 1:n
    d = single(firsts(i, 1)) - mean;
    v = v + d * d;
  end
  v = v / nf;
  sigma = sqrt(v);
  t = log(single(227850) / nf);
  h0 = 0.5 * double(t);
  q = sigma / single(14.35);
  h = single(double(sqrt(q)) * h0 / 0.6931471824645996);
  if double(h) <= 0.1, h = single(0.1); end
  r = fix(double(h + h));
  s = 2 * r + 1;
  g = (h + h) * h;
  c = single(2 * r + 2) * single(0.5);
  K = zeros(s, s, 'single'); total = single(0);
  for i = 1:s
    for k = 1:s
      dk = single(k) - c; di = single(i) - c;
      x = -(dk * dk + di * di) / g;
      K(i, k) = single(exp(double(x)));
      total = total + K(i, k);
    end
  end
  K = K / total;
  if r >= L - r, return; end
  for p = r:L-r-1
    for qq = r:L-r-1
      val = G(p + 1, qq + 1);
      if val == 0, continue; end
      wsum = single(0);
      for u = 0:2*r
        for tt = 0:2*r
          S(p - r + u + 1, qq - r + tt + 1) = S(p - r + u + 1, qq - r + tt + 1) + val * K(u + 1, tt + 1);
          wsum = wsum + K(u + 1, tt + 1);
        end
      end
      S(p + 1, qq + 1) = S(p + 1, qq + 1) / wsum;
    end
  end
end

function d = kl(P, Q, eps)
  d = single(0);
  for i = 1:numel(P)
    if P(i) > 0
      p = double(P(i)) + eps; q = double(Q(i)) + eps;
      d = single(double(log(single(p / q))) * p / 0.6931471824645996 + double(d));
    end
  end
end

rand('seed', 21);
cases = {  % image, dr, dc, L
  uint8(floor(rand(20, 20) * 15)), 1, 0, 12;   % levels 0..14: no data and some above L
  uint8(1 + floor(rand(25, 18) * 30)), 0, 2, 30;
  uint8(1 + floor(rand(12, 40) * 6)), 1, 1, 6;
};
for i = 1:rows(cases)
  [img, dr, dc, L] = cases{i, :};
  [G, n, gs, firsts] = cooc(img, dr, dc, L);
  [P0, n0] = imaging_cooccurrence_probe(img, dc, dr, L, 0);
  assert(n0 == n && isequal(P0, G), sprintf('case %d: co-occurrence', i));
  S = smooth(G, n, gs, firsts, L);
  assert(any(S(:) ~= G(:)), sprintf('case %d: the kernel should spread', i));
  assert(isequal(imaging_cooccurrence_probe(img, dc, dr, L, 1), S), sprintf('case %d: smoothing', i));
end

% Distances through the segmentation: one window covering the whole image.
img = uint8(1 + floor(rand(30, 10) * 8));
[G, n, gs, firsts] = cooc(img, 1, 0, 8);
S = smooth(G, n, gs, firsts, 8);
Q1 = single(rand(8)); Q1 = Q1 / sum(Q1(:));
Q2 = single(ones(8) / 64);
for smoothing = [0 1]
  P = G; if smoothing, P = S; end
  [label, d1, margin] = texture_classify_v2_omp(img, 0, 1, 8, {{Q1}, {Q2}}, 100, 0, 50, 1, smoothing, 1);
  e = [kl(P, Q1, 1e-5), kl(P, Q2, 1e-5)];
  [best, k] = min(e);
  assert(all(d1 == best) && all(label == k), sprintf('smoothing %d: distance', smoothing));
  assert(all(margin == abs(e(1) - e(2))));
end

% cooccurrence_levels_omp: the smoothed matrix of the whole image, bit for bit.
for i = 1:rows(cases)
  [img, dr, dc, L] = cases{i, :};
  [G, n, gs, firsts] = cooc(img, dr, dc, L);
  assert(isequal(cooccurrence_levels_omp(img, dc, dr, L, 1), smooth(G, n, gs, firsts, L)), ...
         sprintf('case %d: cooccurrence_levels_omp', i));
end

% texture_classify_v4_omp and texture_classify_v3_omp with one co-occurrence
% feature: the distances of 1e-5 and of 0.001, nothing else differs.
img = uint8(1 + floor(rand(30, 10) * 8));
[G, n, gs, firsts] = cooc(img, 0, 1, 8);
hist = struct('Hist', {{cell(0, 1), cell(0, 1)}});
args = {img, 1, uint8(1), uint8([1 0]), 8, {{Q1}, {Q2}}, 100, 0, 50, 1, {}, 4, hist, 0, 1, 0, 1};
[l4, d4, m4] = texture_classify_v4_omp(args{:});
[l3, d3, m3] = texture_classify_v3_omp(args{:});
for v = {{d4, m4, l4, 1e-5}, {d3, m3, l3, 0.001}}
  [d, m, l, eps] = v{1}{:};
  e = [kl(G, Q1, eps), kl(G, Q2, eps)];
  [best, k] = min(e);
  assert(all(d == best) && all(l == k) && all(m == abs(e(1) - e(2))), sprintf('epsilon %g', eps));
end
assert(all(d3 ~= d4));
