function hac_fields_check(s, names, what)
  % The structure s has exactly the fields `names`, in this order.
  got = fieldnames(s)';
  assert(isequal(got, names), sprintf('%s fields: [%s], expected [%s]', what, strjoin(got, ' '), strjoin(names, ' ')));
end
