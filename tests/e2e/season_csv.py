#!/usr/bin/env python3
"""The season table's CSV as a spreadsheet reads it: parsed by Python's csv
module and compared field by field with the fixtures' hand-checked figures;
and the season total, on generated summaries, equal to the total line of
the plain report of the same inputs.

    season_csv.py TARNQUILL MAKE_SUMMARIES FIXTURES_DIR
"""
import csv
import io
import os
import subprocess
import sys
import tempfile

tool, make_summaries, fixtures = (os.path.abspath(a) for a in sys.argv[1:4])
failures = 0


def check(what, ok, detail=""):
    global failures
    if not ok:
        failures += 1
        print(f"FAILED: {what}" + (f"\n  {detail}" if detail else ""))


def run(args, cwd):
    done = subprocess.run([tool, *args], cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout


inputs = ["season_jan.txt", "season_feb.txt", "season_none.txt", "season_untitled.txt"]
status, out = run(["--season", "--csv", "Alpha Club", *inputs], fixtures)
check("CSV run: status 0", status == 0, str(status))
# newline="" as the csv module asks: the fields' own line ends are kept.
check("CSV: starts with UTF-8's byte-order mark, for spreadsheets", out.startswith(b"\xef\xbb\xbf"))
rows = list(csv.reader(io.StringIO(out.decode("utf-8-sig"), newline="")))
expected = [
    ["Summary", "Entries", "Score", "Running total"],
    ["2026 January Sprint - Claimed Scores", "3", "420000", "420000"],
    ['2026 February Test, "Phone" - Claimed Scores', "3", "90005", "510005"],
    ["2026 March Sprint - Claimed Scores", "0", "0", "510005"],
    ["season_untitled.txt", "1", "60000", "570005"],
    ["Season total", "7", "570005", ""],
    [],
    ["Station", "Summaries", "Season score", "Best score"],
    ["Q1MS", "1", "300000", "300000"],
    ["Q1AA", "3", "200000", "100000"],
    ["Q1BB", "2", "70000", "50000"],
    ["Q1CC", "1", "5", "5"],
]
check("CSV: as many rows as expected", len(rows) == len(expected), f"{len(rows)} rows")
for number, (got, want) in enumerate(zip(rows, expected), 1):
    check(f"CSV row {number}", got == want, f"{got} against {want}")
check("CSV: every line ends in CR LF", out.count(b"\n") == out.count(b"\r\n"))


def plain_total(args, cwd):
    status, out = run(args, cwd)
    return status, out.decode("latin-1").rstrip("\r\n").split("\r\n")[-1].rsplit(" ", 1)[-1]


def season_total(args, cwd):
    status, out = run(["--season", *args], cwd)
    line = [l for l in out.decode("latin-1").split("\r\n") if l.startswith("Season total")]
    return status, line[0].split()[-1] if line else None


status, plain = plain_total(["Alpha Club", *inputs], fixtures)
status_season, season = season_total(["Alpha Club", *inputs], fixtures)
check("the fixtures: the season total is the report's", status == status_season == 0 and plain == season,
      f"{season} against {plain}")

# Generated summaries, of several sizes: the same total both ways.
with tempfile.TemporaryDirectory() as work:
    names = []
    for seed in range(1, 13):
        name = f"summary-{seed}.txt"
        subprocess.run([make_summaries, str(seed * 40_000), str(seed), os.path.join(work, name)], check=True)
        names.append(name)
    status, plain = plain_total(["Alpha Club", *names], work)
    status_season, season = season_total(["Alpha Club", *names], work)
    check("generated summaries: the season total is the report's",
          status == status_season == 0 and plain == season, f"{season} against {plain}")

print(f"season CSV: {'failed' if failures else 'passed'}")
sys.exit(1 if failures else 0)
