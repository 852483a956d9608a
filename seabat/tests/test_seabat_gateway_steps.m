% Each MATLAB function of the pipeline against its library step on the same
% input: seabat_gateway_steps writes a synthetic 7111 ping, the inputs taken
% from the detector's own run on it and what the library step gives on them.
tool = getenv('SEABAT_GATEWAY_STEPS');
assert(~isempty(tool), 'SEABAT_GATEWAY_STEPS is not set');
base = tempname();
cleanup = onCleanup(@() delete([base '.*']));
[status, text] = system(sprintf('"%s" "%s.f32" "%s.bin" 60 10', tool, base, base));
assert(status == 0, text);
ping = load_synthetic_ping([base '.f32']);
st = read_gateway_steps([base '.bin']);
[m, n] = size(ping.amplitude);
angles = double(st.angles);

% expect(name, got...): output k of the function equals st.<name>_k.
function expect(name, varargin)
  st = evalin('caller', 'st');
  for k = 1:numel(varargin)
    want = double(st.(sprintf('%s_%d', name, k)));
    got = varargin{k};
    assert(isequal(size(got), size(want)), sprintf('%s output %d: size %s, library %s', name, k, mat2str(size(got)), mat2str(size(want))));
    bad = find(~(got(:) == want(:) | (isnan(got(:)) & isnan(want(:)))), 1);
    assert(isempty(bad), sprintf('%s output %d, element %d: %.17g, library %.17g', name, k, bad, got(bad), want(bad)));
  end
end

outs = cell(1, 9);
outs{1} = seabat_amp_median_comp(ping.amplitude);
expect('median', outs{1});
[outs{1:2}] = seabat_amp_decimate(ping.amplitude);
expect('decimate', outs{1:2});
[outs{1:3}] = seabat_r0_ping(st.r0_image, floor(n / 8), 2, NaN(1, n), 10, ones(1, n), st.r0_upper * ones(1, n), st.decimate_2);
expect('r0_ping', outs{1:3});
[outs{1:9}] = seabat7111_amp_mask_prep(ping.amplitude, 1, ones(1, n), m * ones(1, n), st.pulseLength, st.aperture, st.sampleRate, angles, 0);
expect('prep', outs{1:9});

% The amplitude detection of every beam that has masked samples.
range = NaN(1, n); quality = NaN(1, n);
for b = find(diff(st.amp_start) > 0)
  k = st.amp_start(b) + 1:st.amp_start(b + 1);
  [range(b), quality(b)] = seabat_amp_detect_beam(b, st.amp_pos(k), st.amp_val(k), 7111, st.pulseLength, st.sampleRate, m, 0, st.r0);
end
expect('amp', range, quality);

[outs{1:2}] = seabat_phase_smooth(ping.phase * (180 / 32768), ping.amplitude, st.smooth_ranges, st.smooth_halves, st.sampleRate, st.pulseLength);
expect('smooth', outs{1:2});
[outs{1:2}] = seabat_phase_mask_v5(st.mask_plane, ping.amplitude, st.r0 + 1, st.nadir, st.mask_ranges, [], st.pulseLength, st.sampleRate);
expect('mask', outs{1:2});

% The phase detections of every beam that kept samples, and the samples the
% one-mode detection leaves.
staged = NaN(5, n); single_ = NaN(6, n);
left = {[], [], []};
for b = find(diff(st.phase_start) > 0)
  k = st.phase_start(b) + 1:st.phase_start(b + 1);
  args = {st.phase_pos(k), st.phase_val(k), st.phase_amp(k)};
  [staged(1, b), staged(2, b), staged(3, b), staged(4, b), staged(5, b)] = ...
    seabat_phase_detect_staged(args{:}, [], b, [], [], st.beamWidthDeg, st.r0 + 1, n, [], 1, 1, angles);
  [single_(1, b), single_(2, b), single_(3, b), single_(4, b), single_(5, b), single_(6, b), p, v, a] = ...
    seabat_phase_detect_beam(args{:}, [], st.r0 + 1, [], 1, [], b, [], 7, [], 1, 1);
  j = st.beam_start(b) + 1:st.beam_start(b + 1);
  assert(isequal(p, st.beam_pos(j)) && isequal(v, double(st.beam_val(j))) && isequal(a, double(st.beam_amp(j))), ...
         sprintf('seabat_phase_detect_beam samples left on beam %d', b));
end
expect('staged', staged(1, :), staged(2, :), staged(3, :), staged(4, :), staged(5, :));
expect('beam', single_(1, :), single_(2, :), single_(3, :), single_(4, :), single_(5, :), single_(6, :));
assert(sum(~isnan(staged(1, :))) > n / 3, 'too few phase ranges to compare');

mi = num2cell(st.merge_in, 2);
[outs{1:3}] = seabat_bottom_merge(mi{:}, st.sampleRate, st.pulseLength);
expect('merge', outs{1:3});
assert(sum(~isnan(outs{1})) > n / 2, 'too few merged ranges to compare');
disp('seabat functions against their library steps: ok');
