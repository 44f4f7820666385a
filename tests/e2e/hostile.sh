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

# A block of 100,000 stations pasted twice: each is named as listed twice,
# three of them by line and the rest counted, in time that grows with the
# stations (a search among them by a fixed hash, which callsigns can be
# chosen to crowd, would grow with their square).
awk 'BEGIN {
  printf "2009 Big\r\n"
  for (copy = 0; copy < 2; copy++) {
    printf "~~~~\r\nCall        Score  Club\r\nSingle Op\r\n"
    for (n = 0; n < 100000; n++) printf "Q%-11d%5d  Alpha Club\r\n", n, 1
  }
}' >twice.txt
timeout 300 "${runner[@]}" "$exe" "Alpha Club" -o twice-report.txt twice.txt 2>err >/dev/null
check "100,000 stations listed twice: status" test $? -eq 0
check "100,000 stations listed twice: the first named" \
  grep -q '^twice.txt:100008: Station "Q0" listed twice, here and on line 5: its score was counted twice' err
check "100,000 stations listed twice: the rest counted" \
  grep -q '^twice.txt: ... and 99997 more lines like it (stations listed more than once)' err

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
printf '\nPrint Club Scores from 3830 Summary - Version 1.9\nQuennick - STAMP\n\n%s\n%s\r\n\r\n%s\r\n%s\n' \
  "tarnquill: No entry holds the club name \"${club:0:69}...\" in any input: check its spelling" \
  "Total $club club score is 0" "Wrote 0 $club scores to longclub-report.txt" \
  "tarnquill: The report is $PWD/longclub-report.txt" >want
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
    [[ $(tail -n 2 "$2") == "Wrote $entries Alpha Club scores to $1"$'\r\n'"tarnquill: The report is $PWD/$1" ]]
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

# A report file that already holds more than the new report: a good run
# replaces it whole; a failed one leaves it byte for byte as it was, says
# so, and leaves no file of its own behind.
head -c 3000000 piped.txt >old-report.txt
cp old-report.txt stale.txt
tool "Alpha Club" -o stale.txt piped.txt 2>/dev/null
check "old report file: replaced whole" cmp -s from-file.txt stale.txt
no_leftovers() { ! ls -A | grep -q 'tarnquill-'; }
for failing in "no-such-file.txt" "piped.txt no-such-file.txt" ""; do
  cp old-report.txt stale.txt
  # shellcheck disable=SC2086
  tool "Alpha Club" -o stale.txt $failing 2>err
  check "old report file, failed run ($failing): status 1" test $? -eq 1
  check "old report file, failed run ($failing): kept" cmp -s old-report.txt stale.txt
  check "old report file, failed run ($failing): no new file left" no_leftovers
  # With no summary, nothing was opened: nothing to say of the report.
  [[ -z $failing ]] ||
    check "old report file, failed run ($failing): said" grep -q "^stale.txt: Left as it was before this run" err
