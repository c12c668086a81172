#!/usr/bin/env python3
"""Where the listener's first 500 ms go: the race check reads the listener's info file once,
500 ms after it started the listener. Each run starts a stand-in listener in a fresh sandbox
with its journal (VELK_JOURNAL) and splits the time to the info file into
  start    from the spawn to the listener's first line of code (the system's process start)
  set-up   from there to the info file written (the listener's own work)
and counts the runs past 500 ms. With --busy, `stress-ng --cpu N` keeps every processor busy.

    bench/listener_start.py [--velk build/default/bin/velk] [--runs 100] [--jobs 8] [--busy]
    bench/listener_start.py --wine build/windows/wine-prefix --velk build/windows/bin/velk.exe

With --wine the Windows stand-in runs under Wine in that prefix.
"""

import argparse
import concurrent.futures
import os
import shutil
import statistics
import subprocess
import tempfile
import time

WINDOW_MS = 500
LIMIT_S = 30
WINE = "/usr/lib/wine/wine64"


def journal_times(path):
    """The wall-clock times (ns) of the listener's start and of its info file."""
    steps = {}
    with open(path) as file:
        for line in file:
            parts = line.split()
            if len(parts) >= 4:
                steps.setdefault(parts[3], int(parts[0]))
    return steps.get("started"), steps.get("session-info-written")


def one_run(args, index):
    home = tempfile.mkdtemp(prefix="listener-start-")
    journal = os.path.join(home, "journal")
    env = {k: v for k, v in os.environ.items() if k not in ("VELK_FAULT", "VELK_SESSION_ID")}
    as_tool = (lambda path: "Z:" + path.replace("/", "\\")) if args.wine else (lambda path: path)
    env.update(HOME=as_tool(home), USERPROFILE=as_tool(home),
               HBX_HOME=as_tool(os.path.join(home, ".hbx")), VELK_JOURNAL=as_tool(journal))
    command = [args.velk, "poll", f"agent{index}", "listen", "--setup", "--pulse-interval", "10"]
    if args.wine:
        env.update(WINEPREFIX=os.path.realpath(args.wine), WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=")
        command = [WINE, *command]
    spawned = time.time_ns()
    listener = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # The journal's line follows the info file itself.
        deadline = time.monotonic() + LIMIT_S
        started = written = None
        while written is None and time.monotonic() < deadline:
            time.sleep(0.002)
            if os.path.exists(journal):
                started, written = journal_times(journal)
    finally:
        listener.kill()
        listener.wait()
        shutil.rmtree(home, ignore_errors=True)
    if started is None or written is None:
        return None
    return (started - spawned) / 1e6, (written - started) / 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--velk", default="build/default/bin/velk")
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--jobs", type=int, default=8, help="listeners started at once")
    parser.add_argument("--busy", action="store_true")
    parser.add_argument("--wine", default=None)
    args = parser.parse_args()
    busy = None
    if args.busy:
        busy = subprocess.Popen(["stress-ng", "--cpu", str(os.cpu_count()), "--quiet"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            runs = list(pool.map(lambda i: one_run(args, i), range(args.runs)))
    finally:
        if busy:
            busy.terminate()
            busy.wait(30)
    timed = [r for r in runs if r]
    print(f"listener start, {len(timed)} of {args.runs} runs timed, {args.jobs} at once"
          f"{', every core busy' if busy else ''}")
    print(f"{'part':<8}{'median ms':>11}{'p95 ms':>9}{'max ms':>9}")
    for name, samples in (("start", [r[0] for r in timed]), ("set-up", [r[1] for r in timed]),
                          ("total", [r[0] + r[1] for r in timed])):
        samples.sort()
        p95 = samples[min(len(samples) - 1, len(samples) * 95 // 100)]
        print(f"{name:<8}{statistics.median(samples):>11.1f}{p95:>9.1f}{samples[-1]:>9.1f}")
    late = sum(1 for r in timed if r[0] + r[1] > WINDOW_MS)
    print(f"past {WINDOW_MS} ms: {late} of {len(timed)}")


if __name__ == "__main__":
    main()
