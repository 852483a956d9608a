% steps = read_gateway_steps(path): reads the named matrices written by
% seabat_gateway_steps into the fields of a struct, each in its own class.
function steps = read_gateway_steps(path)
  f = fopen(path, 'r', 'ieee-le');
  assert(f >= 0, sprintf('cannot open %s', path));
  cleanup = onCleanup(@() fclose(f));
  steps = struct();
  while true
    len = fread(f, 1, 'uint32');
    if isempty(len)
      break;
    end
    name = char(fread(f, [1 len], 'char=>char'));
    dims = fread(f, [1 3], 'uint32');
    if dims(3) == 0
      v = fread(f, dims(1:2), 'double=>double');
    else
      v = fread(f, dims(1:2), 'single=>single');
    end
    assert(isequal(size(v), dims(1:2)) || prod(dims(1:2)) == 0, sprintf('short record %s', name));
    steps.(name) = reshape(v, dims(1:2));
  end
end
