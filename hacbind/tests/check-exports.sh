#!/bin/sh
# check-exports.sh FILE...: each MEX file must define exactly one dynamic symbol, mexFunction.
status=0
for f in "$@"; do
  if [ ! -f "$f" ]; then
    echo "missing: $f"; status=1; continue
  fi
  names=$(nm -D --defined-only "$f" | awk '{print $NF}' | sort -u | tr '\n' ' ')
  if [ "$names" != "mexFunction " ]; then
    echo "$f exports: $names"; status=1
  fi
done
[ $status -eq 0 ] && echo "only mexFunction exported by $# files"
exit $status
