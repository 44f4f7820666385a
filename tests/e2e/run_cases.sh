#!/usr/bin/env bash
# Runs every case of cases.txt against the executable given as $1 and
# compares status, standard output, standard error and the report file byte
# for byte. With --bless it writes the expected files instead (review them!).
# TARNQUILL_RUNNER, if set, is put before the executable (valgrind, wine);
# TARNQUILL_SKIP lists cases that do not apply (for Windows, say);
# TARNQUILL_SEARCH chooses the block search version (see below).
set -u
here=$(cd "$(dirname "$0")" && pwd)
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bless=${2:-}
read -r -a runner <<<"${TARNQUILL_RUNNER:-}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# TARNQUILL_SEARCH chooses the version of the block search the executable
# runs; one this processor lacks skips the table (status 77, as CTest wants).
if [[ -n ${TARNQUILL_SEARCH:-} ]] &&
  "${runner[@]}" "$tool" 2>&1 | grep -q '^TARNQUILL_SEARCH: no block search'; then
  echo "end-to-end with the $TARNQUILL_SEARCH block search: skipped, not on this processor"
  exit 77
fi
# And the version asked for is the one that runs, the searches within a
# line with it (none of their vectors in "scalar").
if [[ -n ${TARNQUILL_SEARCH:-} ]]; then
  ran=$(TARNQUILL_SHOW_SEARCH=1 "${runner[@]}" "$tool" 2>&1 | sed -n 's/^TARNQUILL_SEARCH: //p' | tr -d '\r')
  if [[ $TARNQUILL_SEARCH == scalar ]]; then
    [[ $ran == "blocks scalar, lines scalar" ]]
  else
    [[ $ran == "blocks $TARNQUILL_SEARCH, lines "* && $ran != *"lines scalar" ]]
  fi
  if [[ $? -ne 0 ]]; then
    echo "FAILED: TARNQUILL_SEARCH=$TARNQUILL_SEARCH, but the executable ran: ${ran:-no version named}"
    exit 1
  fi
fi

passed=0 failed=0
trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; s=${s%"${s##*[![:space:]]}"}; printf '%s' "$s"; }

same() {  # expected actual label
  if cmp -s "$1" "$2"; then return 0; fi
  echo "  $3 differs (expected, then actual):"
  od -c "$1" | head -20 | sed 's/^/    /'
  echo "    --"
  od -c "$2" | head -20 | sed 's/^/    /'
  return 1
}

while IFS='|' read -r name status mode args; do
  name=$(trim "$name")
  [[ -z $name || $name == \#* ]] && continue
  if [[ " ${TARNQUILL_SKIP:-} " == *" $name "* ]]; then
    echo "skipped: $name"
    continue
  fi
  status=$(trim "$status") mode=$(trim "$mode") args=$(trim "${args:-}")
  work=$scratch/$name
  mkdir -p "$work"
  cp -p "$here"/fixtures/* "$work"/
  mkdir "$work/adir"
  ln "$work/worked.txt" "$work/hardlink.txt"
  ln -s worked.txt "$work/symlink.txt"
  (
    cd "$work" || exit 99
    eval "set -- $args"
    : >stdout
    case $mode in
      pipe) "${runner[@]}" "$tool" "$@" >stdout 2>stderr ;;
      full) "${runner[@]}" "$tool" "$@" >/dev/full 2>stderr ;;
      closed) "${runner[@]}" "$tool" "$@" 2>stderr >&- ;;
    esac
    echo $? >status
  )
  # The build stamp, and the full name of the report, whose folder is new
  # for every case (and a drive letter's under Wine).
  sed -E -e 's/^Quennick - [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}$/Quennick - STAMP/' \
    -e 's/^(tarnquill: The report is ).*[\/]([^\/]*)$/\1...\/\2/' \
    "$work/stderr" >"$work/stderr.masked"
  expected=$here/expected/$name
  if [[ $bless == --bless ]]; then
    cp "$work/stdout" "$expected.out"
    cp "$work/stderr.masked" "$expected.err"
    if [[ -f $work/report.txt ]]; then cp "$work/report.txt" "$expected.report"; else rm -f "$expected.report"; fi
    echo "blessed $name (status $(cat "$work/status"))"
    continue
  fi
  ok=true
  actual_status=$(cat "$work/status")
  if [[ $actual_status != "$status" ]]; then
    echo "  status $actual_status, expected $status"
    ok=false
  fi
  same "$expected.out" "$work/stdout" stdout || ok=false
  same "$expected.err" "$work/stderr.masked" stderr || ok=false
  if [[ -f $expected.report ]]; then
    same "$expected.report" "$work/report.txt" report.txt || ok=false
  elif [[ -e $work/report.txt ]]; then
    echo "  report.txt written, none expected"
    ok=false
  fi
  # No input summary is ever changed.
  for fixture in "$here"/fixtures/*; do
    same "$fixture" "$work/$(basename "$fixture")" "input $(basename "$fixture")" || ok=false
  done
  if $ok; then
    passed=$((passed + 1))
  else
    echo "FAILED: $name"
    failed=$((failed + 1))
  fi
done <"$here/cases.txt"

echo "end-to-end${TARNQUILL_SEARCH:+ ($TARNQUILL_SEARCH search)}: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
