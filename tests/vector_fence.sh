#!/usr/bin/env bash
# The objects compiled for AVX2 and AVX-512 may define, with external
# linkage, only their own entry points. Any other function they emitted
# that way (an inline helper, a template of a shared type) could be the copy
# the linker keeps for plain code as well, which would then run vector
# instructions on processors without them. Most visible at -O0.
# Arguments: the vector objects (a CMake list separated by ";" is fine too).
set -u
status=0
IFS=';' read -r -a objects <<<"$*"
for object in "${objects[@]}"; do
  for o in $object; do
    symbols=$(nm -C --defined-only "$o") || { echo "cannot read $o"; exit 1; }
    # T, W, i, u: code (or unique) symbols other objects can bind to.
    leaks=$(awk '$2 ~ /^[TWiu]$/' <<<"$symbols" | grep -v 'tarnquill::find_event_line_avx')
    if [[ -n $leaks ]]; then
      echo "$o shares code with plain objects:"
      echo "$leaks"
      status=1
    fi
    grep -q 'T tarnquill::find_event_line_avx' <<<"$symbols" || { echo "$o: no entry point"; status=1; }
  done
done
[[ $status -eq 0 ]] && echo "vector objects define only their entry points"
exit $status
