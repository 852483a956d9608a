% cooccurrence_levels_omp, kl_divergence_omp, histogram_freq_omp and
% gabor_kernel2: results against direct computations, the edge cases of each,
% and wrong calls with their exact texts.

1;  % a script, not a function file

function call(f, varargin)
  out = f(varargin{:});
end
function call0(f, varargin)
  f(varargin{:});
end
function [a, b] = call2(f, varargin)
  [a, b] = f(varargin{:});
end

rand('seed', 8);

%% cooccurrence_levels_omp
S = cooccurrence_levels_omp(zeros(20, 30, 'uint8'), 1, 0, 5, 1);
assert(isa(S, 'single') && isequal(size(S), [5 5]) && all(S(:) == 0), 'all-zero image');
S = cooccurrence_levels_omp(zeros(0, 3, 'uint8'), 1, 0, 5, 1);
assert(isequal(size(S), [5 5]) && all(S(:) == 0), 'empty image');
% Over 227850 pairs the bandwidth is at its floor: the counts divided by n.
big = uint8(1 + floor(rand(600, 400) * 6));
a = big(1:end-1, 1:end-2); b = big(2:end, 3:end);
C = accumarray([double(a(:)) double(b(:))], 1, [6 6]);
S = cooccurrence_levels_omp(big, 2, 1, 6, 1);
assert(isequal(round(double(S) * sum(C(:))), C), 'counts of a large image');
% nbThreads of 1 or more changes nothing.
small = uint8(floor(rand(30, 40) * 12));
S1 = cooccurrence_levels_omp(small, 1, 1, 10, 1);
assert(any(S1(:) ~= 0));
for nb = [2 7 1e9]
  assert(isequal(cooccurrence_levels_omp(small, 1, 1, 10, nb), S1), sprintf('nbThreads %g', nb));
end

%% kl_divergence_omp
P = rand(4, 5); P(P < 0.2) = 0; P = P / sum(P(:));
Q = rand(4, 5); Q = Q / sum(Q(:));
for cls = {'single', 'double'}
  p = cast(P, cls{1}); q = cast(Q, cls{1});
  d = kl_divergence_omp(p, p, 1);
  assert(isa(d, cls{1}) && isequal(size(d), [1 1]) && d == 0, ['P against itself, ' cls{1}]);
  assert(kl_divergence_omp(zeros(4, 5, cls{1}), q, 1) == 0, ['P of zeros, ' cls{1}]);
  % A 2 x 3 P and a 3 x 2 Q: equal element counts are enough.
  d23 = kl_divergence_omp(reshape(p(1:6), 2, 3), reshape(q(1:6), 3, 2), 1);
  m = p(1:6) > 0;
  e = sum((double(p(m)) + 2e-16) .* log2((double(p(m)) + 2e-16) ./ (double(q(m)) + 2e-16)));
  assert(abs(double(d23) - e) < 1e-5 * max(1, abs(e)), sprintf('%s: %g, expected %g', cls{1}, d23, e));
  for nb = [2 5]
    assert(isequal(kl_divergence_omp(p, q, nb), kl_divergence_omp(p, q, 1)));
  end
end
% The double distance in double precision throughout, in element order.
m = P > 0; pp = P(m) + 2e-16;
e = 0;
for i = 1:numel(pp)
  e = e + log(pp(i) / (Q(find(m)(i)) + 2e-16)) * pp(i) / 0.6931471805599453;
end
assert(kl_divergence_omp(P, Q, 1) == 0 + e, 'double distance, bit for bit');
expect_error('', 'Les matrices d''entrée doivent être de meme type (single ou double)', ...
             @() call(@kl_divergence_omp, single(P), Q, 1));
expect_error('', 'Les matrices d''entrée doivent être de meme type (single ou double)', ...
             @() call(@kl_divergence_omp, P, single(Q), 1));
expect_error('', 'Les matrices en entrée doit être de mêmes dimensions', @() call(@kl_divergence_omp, P, Q(1:19), 1));
% Sizes are tested before classes.
expect_error('', 'Les matrices en entrée doit être de mêmes dimensions', ...
             @() call(@kl_divergence_omp, single(P), Q(1:19), 1));
expect_error('', 'Les matrices d''entrée doivent de type single ou double', ...
             @() call(@kl_divergence_omp, int32([1 2]), int32([1 2]), 1));
expect_error('imaging:kl_divergence_omp:P', 'L''argument 1 (P) ne doit pas être creux', ...
             @() call(@kl_divergence_omp, sparse(P), sparse(Q), 1));
expect_error('imaging:kl_divergence_omp:P', 'L''argument 1 (P) doit être réel', ...
             @() call(@kl_divergence_omp, complex(P), complex(Q), 1));
expect_error('imaging:kl_divergence_omp:nbThreads', 'Le nombre de threads nbThreads doit être au moins égal à 1', ...
             @() call(@kl_divergence_omp, P, Q, 0));
expect_error('', 'kl_divergence_omp requiert 3 arguments', @() call(@kl_divergence_omp, P, Q));
expect_error('', 'kl_divergence_omp requiert un argument en sortie', @() call2(@kl_divergence_omp, P, Q, 1));

