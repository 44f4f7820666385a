#!/usr/bin/env bash
# What only the Windows build does, run through Wine: the start-up expands
# wildcards itself, the report is written in binary mode (CR LF, never
# CR CR LF) on standard output and in the -o file alike, and a start from
# Explorer (a double-click, files dropped on the exe) talks to its window.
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
lacks() { ! grep -q "$1" "$2"; }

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

# Started from Explorer, with a console window of its own (which
# TARNQUILL_OWN_CONSOLE=1 stands for): a double-click, or files dropped on
# the exe.
prompt="Press Enter to close this window."

# A double-click: the help of --help, then it waits for Enter.
wine "$exe" --help >help
mkfifo keys
TARNQUILL_OWN_CONSOLE=1 wine "$exe" <keys >out 2>err &
pid=$!
exec 3>keys
for ((i = 0; i < 300; i++)); do
  [[ $(<err) == *"$prompt"* ]] && break
  sleep 0.1
done
sleep 0.5
check "double-click: waits for Enter" kill -0 "$pid"
echo >&3
exec 3>&-
wait "$pid"
check "double-click: status" test $? -eq 0
check "double-click: the help" cmp -s out help
check "double-click: the prompt after it" test "$(<err)" == $'\n'"$prompt"

# Dropped files: asked for the club, the report lands beside the first file
# as the command line with -o there writes it. The first file as Explorer
# names it (a full path) and as it may be named otherwise; the second from
# another folder.
mkdir dropped
cp summaries/s100.txt dropped/
wine "$exe" "Alpha Club" -o expected.txt dropped/s100.txt 'summaries\s20.txt' 2>/dev/null
check "dropped: the expected report" grep -q "Total Alpha Club club score is 120" expected.txt
second=$(winepath -w summaries/s20.txt)
while IFS='|' read -r name dir first; do
  rm -f dropped/tarnquill-report.txt
  [[ $first == FULL ]] && first=$(winepath -w dropped/s100.txt)
  (cd "$dir" && printf 'Alpha Club\n\n' |
    TARNQUILL_OWN_CONSOLE=1 wine "$exe" "$first" "$second") >out 2>err
  check "dropped, $name: status" test $? -eq 0
  check "dropped, $name: asks for the club" grep -q "^Club name: " err
  check "dropped, $name: the report beside the first file" cmp -s dropped/tarnquill-report.txt expected.txt
  check "dropped, $name: says where" grep -qF "The report is in ${first%s100.txt}tarnquill-report.txt" err
  check "dropped, $name: then waits" test "$(tail -c ${#prompt} err)" == "$prompt"
  check "dropped, $name: nothing on standard output" test ! -s out
done <<'CASES'
full path|.|FULL
relative path|.|dropped\s100.txt
relative path with slashes|.|dropped/s100.txt
file name alone|dropped|s100.txt
CASES

# The old report dropped again with the summaries: the run refuses it, and
# its status is the exit status.
printf 'old report\r\n' >dropped/tarnquill-report.txt
printf 'Alpha Club\n\n' | TARNQUILL_OWN_CONSOLE=1 wine "$exe" dropped/s100.txt dropped/tarnquill-report.txt \
  >/dev/null 2>err
check "report dropped again: status" test $? -eq 1
check "report dropped again: refused" grep -q "is also an input file" err
check "report dropped again: left as it was" test "$(<dropped/tarnquill-report.txt)" == $'old report\r'
check "report dropped again: not written" grep -q "No report was written" err

# No club name: an empty line, one with CR LF, or the end of the input.
rm -f dropped/tarnquill-report.txt
for keys in '\n\n' '\r\n\r\n' ''; do
  printf "$keys" | TARNQUILL_OWN_CONSOLE=1 wine "$exe" dropped/s100.txt >out 2>err
  check "no club name ($keys): status" test $? -eq 1
  check "no club name ($keys): says so" grep -q "No club name given" err
  check "no club name ($keys): no report" test ! -e dropped/tarnquill-report.txt
done

