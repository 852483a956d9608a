% Every MATLAB function of the toolbox under wrong calls: no inputs, 1 to 20
% inputs of one wrong kind, a right call with one input at a time replaced
% by each wrong kind, and one output too many. Each call must return or
% raise a MATLAB error, with Octave alive to the end; the calls run in a
% temporary folder so that nothing is written elsewhere. A function whose
% .mex is not built is reported, and fails the check at the end.

hacFixtures = getenv('HACBIND_FIXTURE_DIR');
multibeam = fullfile(hacFixtures, 'multibeam.hac');

img8 = uint8(1 + mod(reshape(0:16 * 24 - 1, 16, 24), 2));
ref = single([0.4 0.1; 0.1 0.4]);
v4args = {img8, [1 1], uint8(1), uint8([0 1]), 2, {{ref}, {ref}}, 100, 0, 4, 2, ...
          {single(img8)}, 4, struct('Hist', {{{single([0.5 0.5 0 0])}, {single([0.25 0.25 0.25 0.25])}}}), ...
          0, 0, 0, 1};

% name, inputs of a right call, outputs of a right call. One row per function.
functions = {
  % bottom detection
  'seabat_centroid',              {single([1 1]), [4 6], 2}, 1
  'seabat_r0_strip',              {single(ones(64, 8)), 4, 2}, 1
  'seabat_r0_ping',               {single(ones(64, 8)), 4, 2, NaN(1, 8), 10, ones(1, 8), 64 * ones(1, 8), 2}, 1
  'seabat_amp_decimate',          {single(ones(64, 8))}, 1
  'seabat_amp_median_comp',       {single(ones(64, 8))}, 1
  'seabat_amp_detect_comp',       {single(ones(1, 64)), 1, 8, 4}, 1
  'seabat_amp_detect_beam',       {3, [201 202], single([50 50]), 7111, 2, 2, 1000, 0, 100}, 2
  'seabat_phase_smooth',          {single(ones(64, 8)), single(ones(64, 8)), 30 * ones(1, 8), 4 * ones(1, 8), 16000, 0.0002}, 2
  'seabat_phase_mask_v5',         {single(ones(64, 8)), single(ones(64, 8)), 20, 4, 30 * ones(1, 8), [], 0.0002, 16000}, 2
  'seabat_phase_detect_beam',     {(1:20)', single(-10:9)', single(ones(20, 1)), [], 5, [], 1, [], 1, [], 7, [], 1, 1}, 10
  'seabat_phase_detect_staged',   {(1:20)', single(-10:9)', single(ones(20, 1)), [], 2, [], [], 1.5, 5, 3, [], 1, 1, [-30 0 30]}, 5
  'seabat_bottom_merge',          {500 * ones(1, 4), 3 * ones(1, 4), 510 * ones(1, 4), 3 * ones(1, 4), 10 * ones(1, 4), 5 * ones(1, 4), 16000, 0.0002}, 3
  'seabat7111_amp_mask_prep',     {single(ones(64, 8)), 1, ones(1, 8), 64 * ones(1, 8), 0.0002, 0.026, 16000, linspace(-1, 1, 8), 0}, 9
  'seabat_shape_probe',           {single([1 9 1]), [7 7 7]}, 1
  'seabat_shape_probe_dbl',       {0:9, single(1:10), [], 100, single(5), 0}, 1
  % image, signal and system
  'texture_classify_v2_omp',      {img8, 0, 1, 2, {{ref}, {ref}}, 100, 0, 2, 1, 0, 1}, 3
  'texture_classify_v3_omp',      v4args, 3
  'texture_classify_v4_omp',      v4args, 3
  'cooccurrence_levels_omp',      {img8, 1, 0, 2, 1}, 1
  'kl_divergence_omp',            {ref, ref, 1}, 1
  'histogram_freq_omp',           {single(img8), 4, 1}, 1
  'gabor_kernel2',                {0.2, 0.3, 0.5, 2, 1}, 1
  'row_span_masks_omp',           {single(eye(5)), 1, 1}, 2
  'level_quantize_omp',           {[0 0.5 1 NaN], 0, [0 1], [1 10], 10, 1}, 1
  'nan_fill_mean_omp',            {[1 NaN 3; 4 5 NaN], [3 3], 1}, 1
  'simrad_beam_reflectivity_omp', {zeros(2, 3), single([-20 -25 -30]), single([1 0 2; 0 0 0]), 1, 1}, 1
  'bin_average',                  {[1 2 3], 0.5, 2, single(0), single(0), single(10), [1 2 3]}, 2
  'nearest_resample',             {[1 2 3], [10 20 30], 1.5}, 1
  'linear_resample',              {[1 2 3], [10 20 30], 1.5}, 1
  'physical_memory_kib',          {}, 2
  'disk_space_mib',               {'.'}, 2
  'file_relocate',                {'relocate-from', 'relocate-to'}, 0
  % HAC bindings
  'pvHacOpen',                    {multibeam}, 0
  'pvChunkRead',                  {}, 0
  'pvPingFanCount',               {}, 1
  'pvPingsClear',                 {}, 0
  'pvFileState',                  {}, 1
  'pvEchoIntegrationOn',          {}, 0
  'pvEchoIntegrationOff',         {}, 0
  'pvEchoIntegrationState',       {}, 1
  'pvStructSave',                 {}, 0
  'pvScreenSize',                 {}, 0
  'pvConfigLoad',                 {'cfg'}, 0
  'pvSeek',                       {1431289342.25}, 0
  'pvRunBounds',                  {}, 1
  'pvEsuInfo',                    {}, 1
  'pvReaderSettingsRead',         {}, 1
  'pvWriteBegin',                 {'.', 'wrong_calls_'}, 0
  'pvWriteEnd',                   {}, 0
  'pvPingFanWrite',               @(fan) {fan, pvPingFanRead(0)}, 0
  'pvPolarMatrixWrite',           @(fan) {fan, 0, pvPolarMatrixRead(fan, 0)}, 0
  'pvSounderInfo',                @(fan) {pvPingFanRead(0).m_sounderId}, 1
  'pvSounderInfoAll',             {}, 1
  'pvSounderDrop',                @(fan) {pvPingFanRead(0).m_sounderId}, 0
  'pvSounderCelerity',            @(fan) {pvPingFanRead(0).m_sounderId, 1500}, 0
  'pvSounderTimeShift',           @(fan) {pvPingFanRead(0).m_sounderId, 0.5}, 0
  'pvPingFanRead',                {0}, 1
  'pvPingDrop',                   @(fan) {fan}, 0
  'pvTargetFanRead',              @(fan) {fan}, 1
  'pvPolarMatrixRead',            @(fan) {fan, 0}, 1
  'pvScreenMatrixRead',           @(fan) {fan, 0}, 1
  'pvPolarToWorld',               @(fan) {fan, 0, 1, 2}, 1
  'pvPolarToGeo',                 @(fan) {fan, 0, 1, 2}, 1
  'pvChannelToWorld',             @(fan) {fan, 0, 1, [1; 2; 3]}, 1
};

