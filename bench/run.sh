#!/usr/bin/env bash
# Measures tarnquill side by side with the simplest filters a score keeper
# could run instead: grep -F -c (find the club's lines), wc -l (only find the
# line ends) and cat (only read). Every command runs in the same session on
# the same files, already in the page cache; what matters are the ratios.
#
#   bench/run.sh          every size: 10 MB, 100 MB, 1 GiB and a 1,000-file season
#   bench/run.sh quick    10 MB and 100 MB only
#   bench/run.sh season   the season table against the report, 1,000 files
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v hyperfine >/dev/null; then
  if [[ $(id -u) == 0 ]]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq hyperfine </dev/null
  else
    echo "bench/run.sh needs hyperfine (Debian package hyperfine)" >&2
    exit 1
  fi
fi

cmake --workflow --preset bench >/dev/null
tool=build/bench/tarnquill
make=build/bench/make_summaries
data=bench-data
club="Alpha Club"
mkdir -p "$data/season"

make_file() {  # size seed file
  [[ -f $3 ]] || "$make" "$1" "$2" "$3"
}
# The season table reads the same inputs as the report, once: it may cost
# at most a fifth more.
season_against_report() {
  for i in $(seq -w 0 999); do make_file $((1024 * 1024)) "1$i" "$data/season/s$i.txt"; done
  local files
  files=$(ls "$data"/season/s*.txt | tr '\n' ' ')
  cat $files >/dev/null
  hyperfine -N -w 2 -r 15 --export-json "$data/hyperfine.json" \
    -n report "$tool '$club' -o $data/report.txt $files" \
    -n season "$tool --season '$club' -o $data/season.txt $files" \
    -n csv "$tool --season --csv '$club' -o $data/season.csv $files" >/dev/null 2>&1
  echo "| 1,000-file season | report | --season | --season --csv | --season/report | --csv/report |"
  echo "|---|---|---|---|---|---|"
  python3 - "$data/hyperfine.json" <<'PY'
import json, sys
m = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
print("| median | %.1f ms | %.1f ms | %.1f ms | %.2f | %.2f |" % (
    m["report"] * 1000, m["season"] * 1000, m["csv"] * 1000, m["season"] / m["report"], m["csv"] / m["report"]))
PY
}
if [[ ${1:-} == season ]]; then
  season_against_report
  exit 0
fi

make_file $((10 * 1024 * 1024)) 10 "$data/summary-10m.txt"
make_file $((100 * 1024 * 1024)) 100 "$data/summary-100m.txt"
sets=(summary-10m.txt summary-100m.txt)
if [[ ${1:-} != quick ]]; then
  make_file $((1024 * 1024 * 1024)) 1 "$data/summary-1g.txt"
  for i in $(seq -w 0 999); do make_file $((1024 * 1024)) "1$i" "$data/season/s$i.txt"; done
  sets+=(summary-1g.txt season)
fi

echo "## $(date -u +%Y-%m-%d) on $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo
echo "| input | size | tarnquill | grep -F -c | wc -l | cat | tarnquill/grep | tarnquill/wc | tarnquill peak memory |"
echo "|---|---|---|---|---|---|---|---|---|"
for set in "${sets[@]}"; do
  if [[ $set == season ]]; then
    files=$(ls "$data"/season/s*.txt | tr '\n' ' ')
    runs=5
  else
    files="$data/$set"
    runs=$([[ $set == summary-1g.txt ]] && echo 5 || echo 15)
  fi
  size=$(du -ch $files | tail -1 | cut -f1)
  cat $files >/dev/null  # into the page cache
  hyperfine -w 2 -r "$runs" --export-json "$data/hyperfine.json" \
    -n tarnquill "$tool '$club' -o $data/report.txt $files 2>/dev/null" \
    -n grep "grep -F -c '$club' $files > $data/grep.out" \
    -n wc "wc -l $files > $data/wc.out" \
    -n cat "cat $files > /dev/null" >/dev/null 2>&1
  peak=$(/usr/bin/time -f %M "$tool" "$club" -o "$data/report.txt" $files 2>&1 >/dev/null | tail -1)
  python3 - "$set" "$size" "$peak" "$data/hyperfine.json" <<'PY'
import json, sys
name, size, peak, path = sys.argv[1:]
median = {r["command"]: r["median"] for r in json.load(open(path))["results"]}
ms = lambda c: "%.1f ms" % (median[c] * 1000)
print("| %s | %s | %s | %s | %s | %s | %.2f | %.2f | %.1f MiB |" % (
    name, size, ms("tarnquill"), ms("grep"), ms("wc"), ms("cat"),
    median["tarnquill"] / median["grep"], median["tarnquill"] / median["wc"], int(peak) / 1024))
PY
done

echo
echo "Cost with the number of club entries (100 MB summary):"
echo
echo "| club | entries reported | tarnquill |"
echo "|---|---|---|"
for name in "Alpha Club" "Gulf Coast DX" "Zeta Club"; do
  entries=$("$tool" "$name" -o "$data/report.txt" "$data/summary-100m.txt" 2>&1 | sed -n 's/^Wrote \([0-9]*\) .*/\1/p')
  hyperfine -w 2 -r 15 --export-json "$data/hyperfine.json" \
    "$tool '$name' -o $data/report.txt $data/summary-100m.txt 2>/dev/null" >/dev/null 2>&1
  python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][0]; print("| %s | %s | %.1f ms |" % (sys.argv[2], sys.argv[3], r["median"]*1000))' \
    "$data/hyperfine.json" "$name" "$entries"
done

echo
echo "Cost with the number of club entries in multi-operator blocks, every tenth"
echo "callsign a duplicate (each duplicate is warned about):"
echo
bash bench/scaling.sh "$tool" "$data"

if [[ ${1:-} != quick ]]; then
  echo
  season_against_report
fi