# Any other start runs the command line as before: under Wine without the
# variable (its console stands for the terminal's), with the variable at 0,
# and with a console of its own when the arguments are not all files.
start() {
  local own=$1
  shift
  printf 'Alpha Club\n\n' | env -u TARNQUILL_OWN_CONSOLE ${own:+TARNQUILL_OWN_CONSOLE=$own} \
    wine "$exe" "$@" >start.out 2>start.err
  echo "status $?"
  cat start.out start.err
}
while IFS='|' read -r name own args; do
  eval "set -- $args"
  start 0 "$@" >before
  start "$own" "$@" >after
  check "unchanged, $name" cmp -s before after
  check "unchanged, $name: no prompt" lacks "Club name\|$prompt" after
done <<'CASES'
no arguments, no variable||
files, no variable||dropped/s100.txt summaries/s20.txt
a club and a file|1|"Alpha Club" dropped/s100.txt
a folder|1|dropped
a file and a folder|1|dropped/s100.txt summaries
CASES

# Wine in a terminal gives the program a console of its own, with the
# keyboard's input: that console is the terminal's all the same.
timeout 60 script -eqc "wine '$exe' dropped/s100.txt summaries/s20.txt" /dev/null </dev/null >terminal 2>&1
check "in a terminal: status" test $? -eq 0
check "in a terminal: the command line as given" grep -q "club name \"dropped/s100.txt\" is a file" terminal
check "in a terminal: no prompt" lacks "Club name" terminal

# The report file is replaced only by a run that succeeds (ReplaceFile):
# a failed run leaves it byte for byte, and says so.
wine "$exe" "Alpha Club" -o kept.txt summaries/s100.txt 2>/dev/null
cp kept.txt kept.before
wine "$exe" "Alpha Club" -o kept.txt summaries/s100.txt summaries/nope.txt 2>err
check "failed run: status 1" test $? -eq 1
check "failed run: the report kept" cmp -s kept.before kept.txt
check "failed run: said" grep -q "^kept.txt: Left as it was before this run" err
check "failed run: no new file left" test "$(ls | grep -c '^tq.*\.tmp$')" -eq 0
wine "$exe" "Alpha Club" -o kept.txt summaries/s20.txt 2>/dev/null
check "good run: the report replaced" grep -q "club score is 20" kept.txt
attrib_ro() { wine cmd /c attrib +r "$1" >/dev/null 2>&1; }
cp kept.txt locked.txt
attrib_ro locked.txt
wine "$exe" "Alpha Club" -o locked.txt summaries/s100.txt 2>err
check "read-only report: said" grep -q "^locked.txt: Access denied" err

# Windows' own words for a name that cannot be opened: the ".txt" Explorer
# hides, a wildcard that matches nothing.
wine "$exe" "Alpha Club" summaries/s100 2>err
check "hidden .txt: named" grep -q 'Explorer hides the ".txt"' err
wine "$exe" "Alpha Club" 'summaries\nothing*.txt' 2>err
check "wildcard matching nothing: named" grep -q "No file matches the wildcard" err

# Help: where the manual is, and the same text for each way of asking.
wine "$exe" --help >help.out
check "help: names the README in the zip" grep -q "README.txt" help.out
for ask in -h -? /?; do
  wine "$exe" "$ask" >asked.out
  check "help for $ask" cmp -s help.out asked.out
done

# Names in any script reach the program whole: a wildcard over them, a
# report by such a name, a club in Cyrillic.
mkdir unicode
for name in "Сводка 2026" "Σύνοψη" "集計"; do
  printf '2026 Test\r\n~~~~\r\nCall   Score  Club\r\nSingle Op\r\nQ1AA       5  Клуб Нортфилд\r\n' >"unicode/$name.txt"
done
wine "$exe" "Клуб Нортфилд" -o "unicode/Отчёт.txt" 'unicode\*.txt' >/dev/null 2>err
check "unicode: status" test $? -eq 0
check "unicode: a wildcard over the names" grep -q "Wrote 3 Клуб Нортфилд scores to unicode/Отчёт.txt" err
check "unicode: the report by its name" grep -q "Total Клуб Нортфилд club score is 15" "unicode/Отчёт.txt"

echo "windows: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
