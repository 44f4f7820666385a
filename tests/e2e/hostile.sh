#!/usr/bin/env bash
# Hostile and large inputs that are made when the test runs rather than kept
# as fixtures: the tool must finish, with the right status and report, and
# its memory must not grow with the size of a line or an input.
# TARNQUILL_RUNNER, if set, is put before the executable (valgrind).
set -u
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
read -r -a runner <<<"${TARNQUILL_RUNNER:-}"
tool() { "${runner[@]}" "$exe" "$@"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
passed=0 failed=0

check() {  # name, then a command that succeeds when the case holds
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAILED: $name"
    failed=$((failed + 1))
  fi
}

peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

# One line with no LF: 255-byte pieces, none a title. Of 100 MB, so that
# memory that grew with the line would show; under a runner, which cannot
# measure that, of 4 MB: sixteen blocks, the ring of eight read ahead goes
# round twice, and the runner (valgrind) checks every read of the pieces.
if ((${#runner[@]})); then
  line_mb=4
else
  line_mb=100
fi
head -c "${line_mb}000000" /dev/zero | tr '\0' 'x' >oneline.txt
tool "Alpha Club" oneline.txt >out 2>err
check "$line_mb MB line: status" test $? -eq 0
printf '\r\nTotal Alpha Club club score is 0\r\n' >want
check "$line_mb MB line: report" cmp -s want out
if [[ -x /usr/bin/time && ${#runner[@]} -eq 0 ]]; then
  kib=$(peak_kib "$exe" "Alpha Club" oneline.txt)
  check "$line_mb MB line: memory stays small ($kib KiB)" test "$kib" -lt 65536
fi

# 10,000 inputs on one command line, with few descriptors to spare: every
# input must be closed after use.
mkdir many
for i in $(seq 1 10000); do
  printf '2009 Test\r\n~~~~\r\nCall   Score  Club\r\nSingle Op\r\nQ1AA       2  Alpha Club\r\n' >"many/s$i.txt"
done
(ulimit -n 64 && tool "Alpha Club" -o many.txt many/s*.txt) >/dev/null 2>err
check "10,000 inputs: status" test $? -eq 0
check "10,000 inputs: count" grep -q "Wrote 10000 Alpha Club scores to many.txt" err
check "10,000 inputs: total" grep -q "Total Alpha Club club score is 20,000" many.txt

# 200,000 club entries in multi-operator blocks; every tenth callsign again.
awk 'BEGIN {
  printf "2009 Big\r\n"
  for (b = 0; b < 2000; b++) {
    printf "~~~~\r\nCall        Score  Club\r\nMulti-Single (M/S)\r\n"
    for (i = 0; i < 100; i++) {
      n = b * 100 + i
      call = (n % 10 == 9) ? "QD" (n - 9) : "QX" n
      printf "%-12s%5d  Alpha Club\r\n", call, 1
    }
  }
  # The first, a middle and the last club station, among lines of others:
  # the table has grown many times by then, and must still know them all.
  printf "Operators:\r\nQX0 QA0 QB0\r\nQY0 not ours\r\nQX100000 QA1 QB1\r\n"
  printf "QX200000 not ours\r\nQX1000 QA2\r\nQD199990 QA3 QB3\r\nQD199991 not ours\r\n"
}' >big.txt
tool "Alpha Club" -o big-report.txt big.txt 2>err >/dev/null
check "200,000 entries: status" test $? -eq 0
check "200,000 entries: duplicates" test "$(grep -c '^Duplicat call: ' err)" -eq 0
check "200,000 entries: total" grep -q "Total Alpha Club club score is 200,000" big-report.txt
printf 'Operators:\r\n\r\nQX0 QA0 QB0\r\nQX100000 QA1 QB1\r\nQX1000 QA2\r\nQD199990 QA3 QB3\r\n\r\n%s\r\n' \
  "Total Alpha Club club score is 200,000" >want
sed -n '/^Operators:/,$p' big-report.txt >got
check "200,000 entries: operator lines of the club's stations, and only those" cmp -s want got

# Standard output is a pipe whose reader has gone: the report (6 MB) is far
# larger than the pipe can hold, so writes fail once head has its line. That
# is a failed run, reported, never a death by SIGPIPE in silence.
tool "Alpha Club" big.txt 2>err | head -1 >/dev/null
status=${PIPESTATUS[0]}
check "reader gone: status 1 (was $status)" test "$status" -eq 1
printf "Can't write output file stdout\n\n" >want
check "reader gone: reported last" cmp -s want <(tail -c 32 err)
# The same file with each tenth callsign repeating an earlier one.
sed -E 's/^QD([0-9]+) /QX\1 /' big.txt >dupes.txt
tool "Alpha Club" -o dupes-report.txt dupes.txt 2>err >/dev/null
check "200,000 entries with repeats: duplicate warnings" test "$(grep -c '^Duplicat call: QX' err)" -eq 20000

# A club name of 100,000 characters (more than standard error's buffer, and
# near the longest argument Linux takes): never in a 255-byte line, and kept
# whole in every line that names it, each written in one piece.
club=$(head -c 100000 /dev/zero | tr '\0' 'C')
printf '2009 T\r\n~\r\nCall Score\r\nSingle\r\nQ1 1 %s\r\n' "$club" >longclub.txt
tool "$club" -o longclub-report.txt longclub.txt >out 2>err
check "100,000-character club: status" test $? -eq 0
printf '2009 T\r\n\r\nTotal %s club score is 0\r\n' "$club" >want
check "100,000-character club: report" cmp -s want longclub-report.txt
sed "s/^Quennick - .*/Quennick - STAMP/" err >got
# Nothing matched it, which is said once, with the name cut short.
printf '\nPrint Club Scores from 3830 Summary - Version 1.9\nQuennick - STAMP\n\n%s\n%s\r\n\r\n%s\r\n' \
  "tarnquill: No entry holds the club name \"${club:0:69}...\" in any input: check its spelling" \
  "Total $club club score is 0" "Wrote 0 $club scores to longclub-report.txt" >want
check "100,000-character club: standard error" cmp -s want got

# A summary truncated, or growing, while it is read (a second thread reads
# files ahead): the run never crashes and never reports a line that was not
# in the file; it reads what the file holds as it reads it, and its total
# and count agree with the entries it wrote.
make_summary() {  # entries
  awk -v n="$1" 'BEGIN { print "2009 Changing Contest"; print "~~~~"; print "Call        Score  Club";
    print "Single Op"; for (i = 0; i < n; i++) printf "Q%dAB        1,000  %s\n", i, (i % 10 ? "Other Club" : "Alpha Club") }'
}
consistent() {  # report, standard error: entries, total and count agree
  local entries total
  entries=$(grep -c 'Alpha Club.$' "$1")
  total=$(sed -n 's/^Total Alpha Club club score is \([0-9,]*\).$/\1/p' "$1" | tr -d ,)
  local known='^(2009 Changing Contest|~~~~|Call        Score  Club|Single Op|Q[0-9]+AB        1,000  Alpha Club|Total Alpha Club club score is [0-9,]+|)'$'\r''$'
  [[ $(grep -v -c -E "$known" "$1") == 0 ]] &&
    [[ $total == $((entries * 1000)) ]] &&
    [[ $(tail -n 1 "$2") == "Wrote $entries Alpha Club scores to $1"$'\r' ]]
}
make_summary 1500000 >shrinking.txt
tool "Alpha Club" -o shrunk-report.txt shrinking.txt 2>shrunk-err &
sleep 0.01
truncate -s 1000000 shrinking.txt
wait $!
check "truncated while read: status 0 (was $?)" test $? -eq 0
check "truncated while read: a consistent report" consistent shrunk-report.txt shrunk-err
make_summary 500000 >growing.txt
tool "Alpha Club" -o grown-report.txt growing.txt 2>grown-err &
make_summary 1000000 | tail -n +5 >>growing.txt
wait $!
check "growing while read: status 0 (was $?)" test $? -eq 0
check "growing while read: a consistent report" consistent grown-report.txt grown-err

# An input from a pipe whose bytes come late: read when they are wanted, in
# the reading thread, and the same report as from the file.
make_summary 200000 >piped.txt
tool "Alpha Club" -o from-file.txt piped.txt 2>/dev/null
(head -c 1000000 piped.txt; sleep 0.2; tail -c +1000001 piped.txt) |
  tool "Alpha Club" -o from-pipe.txt /dev/stdin 2>/dev/null
check "pipe input: status" test $? -eq 0
check "pipe input: the file's report" cmp -s from-file.txt from-pipe.txt

# A report file that already holds more than the new report (it is emptied
# while the inputs are read): nothing of the old one is left, whether the
# run writes much, only its total, or fails before writing anything.
head -c 3000000 piped.txt >old-report.txt
cp old-report.txt stale.txt
tool "Alpha Club" -o stale.txt piped.txt 2>/dev/null
check "old report file: replaced whole" cmp -s from-file.txt stale.txt
cp old-report.txt stale.txt
tool "Alpha Club" -o stale.txt 2>/dev/null
printf 'Total Alpha Club club score is 0\r\n' >want
check "old report file, no inputs: only the total" cmp -s want stale.txt
# Emptied in place, not replaced: the same file, its other names and its
# mode (it is emptied through a second descriptor, closed at once).
cp old-report.txt stale.txt
chmod 600 stale.txt
ln -f stale.txt stale-link.txt
inode=$(stat -c %i stale.txt)
tool "Alpha Club" -o stale.txt piped.txt 2>/dev/null
check "old report file: the same file" test "$(stat -c %i:%a stale.txt)" = "$inode:600"
check "old report file: its other name holds the new report" cmp -s from-file.txt stale-link.txt
cp old-report.txt stale.txt
tool "Alpha Club" -o stale.txt no-such-file.txt 2>/dev/null
check "old report file, input missing: emptied, as a run that writes nothing" test ! -s stale.txt

echo "hostile inputs: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
