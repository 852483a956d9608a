## Octave's fftconv on the shapes of conv_bench: conv2Complex (two halves of
## N) and pulseCompression (a reference of N/10, the four channels summed
## first). Complex single inputs; microseconds per call.
lengths = [1000 4096 10000 10007 32768 65536 100000];
rand ("seed", 1);
printf ("%-32s %12s\n", "Octave fftconv", "us/call");
for N = lengths
  na = floor (N / 2); nb = N - na + 1;
  a = single (complex (rand (na, 1) - 0.5, rand (na, 1) - 0.5));
  b = single (complex (rand (nb, 1) - 0.5, rand (nb, 1) - 0.5));
  c = fftconv (a, b);
  reps = max (3, ceil (2e6 / N));
  t0 = tic;
  for r = 1:reps
    c = fftconv (a, b);
  endfor
  printf ("%-32s %12.1f\n", sprintf ("fftconv conv2Complex/%d", N), toc (t0) / reps * 1e6);

  nr = floor (N / 10); ns = N - nr + 1;
  ref = single (complex (rand (nr, 1) - 0.5, rand (nr, 1) - 0.5));
  sig = single (rand (8, ns) - 0.5);
  t0 = tic;
  for r = 1:reps
    s = complex (sum (sig(1:2:end, :), 1), sum (sig(2:2:end, :), 1)).';
    c = fftconv (ref, s);
    out = c(nr:nr + ns - 1) / 3;
  endfor
  printf ("%-32s %12.1f\n", sprintf ("fftconv pulseCompression/%d", N), toc (t0) / reps * 1e6);
endfor