%% histogram_freq_omp
cases = {  % values, L, expected counts
  single([2.0 2.1 -5 NaN]), 4, [1 1 1 0];
  single([0.5 1 1.0001 4 4.5 Inf -Inf]), 4, [3 1 0 3];
  single([3 3 3; 1 2 NaN]), 3, [1 1 3];
  single(nan(3, 2)), 5, [0 0 0 0 0];
  single([]), 2, [0 0];
};
for i = 1:rows(cases)
  [v, L, counts] = cases{i, :};
  h = histogram_freq_omp(v, L, 1);
  assert(isa(h, 'double') && isequal(size(h), [1 L]), sprintf('case %d: shape', i));
  expected = counts;
  if sum(counts) > 0, expected = counts / sum(counts); end
  assert(isequal(h, expected), sprintf('case %d', i));
  assert(isequal(histogram_freq_omp(v, L, 3), h), sprintf('case %d: nbThreads', i));
end
expect_error('', 'La matrice d''entrée doit être de type single', @() call(@histogram_freq_omp, [1 2], 2, 1));
expect_error('', 'cooccurrence_levels_omp requiert 3 arguments', @() call(@histogram_freq_omp, single(1), 2));
expect_error('', 'cooccurrence_levels_omp requiert un argument en sortie', ...
             @() call0(@histogram_freq_omp, single(1), 2, 1));
expect_error('imaging:histogram_freq_omp:L', 'Le nombre de classes L doit être compris entre 1 et 16777216', ...
             @() call(@histogram_freq_omp, single(1), 0, 1));
expect_error('imaging:histogram_freq_omp:L', 'Le nombre de classes L doit être compris entre 1 et 16777216', ...
             @() call(@histogram_freq_omp, single(1), 2^31, 1));
expect_error('imaging:histogram_freq_omp:nbThreads', 'Le nombre de threads nbThreads doit être au moins égal à 1', ...
             @() call(@histogram_freq_omp, single(1), 2, -1));

%% gabor_kernel2
k = gabor_kernel2(0.2, 0.3, 0.5, 2, 1);
assert(isequal(size(k), [1 1]) && k == (0.2 / 0.5) * (0.2 / 2) / pi, 'N = 1');
for N = [5 6]
  f0 = 0.15; theta = 0.7; gamma = 0.8; eta = 1.3;
  K = gabor_kernel2(f0, theta, gamma, eta, N);
  assert(iscomplex(K) && isequal(size(K), [N N]));
  % Direct computation from the definition.
  x = -floor(N / 2) + (0:N-1);
  [xi, xj] = ndgrid(x, x);
  alpha = f0 / gamma; beta = f0 / eta;
  u = xi * sin(theta) + xj * cos(theta); v = xi * cos(theta) - xj * sin(theta);
  g = exp(-(alpha^2) * u.^2 - beta^2 * v.^2) * alpha * beta / pi;
  E = g .* exp(1i * 2 * pi * f0 * u);
  assert(max(abs(K(:) - E(:))) < 1e-15, sprintf('N = %d', N));
end
% Odd side: the kernel at -x is the conjugate of the kernel at x.
K = gabor_kernel2(0.25, 1.1, 0.6, 0.9, 7);
assert(isequal(K(end:-1:1, end:-1:1), conj(K)), 'symmetry');
assert(isempty(gabor_kernel2(0.25, 1.1, 0.6, 0.9, 0)) && isempty(gabor_kernel2(0.25, 1.1, 0.6, 0.9, -3)));
K = gabor_kernel2(0.25, 1.1, 0, 0, 3);  % zero widths: no crash, values as IEEE arithmetic gives them
assert(isequal(size(K), [3 3]));
expect_error('', 'gabor_kernel2 requiert 5 arguments', @() call(@gabor_kernel2, 1, 2, 3, 4));
expect_error('', 'gabor_kernel2 requiert 1 argument en sortie', @() call2(@gabor_kernel2, 1, 2, 3, 4, 5));
expect_error('imaging:gabor_kernel2:N', 'Le côté N doit être au plus égal à 8192', ...
             @() call(@gabor_kernel2, 1, 2, 3, 4, 1e6));
expect_error('imaging:gabor_kernel2:f0', 'L''argument 1 (f0) doit être un scalaire numérique réel', ...
             @() call(@gabor_kernel2, {1}, 2, 3, 4, 5));

%% cooccurrence_levels_omp wrong calls
img = uint8([1 2; 2 1]);
expect_error('', 'La matrice d''entrée doit être de type uint8', @() call(@cooccurrence_levels_omp, double(img), 0, 1, 2, 1));
expect_error('', 'cooccurrence_levels_omp requiert 5 arguments', @() call(@cooccurrence_levels_omp, img, 0, 1, 2));
expect_error('', 'cooccurrence_levels_omp requiert un argument en sortie', ...
             @() call2(@cooccurrence_levels_omp, img, 0, 1, 2, 1));
expect_error('imaging:cooccurrence_levels_omp:displacement', 'Les déplacements dr et dc doivent être positifs ou nuls', ...
             @() call(@cooccurrence_levels_omp, img, -1, 1, 2, 1));
expect_error('imaging:cooccurrence_levels_omp:L', 'Le nombre de niveaux L doit être compris entre 1 et 4096', ...
             @() call(@cooccurrence_levels_omp, img, 0, 1, 5000, 1));
expect_error('imaging:cooccurrence_levels_omp:nbThreads', 'Le nombre de threads nbThreads doit être au moins égal à 1', ...
             @() call(@cooccurrence_levels_omp, img, 0, 1, 2, 0));
% Levels above L are left out of the counts.
S = cooccurrence_levels_omp(uint8([1 9; 2 200; 1 2]), 0, 1, 2, 1);
assert(isequal(size(S), [2 2]) && all(isfinite(S(:))));
