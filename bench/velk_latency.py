"""Latency of the stand-in velk tool, as the race check meets it.

Two figures, each over 50 runs with a fresh listener (pulse interval 10 ms) in a fresh sandbox:
  send -> line   from `velk send` returning to the body's line appearing on the listener's output
  stop -> exit   from starting `velk stop` to the listener's exit

Usage: python3 bench/velk_latency.py [path/to/velk]   (default: the environment variable VELK)
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

RUNS = 50
PULSE_MS = 10
LIMIT = 10.0


def environment(home):
    env = dict(os.environ)
    for name in ("VELK_FAULT", "VELK_SESSION_ID"):
        env.pop(name, None)
    env.update(HOME=str(home), USERPROFILE=str(home), HBX_HOME=str(home / ".hbx"))
    return env


def wait_for_file(path):
    deadline = time.monotonic() + LIMIT
    while not path.exists():
        if time.monotonic() >= deadline:
            raise RuntimeError(f"{path} did not appear")
        time.sleep(0.001)
    json.loads(path.read_bytes())


def one_run(velk, index):
    """Returns (send-to-line seconds, stop-to-exit seconds) for one fresh listener."""
    home = Path(tempfile.mkdtemp(prefix="velk-bench-"))
    env = environment(home)
    agent = f"bench{index}"
    listener = subprocess.Popen(
        [velk, "poll", agent, "listen", "--setup", "--pulse-interval", str(PULSE_MS)],
        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    try:
        line_seen = threading.Event()
        seen_at = []

        def read():
            for _ in iter(listener.stdout.readline, b""):
                if not seen_at:
                    seen_at.append(time.perf_counter())
                    line_seen.set()

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        wait_for_file(home / ".hbx" / "velkery" / agent / "info.json")

        subprocess.run([velk, "send", agent, "bench"], input=b"BENCH_TOKEN\n",
                       capture_output=True, env=env, check=True, timeout=LIMIT)
        sent_at = time.perf_counter()
        if not line_seen.wait(LIMIT):
            raise RuntimeError("the message never reached the listener")

        stop_at = time.perf_counter()
        subprocess.run([velk, "stop", agent], stdin=subprocess.DEVNULL, capture_output=True,
                       env=env, check=True, timeout=LIMIT)
        listener.wait(LIMIT)
        exit_at = time.perf_counter()
        reader.join(LIMIT)
        return max(0.0, seen_at[0] - sent_at), exit_at - stop_at
    finally:
        if listener.poll() is None:
            listener.kill()
        listener.wait()
        listener.stdout.close()
        shutil.rmtree(home, ignore_errors=True)


def main():
    velk = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("VELK")
    if not velk:
        sys.exit("usage: velk_latency.py <path to velk>  (or set VELK)")
    runs = [one_run(velk, i) for i in range(RUNS)]
    print(f"velk latency, {RUNS} runs, pulse interval {PULSE_MS} ms")
    print(f"{'path':<14}{'median ms':>12}{'max ms':>12}")
    for name, samples in (("send -> line", [r[0] for r in runs]),
                          ("stop -> exit", [r[1] for r in runs])):
        milliseconds = [s * 1000 for s in samples]
        print(f"{name:<14}{statistics.median(milliseconds):>12.1f}{max(milliseconds):>12.1f}")


if __name__ == "__main__":
    main()