wrongKinds = {[], 'x', NaN, -1, int8(-1), single(1e30), {1}, struct('a', 1), 1 + 2i, ...
              sparse(1), true, intmax('uint64'), zeros(0, 3)};

% Every call runs in a fresh folder; the folders this process started in
% must look the same at the end.
startDir = pwd();
watched = {startDir, fileparts(mfilename('fullpath'))};
before = cellfun(@(d) {dir(d).name}, watched, 'UniformOutput', false);
work = tempname();
mkdir(work);
cd(work);
copyfile([mfilename('fullpath') '.m'], fullfile(work, 'relocate-from'));
% A configuration folder for pvConfigLoad, with ESU settings for pvEsuInfo.
mkdir(fullfile(work, 'cfg'));
fid = fopen(fullfile(work, 'cfg', 'EchoIntegration.cfg'), 'w');
fputs(fid, sprintf('ESUCutType = 1\nESUTime = 60\n'));
fclose(fid);

function [returned, raised, message] = try_call(name, args, nout)
  returned = 0; raised = 0; message = '';
  try
    out = cell(1, nout);
    if nout == 0
      feval(name, args{:});
    else
      [out{:}] = feval(name, args{:});
    end
    returned = 1;
  catch err
    assert(ischar(err.message), '%s: an error without a message', name);
    message = err.message;
    raised = 1;
  end
