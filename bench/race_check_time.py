#!/usr/bin/env python3
"""Wall time of the race check against the stand-in, next to its floor.

The check sleeps 500 ms before reading the session id and 50 ms before hook-check, so no run
can be shorter than 550 ms; the goal is a median of at most 1.15 times that floor.

    bench/race_check_time.py [path/to/stream_hook_race] [runs]
"""

import statistics
import subprocess
import sys
import time

FLOOR_S = 0.550
GOAL = 1.15


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/default/bin/stream_hook_race"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    times = []
    for _ in range(runs):
        start = time.monotonic()
        completed = subprocess.run([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.monotonic() - start)
        if completed.returncode != 0:
            sys.exit(f"the check failed with status {completed.returncode}")
    median = statistics.median(times)
    ratio = median / FLOOR_S
    print(f"{'runs':>6} {'median s':>9} {'min s':>7} {'max s':>7} {'floor s':>8} {'ratio':>6} {'goal':>5}")
    print(f"{runs:>6} {median:>9.3f} {min(times):>7.3f} {max(times):>7.3f} {FLOOR_S:>8.3f}"
          f" {ratio:>6.3f} {GOAL:>5.2f} {'met' if ratio <= GOAL else 'NOT met'}")


if __name__ == "__main__":
    main()
