% Columns per second of texture_classify_v2_omp and texture_classify_v4_omp
% (one co-occurrence feature) on a 1024 x 1024 uint8 image with two classes,
% against an Octave baseline that computes the same features (co-occurrence
% matrix of each column window with graycomatrix, Kullback-Leibler distances
% in bits, nearest class) in one run.
% Run through imaging/bench/run-bench after building.

pkg load image
rand('seed', 11);
M = 1024; N = 1024; L = 16; W = 8; dr = 1; dc = 0; T1 = 100; T2 = 0;
% Class 1: levels drift slowly down the columns; class 2: independent levels.
drift = cumsum(rand(M, N / 2) > 0.8) ;
img = zeros(M, N, 'uint8');
img(:, 1:N/2) = uint8(1 + mod(drift, L));
img(:, N/2+1:end) = uint8(1 + floor(rand(M, N / 2) * L));

function P = window_matrix(win, L, dr)
  C = graycomatrix(win, L + 1, dr, 0);  % angle 0: dr rows down
  C = C(2:end, 2:end);                  % level 0 is no data
  n = sum(C(:));
  P = C / max(n, 1);
end

refs = {window_matrix(img(:, 101:200), L, dr), window_matrix(img(:, 701:800), L, dr)};
classes = {{single(refs{1})}, {single(refs{2})}};

function [label, d1] = octave_baseline(img, refs, L, W, dr, T1, T2)
  [M, N] = size(img);
  K = numel(refs);
  label = zeros(N, 1, 'uint8');
  d1 = zeros(N, 1, 'single');
  eps = 1e-5;
  for j = 0:N-1
    if img(max(W, 1), j + 1) == 0
      continue;
    end
    c0 = j - W + 1; w = 2 * W;
    if c0 < 0, c0 = 0; w = j + W; end
    if j + W > N - 1, w = N - c0; end
    P = window_matrix(img(:, c0+1:c0+w), L, dr);
    m = P > 0;
    dist = zeros(1, K);
    for k = 1:K
      Q = refs{k};
      p = P(m) + eps;  % the weight carries the epsilon too
      dist(k) = sum(p .* log2(p ./ (Q(m) + eps)));
    end
    [s, order] = sort(dist);
    if s(1) == 0, continue; end
    if s(1) > T1, label(j+1) = K + 2;
    elseif abs(s(1) - s(2)) < T2, label(j+1) = K + 1;
    else, label(j+1) = order(1); end
    d1(j+1) = s(1);
  end
end

best = @(t) min(t);
tm = zeros(1, 3); ts = zeros(1, 3); t4 = zeros(1, 3); tb = zeros(1, 2);
v4args = {img, 1, uint8(1), uint8([dc dr]), L, classes, T1, T2, W, 1, {}, 1, ...
          struct('Hist', {{cell(0, 1), cell(0, 1)}}), 0, 1, 0, 1};
for rep = 1:3
  tic; [label, d1, margin] = texture_classify_v2_omp(img, dc, dr, L, classes, T1, T2, W, 1, 0, 1); tm(rep) = toc;
  tic; [labelS, d1S, marginS] = texture_classify_v2_omp(img, dc, dr, L, classes, T1, T2, W, 1, 1, 1); ts(rep) = toc;
  tic; [label4, d14, margin4] = texture_classify_v4_omp(v4args{:}); t4(rep) = toc;
end
for rep = 1:2
  tic; [labelB, d1B] = octave_baseline(img, refs, L, W, dr, T1, T2); tb(rep) = toc;
end

printf('image %d x %d uint8, L = %d, W = %d, (dr, dc) = (%d, %d), 2 classes\n', M, N, L, W, dr, dc);
printf('texture_classify_v2_omp, no smoothing:   %10.0f columns/s (%.4f s)\n', N / best(tm), best(tm));
printf('texture_classify_v2_omp, smoothing:      %10.0f columns/s (%.4f s)\n', N / best(ts), best(ts));
printf('texture_classify_v4_omp, one feature:   %10.0f columns/s (%.4f s)\n', N / best(t4), best(t4));
printf('Octave baseline (graycomatrix + KL):     %10.0f columns/s (%.4f s)\n', N / best(tb), best(tb));
printf('speed-up without smoothing: %.1fx (v2), %.1fx (v4)\n', best(tb) / best(tm), best(tb) / best(t4));
assert(isequal(label4, label) && isequal(d14, d1), 'v4 with one feature gives the labels of v2');
printf('labels equal to the baseline: %d of %d columns; largest d1 difference %.2g\n', ...
       sum(label == labelB), N, max(abs(double(d1) - double(d1B))));
printf('labels of class 1 / class 2 halves: %d / %d columns right\n', ...
       sum(label(1:N/2) == 1), sum(label(N/2+1:end) == 2));
