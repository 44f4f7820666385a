#!/usr/bin/env bash
# The same command on the same files writes the same bytes every time,
# whatever the reading thread's timing: multi-input runs repeated many
# times, to standard output and with -o, each run's standard output,
# standard error and report compared with the first run's. The inputs:
# small summaries whose operators sections list the club's stations (the
# second just over the 4 KiB the run looks at first), and a season of
# generated summaries of several blocks each.
# Arguments: the executable, the summary generator; TARNQUILL_REPEATS runs.
set -u
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
make=$2
here=$(cd "$(dirname "$0")" && pwd)
repeats=${TARNQUILL_REPEATS:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

for seed in 1 2 3 4 5 6; do
  "$make" $((600 * 1024 + seed * 7919)) "$seed" "$work/season-$seed.txt"
done

same_every_time() {  # name, then the tool's arguments
  local name=$1
  shift
  local first="" i digest
  for ((i = 0; i < repeats; i++)); do
    rm -f "$work/report.txt"
    "$exe" "$@" >"$work/out" 2>"$work/err"
    echo "status $?" >>"$work/out"
    digest=$(cat "$work/out" "$work/err" "$work/report.txt" 2>/dev/null | md5sum)
    if [[ -z $first ]]; then
      first=$digest
    elif [[ $digest != "$first" ]]; then
      echo "DIFFERS: $name, run $((i + 1)) of $repeats"
      failed=$((failed + 1))
      return
    fi
  done
}

sample=$here/../../examples/sample-summary.txt
later=$here/fixtures/later_operators.txt
club="Northfield Contest Club"
same_every_time "sample, later" "$club" "$sample" "$later"
same_every_time "sample, later, -o" "$club" -o "$work/report.txt" "$sample" "$later"
same_every_time "later, sample, later" "$club" "$later" "$sample" "$later"
same_every_time "fixtures" "Alpha Club" "$here"/fixtures/worked.txt "$here"/fixtures/dupes.txt \
  "$here"/fixtures/season2.txt "$here"/fixtures/worked_lf.txt "$here"/fixtures/joined.txt
same_every_time "season" "Alpha Club" "$work"/season-*.txt
same_every_time "season, -o" "Alpha Club" -o "$work/report.txt" "$work"/season-*.txt "$later"
echo "repeatable: $failed differed"
[[ $failed -eq 0 ]]
