#!/usr/bin/env bash
# How the cost of a run grows with the number of club entries in
# multi-operator blocks (every tenth callsign a duplicate, warned about, and
# one operator line per entry): the per-entry time should stay flat. A hash
# table gone bad or a list walked once per entry shows here as a per-entry
# time that grows with the input, long before any test is slow enough to see.
#
#   bench/scaling.sh TOOL [DATA_DIR] [--max-growth FACTOR]
#
# Prints a table; with --max-growth it fails when the per-entry time at the
# largest size is more than FACTOR times that at the smallest (both measured
# here, side by side), or when one run takes more than a minute.
set -euo pipefail
tool=$1
shift
data=bench-data
max_growth=
while (($#)); do
  case $1 in
    --max-growth) max_growth=$2; shift 2 ;;
    *) data=$1; shift ;;
  esac
done
command -v hyperfine >/dev/null || { echo "scaling.sh needs hyperfine (Debian package hyperfine)" >&2; exit 1; }
mkdir -p "$data"

sizes=(50000 100000 200000 400000)
echo "| club entries | tarnquill | per entry |"
echo "|---|---|---|"
declare -A per_entry
for n in "${sizes[@]}"; do
  file="$data/multi-$n.txt"
  [[ -f $file ]] || awk -v n="$n" 'BEGIN {
    printf "2009 Big\r\n"
    for (e = 0; e < n; e++) {
      if (e % 100 == 0) printf "~~~~\r\nCall        Score  Club\r\nMulti-Single (M/S)\r\n"
      printf "%-12s%5d  Alpha Club\r\n", (e % 10 == 9) ? "QX" (e - 9) : "QX" e, 1
    }
    printf "Operators:\r\n"
    for (e = 0; e < n; e++) printf "QX%d QA%d QB%d\r\n", e, e, e
  }' >"$file"
  # One run first, with a limit: a quadratic run would take many minutes.
  if ! timeout 60 "$tool" "Alpha Club" -o "$data/report.txt" "$file" 2>/dev/null; then
    echo "scaling.sh: $n entries took more than a minute, or failed" >&2
    exit 1
  fi
  hyperfine -N -w 1 -r 10 --export-csv "$data/scaling.csv" \
    "$tool 'Alpha Club' -o $data/report.txt $file" >/dev/null 2>&1
  # CSV columns: command, mean, stddev, median, ...
  median=$(awk -F, 'NR == 2 { print $4 }' "$data/scaling.csv")
  per_entry[$n]=$(awk -v m="$median" -v n="$n" 'BEGIN { printf "%.0f", m * 1e9 / n }')
  awk -v m="$median" -v n="$n" -v p="${per_entry[$n]}" \
    'BEGIN { printf "| %d | %.1f ms | %d ns |\n", n, m * 1000, p }'
done

if [[ -n $max_growth ]]; then
  first=${per_entry[${sizes[0]}]} last=${per_entry[${sizes[-1]}]}
  if awk -v a="$first" -v b="$last" -v f="$max_growth" 'BEGIN { exit !(b > a * f) }'; then
    echo "scaling.sh: per-entry time grew from $first ns to $last ns, more than $max_growth times" >&2
    exit 1
  fi
  echo "per-entry time at ${sizes[-1]} entries is $(awk -v a="$first" -v b="$last" 'BEGIN { printf "%.2f", b / a }') times that at ${sizes[0]} (limit $max_growth)"
fi
