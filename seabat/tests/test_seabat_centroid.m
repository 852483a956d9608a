% seabat_centroid: results of the float barycentre, and wrong calls that must
% end in a clear error while Octave stays alive.

[b, s] = seabat_centroid(single([1 1]), [4 6], 2);
assert(b == 5 && s == 1);
assert(isa(b, 'double') && isequal(size(b), [1 1]));
[b, s] = seabat_centroid(single([0; 2; 0]), [10; 11; 12], 2);
assert(b == 11 && s == -1);
[b, s] = seabat_centroid(single([0 0]), [1 2], 1);
assert(b == -1 && s == 0);
% One output requested: only it is written.
b = seabat_centroid(single([1 3]), [0 10], 1);
assert(abs(b - 7.5) < 1e-6);
% Positions are used unchanged and truncated toward zero; a NaN power gives unit weights.
b = seabat_centroid(single([1 1]), [4.9 6.7], NaN);
assert(b == 5);
% The largest powers answer at once, with the parity of p.
[b, s] = seabat_centroid(single([-1 1]), [4 6], 2^31 - 1);
assert(b == -1 && s == 0);
[b, s] = seabat_centroid(single([-1 1]), [4 6], 2^31 - 2);
assert(b == 5 && s == 1);

expect_seabat_error('seabat:seabat_centroid:amplitudes', @() seabat_centroid());
expect_seabat_error('seabat:seabat_centroid:positions', @() seabat_centroid(single(1)));
expect_seabat_error('seabat:seabat_centroid:power', @() seabat_centroid(single(1), 1));
expect_seabat_error('seabat:seabat_centroid:amplitudes', @() seabat_centroid([1 2], [1 2], 1));
expect_seabat_error('seabat:seabat_centroid:amplitudes', @() seabat_centroid(single([]), [], 1));
expect_seabat_error('seabat:seabat_centroid:amplitudes', @() seabat_centroid(single([1+2i 3]), [1 2], 1));
expect_seabat_error('seabat:seabat_centroid:positions', @() seabat_centroid(single([1 2 3]), [1 2], 1));
expect_seabat_error('seabat:seabat_centroid:positions', @() seabat_centroid(single([1 2]), sparse([1 2]), 1));
expect_seabat_error('seabat:seabat_centroid:power', @() seabat_centroid(single([1 2]), [1 2], []));
expect_seabat_error('seabat:seabat_centroid:power', @() seabat_centroid(single([1 2]), [1 2], int32(2)));
seabat_centroid(single([1 1]), [4 6], 2);  % no output requested: ans only
% Still alive and working after the errors.
assert(seabat_centroid(single([1 1]), [4 6], 2) == 5);
