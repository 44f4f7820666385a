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
# A summary of the kind the newer rules look at, written cleanly: a long
# preamble full of commas and figures, clubs named outside ASCII (UTF-8),
# small scores beside grouped ones, long lines that do not hold the club.
{
  printf '2026 Long Preamble Contest, CW - Claimed Scores\r\n'
  for i in $(seq 1 200); do
    printf 'Note %d: 1,234 logs, 2,345,678 QSOs, scores as claimed, subject to checking.\r\n' "$i"
  done
  printf '~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n'
  printf 'Call              Score   QSOs  Mults  Club\r\n'
  printf 'Single Op Low Power\r\n'
  printf 'Q1AA          3,412,880   2211    514  Radioklub \xc4\x8cesk\xc3\xa1 L\xc3\xadpa\r\n'
  printf 'Q1AB                412     41     10  Radioklub \xc4\x8cesk\xc3\xa1 L\xc3\xadpa\r\n'
  printf 'Q1AC                  7      1      1  Radioklub \xc4\x8cesk\xc3\xa1 L\xc3\xadpa\r\n'
  printf 'Q1AD            999,999    990    301  Clube de R\xc3\xa1dio Paulista\r\n'
  printf 'Q1AE                 12      3      2  %s\r\n' "$(printf 'x%.0s' $(seq 1 300))"
} >"$work/clean.txt"
quiet "Radioklub Česká Lípa" "$work/clean.txt"
quiet "Clube de Rádio Paulista" "$work/clean.txt"
for seed in 1 2 3; do
  "$make" $((2 * 1024 * 1024)) "$seed" "$work/summary-$seed.txt"
done
for club in "Alpha Club" "Gulf Coast DX" "Mountain Goats Contest Club" "Beta Contest Group"; do
  quiet "$club" "$work"/summary-*.txt
done
echo "no false alarms: $failed failed"
[[ $failed -eq 0 ]]