done
rm -f new-report.txt
tool "Alpha Club" -o new-report.txt piped.txt no-such-file.txt 2>err
check "no report file, failed run: none made" test ! -e new-report.txt
check "no report file, failed run: nothing said of one" test "$(grep -c 'Left as it was' err)" -eq 0
check "no report file, failed run: no new file left" no_leftovers
# What is kept of the file replaced: its mode; with other names (hard
# links), the file itself, so that every name holds the new report; through
# a symbolic link, the link, and the file it names is replaced.
cp old-report.txt stale.txt
chmod 640 stale.txt
tool "Alpha Club" -o stale.txt piped.txt 2>/dev/null
check "replaced report: its mode" test "$(stat -c %a stale.txt)" = 640
cp old-report.txt stale.txt
chmod 600 stale.txt
ln -f stale.txt stale-link.txt
inode=$(stat -c %i stale.txt)
tool "Alpha Club" -o stale.txt piped.txt 2>/dev/null
check "hard-linked report: the same file" test "$(stat -c %i:%a stale.txt)" = "$inode:600"
check "hard-linked report: its other name holds the new report" cmp -s from-file.txt stale-link.txt
cp old-report.txt stale.txt
ln -sf stale.txt via-link.txt
tool "Alpha Club" -o via-link.txt piped.txt 2>/dev/null
check "report through a symbolic link: still a link" test -L via-link.txt
check "report through a symbolic link: the file named replaced" cmp -s from-file.txt stale.txt
check "report through a symbolic link: no new file left" no_leftovers
# Pipes and devices are written directly, as they come.
mkfifo report.fifo
cat report.fifo >from-fifo.txt &
tool "Alpha Club" -o report.fifo piped.txt 2>/dev/null
check "report on a FIFO: status 0" test $? -eq 0
wait
check "report on a FIFO: the report" cmp -s from-file.txt from-fifo.txt
tool "Alpha Club" -o /dev/stdout piped.txt >from-stdout.txt 2>/dev/null
check "report on /dev/stdout: status 0" test $? -eq 0
check "report on /dev/stdout: the report" cmp -s from-file.txt from-stdout.txt
# Names the replacing must not trip over: an empty one (a batch file's
# empty variable) fails at once; one near the system's limit of 255 bytes
# works; /dev/stdout redirected with ">>" is added to, never emptied.
tool "Alpha Club" -o "" piped.txt 2>err
check "empty report name: status 1" test $? -eq 1
check "empty report name: refused at once" test "$(grep -c '^Wrote' err)" -eq 0
check "empty report name: no new file left" no_leftovers
long=$(printf 'r%.0s' {1..245}).txt
tool "Alpha Club" -o "$long" piped.txt 2>/dev/null
check "report name of 249 bytes: written" cmp -s from-file.txt "$long"
tool "Alpha Club" -o "$long" piped.txt 2>/dev/null
check "report name of 249 bytes: replaced" cmp -s from-file.txt "$long"
printf 'earlier lines of a log\n' >log.txt
cp log.txt want
cat from-file.txt >>want
tool "Alpha Club" -o /dev/stdout piped.txt >>log.txt 2>/dev/null
check "report on /dev/stdout added to a log: the log kept" cmp -s want log.txt
# A run stopped by a signal leaves the report as it was, and no new file.
cp old-report.txt stale.txt
mkfifo slow.fifo
"$exe" "Alpha Club" -o stale.txt slow.fifo 2>/dev/null &
stopped=$!
sleep 0.5
kill -TERM "$stopped"
wait "$stopped"
check "stopped by a signal: the report kept" cmp -s old-report.txt stale.txt
check "stopped by a signal: no new file left" no_leftovers
rm -f slow.fifo

# A club that matches nothing in a named pipe: the look for a name like it
# reads only what can be read again, and the run ends.
mkfifo feed.fifo
cat piped.txt >feed.fifo &
timeout 60 "$exe" "Zeta Nowhere" feed.fifo >/dev/null 2>&1
check "no match in a named pipe: the run ends" test $? -eq 0
wait
rm -f feed.fifo

# Why a report file cannot be opened.
tool "Alpha Club" -o no-such-folder/report.txt piped.txt 2>err
check "report in a missing folder: status 1" test $? -eq 1
check "report in a missing folder: said" grep -q "^no-such-folder/report.txt: The folder it would be made in does not exist" err
mkdir -p a-folder
tool "Alpha Club" -o a-folder piped.txt 2>err
check "report that is a folder: said" grep -q "^a-folder: A folder, not a file" err
if [[ $(id -u) != 0 ]]; then  # the superuser may write any file
  cp old-report.txt locked.txt
  chmod 444 locked.txt
  tool "Alpha Club" -o locked.txt piped.txt 2>err
  check "read-only report: said" grep -q "^locked.txt: Access denied" err
  check "read-only report: kept" cmp -s old-report.txt locked.txt
fi

echo "hostile inputs: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
