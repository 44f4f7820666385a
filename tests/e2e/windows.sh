#!/usr/bin/env bash
# What only the Windows build does, run through Wine: the start-up expands
# wildcards itself, and the report is written in binary mode (CR LF, never
# CR CR LF) on standard output and in the -o file alike.
#   tests/e2e/windows.sh build/windows/tarnquill.exe
set -u
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
export WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
passed=0 failed=0
check() {
  local name=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FAILED: $name"; failed=$((failed + 1)); fi
}

mkdir summaries
for score in 100 20 3; do
  printf '2009 Test\r\n~~~~\r\nCall   Score  Club\r\nSingle Op\r\nQ1AA     %3d  Alpha Club\r\n' "$score" \
    >"summaries/s$score.txt"
done
printf 'not a summary\r\n' >summaries/notes.log

# The patterns reach the program unexpanded; the program expands them.
wine "$exe" "Alpha Club" 'summaries\s*.txt' >out 2>err
check "wildcard: status" test $? -eq 0
check "wildcard: every matching file" grep -q "Wrote 3 Alpha Club scores to stdout" err
check "wildcard: total" grep -q "Total Alpha Club club score is 123" out
wine "$exe" "Alpha Club" -o report.txt 'summaries/*.txt' >/dev/null 2>err
check "wildcard with -o: status" test $? -eq 0
check "wildcard with -o: every file" grep -q "Wrote 3 Alpha Club scores to report.txt" err

# Binary mode: as many CR LF as LF, and no CR CR LF.
for file in out report.txt; do
  check "$file: CR LF only" test "$(grep -c $'\r$' "$file")" -eq "$(wc -l <"$file")"
  check "$file: no CR CR LF" test "$(grep -c $'\r\r$' "$file")" -eq 0
done

echo "windows: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
