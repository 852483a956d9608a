% path = synthetic_ping_file(model, depth, slopeDeg): writes a synthetic ping
% with the command named by SEABAT_SYNTH_PING into a temporary file.
function path = synthetic_ping_file(model, depth, slopeDeg)
  tool = getenv('SEABAT_SYNTH_PING');
  assert(~isempty(tool), 'SEABAT_SYNTH_PING is not set');
  path = [tempname() '.f32'];
  cmd = sprintf('"%s" %d "%s" %.17g %.17g', tool, model, path, depth, slopeDeg);
  [status, out] = system(cmd);
  assert(status == 0, sprintf('%s failed: %s', cmd, out));
end
