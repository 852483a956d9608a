% Reading of numeric, text and structure inputs, and the structures built for
% MATLAB, through a test probe that uses the bindings' own conventions.
addpath(getenv('HACBIND_TEST_MEX_DIR'));
p = @hacbind_conventions_probe;

% Numbers: the first element of a double, whatever its size; sparse gives (1,1).
assert(isequal(p('double', 2.9, [7 8 9], -0.5), [2.9 7 -0.5]));
assert(isequal(p('double', sparse([0 4])), 0));
assert(isequal(p('double', sparse([6 4])), 6));
assert(isequal(p('double', complex(3, 4)), 3));
bad_numbers = {'3', int32(3), single(3), true, {}, struct('a', 1), [], zeros(0, 3), sparse(zeros(0, 1))};
for k = 1:numel(bad_numbers)
  expect_hac_error('Input 2 must be a number (double in fact).', @() p('double', bad_numbers{k}));
end
expect_hac_error('Input 3 must be a number (double in fact).', @() p('double', 1, 'x'));
expect_hac_error('Input 4 must be a number (double in fact).', @() p('double', 1, 2, []));

% Identifiers: truncated toward zero; 2^63 and above without overflow; NaN,
% infinities and negative values refused explicitly.
assert(p('id', 2.9) == uint64(2));
assert(p('id', 2^63) == bitshift(uint64(1), 63));
assert(p('id', 1.5 * 2^63) == bitshift(uint64(3), 62));
bad_ids = {NaN, Inf, -Inf, -1, 2^64};
for k = 1:numel(bad_ids)
  expect_hac_error('identifier out of range', @() p('id', bad_ids{k}));
end

% Texts: a char row vector; the checks in their fixed order.
assert(strcmp(p('text', 'D:\out\run 1.hac'), 'D:\out\run 1.hac'));
expect_hac_error('Input must be a string.', @() p('text', 5));
expect_hac_error('Input must be a string.', @() p('text', {'a'}));
expect_hac_error('Input 1 must be a row vector.', @() p('text', ['ab'; 'cd']));
expect_hac_error('Input 1 must be a row vector.', @() p('text', ''));
expect_hac_error('Input 1 must be a row vector.', @() p('text', ('abc')'));

% Structures: fields of element 1 must exist and be doubles with enough elements.
s = struct('m_maxRange', 0.57, 'm_cumulatedNav', [1 2 3], 'm_name', 'x', 'm_empty', []);
assert(p('field', s, 'm_maxRange', 1) == 0.57);
assert(p('field', s, 'm_cumulatedNav', 3) == 1);
expect_hac_error('Bad Structure', @() p('field', s, 'm_cumulatedNav', 4));
expect_hac_error('Bad Structure', @() p('field', s, 'm_missing', 1));
expect_hac_error('Bad Structure', @() p('field', s, 'm_name', 1));
expect_hac_error('Bad Structure', @() p('field', s, 'm_empty', 1));
expect_hac_error('Bad Structure', @() p('field', struct('m_maxRange', {}), 'm_maxRange', 1));
expect_hac_error('Bad Structure', @() p('field', struct('m_maxRange', int32(1)), 'm_maxRange', 1));
expect_hac_error('Input 2 Bad structure argument', @() p('field', 1, 'm_maxRange', 1));
t = struct('m_maxRange', {5, 'x'});
assert(p('field', t, 'm_maxRange', 1) == 5);

% Structures built for MATLAB: field order, shapes, empties.
b = p('build');
assert(isequal(size(b), [1 2]));
assert(isequal(fieldnames(b)', {'m_scalar', 'm_point', 'm_text', 'm_flag', 'm_rows', 'm_missing'}));
assert(b(1).m_scalar == 18446744073709549568);
assert(isequal(b(1).m_point, [1.5; -2; 3]));
assert(strcmp(b(1).m_text, 'sounder %s'));
assert(isequal(b(1).m_flag, 1) && isa(b(1).m_flag, 'double'));
assert(isequal(size(b(1).m_rows), [2 13]));
assert(strcmp(b(1).m_rows(1, :), 'a.hac        '));
assert(strcmp(b(1).m_rows(2, :), 'long_name.hac'));
assert(isempty(b(1).m_missing));
assert(all(cellfun(@isempty, struct2cell(b(2)))));