end

% Each HAC binding meets a kernel holding the whole fixture run, read anew so
% that the calls before (a drop, a clear) do not leave it empty; a right call
% given as a function takes the first ping fan's id.
function fan = reload_run(multibeam)
  fan = [];
  if exist('pvHacOpen') ~= 3 || exist('pvChunkRead') ~= 3 || exist('pvFileState') ~= 3
    return;
  end
  pvHacOpen(multibeam);
  for chunk = 1:100
    if pvFileState().m_StreamClosed
      break;
    end
    pvChunkRead();
  end
  if exist('pvPingFanRead') == 3 && exist('pvPingFanCount') == 3 && pvPingFanCount() > 0
    fan = pvPingFanRead(0).m_pingId;
  end
end

verbose = !isempty(getenv('WRONG_CALLS_VERBOSE'));

missing = {};
totals = [0 0];
for f = 1:rows(functions)
  [name, good, nout] = functions{f, :};
  if exist(name) ~= 3
    printf('%s: not built, skipped\n', name);
    missing{end + 1} = name;
    continue;
  end
  if strncmp(name, 'pv', 2)
    fan = reload_run(multibeam);
    if is_function_handle(good)
      if isempty(fan)
        printf('%s: no ping fan to call it with, skipped\n', name);
        missing{end + 1} = name;
        continue;
      end
      good = good(fan);
    end
  end
  calls = {{}};
  for n = 1:20
    for w = 1:numel(wrongKinds)
      calls{end + 1} = repmat(wrongKinds(w), 1, n);
    end
  end
  for k = 1:numel(good)
    for w = 1:numel(wrongKinds)
      args = good;
      args{k} = wrongKinds{w};
      calls{end + 1} = args;
    end
  end
  counts = [0 0];
  for c = 1:numel(calls)
    if verbose
      printf('%s call %d: %s\n', name, c, strjoin(cellfun(@class, calls{c}, 'UniformOutput', false), ' '));
      fflush(stdout);
    end
    [r, e] = try_call(name, calls{c}, nout);
    counts += [r e];
  end
  [r, e] = try_call(name, good, nout + 1);
  counts += [r e];
  % Last, the right call itself, so that the rows above are known to be right
  % (a deprecated function only ever answers with its error).
  if !strcmp(name, 'pvStructSave')
    [r, e, message] = try_call(name, good, nout);
    assert(r == 1, '%s: the right call raised "%s"', name, message);
    counts += [r e];
  end
  printf('%s: %d calls returned, %d raised an error\n', name, counts(1), counts(2));
  totals += counts;
end

cd(startDir);
after = cellfun(@(d) {dir(d).name}, watched, 'UniformOutput', false);
for d = 1:numel(watched)
  assert(isequal(before{d}, after{d}), 'the calls wrote into %s', watched{d});
end
confirm_recursive_rmdir(false, 'local');
rmdir(work, 's');
printf('%d functions checked, %d calls returned, %d raised an error\n', ...
       rows(functions) - numel(missing), totals(1), totals(2));
% Every function of the toolbox is built by the default build.
assert(isempty(missing), 'not built or not callable: %s', strjoin(missing, ' '));
