#!/usr/bin/env python3
"""Two builds side by side, interleaved: each round runs both once, in a new
random order, on inputs read into the page cache just before; prints the
median of the rounds' new/old time ratios, with its quartiles.

    bench/interleave.py OLD_TOOL NEW_TOOL ROUNDS SUMMARY...

Run it twice with the builds swapped: a ratio that holds both ways is the
code's, not the machine's drift. Runs with "Alpha Club" and writes the
report to a temporary file, as bench/run.sh does.
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time


def main():
    old, new, rounds, files = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    report = os.path.join(tempfile.mkdtemp(), "report.txt")

    def run(tool):
        start = time.perf_counter()
        subprocess.run([tool, "Alpha Club", "-o", report, *files], stderr=subprocess.DEVNULL, check=True)
        return time.perf_counter() - start

    subprocess.run(["cat", *files], stdout=subprocess.DEVNULL, check=True)
    for tool in (old, new, old, new):  # warm-up
        run(tool)
    ratios, old_times, new_times = [], [], []
    for _ in range(rounds):
        order = [("old", old), ("new", new)]
        random.shuffle(order)
        took = {name: run(tool) for name, tool in order}
        ratios.append(took["new"] / took["old"])
        old_times.append(took["old"])
        new_times.append(took["new"])
    low, _, high = statistics.quantiles(ratios, n=4)
    print(f"new/old {statistics.median(ratios):.3f} (quartiles {low:.3f}-{high:.3f}), "
          f"old {statistics.median(old_times) * 1000:.1f} ms, new {statistics.median(new_times) * 1000:.1f} ms, "
          f"{rounds} rounds")


if __name__ == "__main__":
    main()
