#!/usr/bin/env python3
"""How well the sweep finds a race that the check cannot see, measured against the stand-in velk.

    bench/sweep_proof.py [--bin build/default/bin] [--sweeps 20] [--checks 200] [--jobs 4]
                         [--fault-trials 25] [--busy] [racy] [check] [correct] [faults]
    bench/sweep_proof.py --wine build/windows/wine-prefix --bin build/windows/bin ...

With --wine the Windows executables run under Wine in that prefix.

Each part (all four when none is named) prints its figure:
  racy     the sweep at its default settings against the fault racy-claim, --sweeps times:
           how many runs failed (the goal: at least 19 of 20)
  check    the check (hook-check 50 ms after the send) against racy-claim, --checks times,
           --jobs at once: how many runs passed (the goal: at least 95%)
  correct  the sweep against the correct stand-in, --sweeps times: how many passed (the goal:
           every one); with --busy, while `stress-ng --cpu N` keeps all N processors busy
  faults   every other fault mode, the sweep (with --fault-trials runs per delay) beside the
           check: the same exit status, and every failing delay fails with the check's message

Sweeps run one after another, since each runs its delays in parallel already. Every run has a
TMPDIR of its own, removed afterwards. Exit status 0 when every figure met its goal.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

FAULTS = ("duplicate", "drop", "stream-twice", "crlf", "invalid-utf8", "no-info",
          "session-number", "send-fails", "ignore-stop", "flood")
CLEARED = ("VELK_FAULT", "RACE_SWEEP_DELAYS_MS", "RACE_SWEEP_TRIALS", "HARNESS_TEST_THREADS")


WINE = "/usr/lib/wine/wine64"
# Set by --wine: the prefix the Windows executables run in.
WINE_PREFIX = None


def run(program, fault=None, trials=None):
    env = {k: v for k, v in os.environ.items() if k not in CLEARED}
    command = [program]
    if WINE_PREFIX:
        env.update({"WINEPREFIX": WINE_PREFIX, "WINEDEBUG": "-all",
                    "WINEDLLOVERRIDES": "mscoree,mshtml="})
        command = [WINE, program]
    if fault:
        env["VELK_FAULT"] = fault
    if trials:
        env["RACE_SWEEP_TRIALS"] = str(trials)
    tmpdir = tempfile.mkdtemp(prefix="sweep-proof-")
    env["TMPDIR"] = tmpdir
    try:
        done = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=3600)
        return done.returncode, done.stdout.decode("utf-8", "replace"), \
            done.stderr.decode("utf-8", "replace")
    finally:
        shutil.rmtree(tmpdir, ignore_errors=True)


def panic_messages(out):
    """The failure message of every panic in a pretty report, the token and paths normalised."""
    found = re.findall(r"panicked at [^\n]+:\d+:\d+:\n(.*?)\nnote: run with", out, re.S)
    return {re.sub(r"RACE_TOKEN_body_\d+_\d+", "{token}", message) for message in found}


def figure(name, count, total, goal):
    met = goal(count, total)
    print(f"{name}: {count} of {total} {'(goal met)' if met else '(GOAL MISSED)'}", flush=True)
    return met


def racy(args, sweep):
    failed = 0
    for index in range(args.sweeps):
        status, _, err = run(sweep, "racy-claim")
        failed += status == 101
        rows = err.partition("delay  runs")[2].splitlines()[1:]
        twice = sum(int(row.split()[5]) for row in rows)
        print(f"  sweep {index + 1}: status {status}, runs delivered twice: {twice}", flush=True)
    return figure("sweeps failing against racy-claim", failed, args.sweeps,
                  lambda n, t: n >= t - t // 20)


def check_runs(args, check):
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        statuses = list(pool.map(lambda _: run(check, "racy-claim")[0], range(args.checks)))
    return figure("checks passing against racy-claim", statuses.count(0), args.checks,
                  lambda n, t: n * 100 >= 95 * t)


def correct(args, sweep):
    busy = None
    if args.busy:
        if shutil.which("stress-ng") is None:
            sys.exit("stress-ng is missing: it is BENCH_PACKAGES in scripts/packages.sh")
        busy = subprocess.Popen(["stress-ng", "--cpu", str(os.cpu_count()), "--quiet"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        passed = 0
        for index in range(args.sweeps):
            status, _, err = run(sweep)
            passed += status == 0
            print(f"  sweep {index + 1}: status {status}", flush=True)
            if status != 0:
                print(err, flush=True)
    finally:
        if busy:
            busy.terminate()
            busy.wait(30)
    label = "sweeps passing against the correct stand-in" + (", every core busy" if busy else "")
    return figure(label, passed, args.sweeps, lambda n, t: n == t)


def faults(args, check, sweep):
    alike = 0
    for fault in FAULTS:
        check_status, check_out, _ = run(check, fault)
        sweep_status, sweep_out, _ = run(sweep, fault, args.fault_trials)
        expected = panic_messages(check_out)
        same = check_status == sweep_status and panic_messages(sweep_out) == expected
        alike += same
        print(f"  {fault}: check {check_status}, sweep {sweep_status},"
              f" {'same verdict' if same else 'DIFFERENT VERDICT'}", flush=True)
    return figure("fault modes with the check's verdict", alike, len(FAULTS), lambda n, t: n == t)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default="build/default/bin")
    parser.add_argument("--sweeps", type=int, default=20)
    parser.add_argument("--checks", type=int, default=200)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--fault-trials", type=int, default=25)
    parser.add_argument("--busy", action="store_true")
    parser.add_argument("--wine", default=None, help="run the Windows build in this Wine prefix")
    parser.add_argument("parts", nargs="*", choices=["racy", "check", "correct", "faults", []])
    args = parser.parse_args()
    parts = args.parts or ["racy", "check", "correct", "faults"]
    global WINE_PREFIX
    WINE_PREFIX = os.path.realpath(args.wine) if args.wine else None
    extension = ".exe" if args.wine else ""
    check = os.path.join(args.bin, "stream_hook_race" + extension)
    sweep = os.path.join(args.bin, "stream_hook_race_sweep" + extension)
    met = []
    if "racy" in parts:
        met.append(racy(args, sweep))
    if "check" in parts:
        met.append(check_runs(args, check))
    if "correct" in parts:
        met.append(correct(args, sweep))
    if "faults" in parts:
        met.append(faults(args, check, sweep))
    sys.exit(0 if all(met) else 1)


if __name__ == "__main__":
    main()
