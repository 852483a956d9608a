function chunks = read_to_end(limit)
  % Reads chunks of the opened run until its stream closes; fails after
  % `limit` chunks rather than loop for ever.
  chunks = 0;
  while true
    s = pvFileState();
    assert(~isempty(s.m_StreamClosed), 'no stream open');
    if s.m_StreamClosed
      return;
    end
    assert(chunks < limit, sprintf('stream still open after %d chunks', limit));
    pvChunkRead();
    chunks = chunks + 1;
  end
end
