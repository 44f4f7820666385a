#!/usr/bin/env bash
# Well-formed summaries raise no warning: the bundled sample, the fixtures
# made to be clean, and generated summaries for clubs large and small. A
# warning on any of them is a false alarm, and a defect.
# Arguments: the executable, the summary generator.
set -u
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
make=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

quiet() {  # club, inputs...: standard error holds the banner and the closing lines only
  "$exe" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  local extra
  extra=$(grep -v -e '^$' -e $'^\r$' -e '^Print Club Scores from 3830 Summary' -e '^Quennick - ' \
    -e $'^Wrote [0-9]* .* scores to stdout\r$' "$work/err")
  if [[ $status -ne 0 || -n $extra ]]; then
    echo "FALSE ALARM (status $status) for $*:"
    echo "$extra" | head -5
    failed=$((failed + 1))
  fi
}

quiet "Northfield Contest Club" "$here/../../examples/sample-summary.txt"
quiet "Alpha Club" "$here"/fixtures/worked.txt "$here"/fixtures/worked_lf.txt \
  "$here"/fixtures/season2.txt "$here"/fixtures/quiet.txt "$here"/fixtures/singles.txt
for seed in 1 2 3; do
  "$make" $((2 * 1024 * 1024)) "$seed" "$work/summary-$seed.txt"
done
for club in "Alpha Club" "Gulf Coast DX" "Mountain Goats Contest Club" "Beta Contest Group"; do
  quiet "$club" "$work"/summary-*.txt
done
echo "no false alarms: $failed failed"
[[ $failed -eq 0 ]]
