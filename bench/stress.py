#!/usr/bin/env python3
"""Stress of the race check against the stand-in velk: many runs, idle and under full load, and
each fault mode of the stand-in many times, with what every run leaves behind checked.

    bench/stress.py [--check build/default/bin/stream_hook_race] [--velk build/default/bin/velk]
                    [--runs 200] [--fault-runs 20] [--jobs 4]
    bench/stress.py --wine build/windows/wine-prefix --check build/windows/bin/stream_hook_race.exe

With --wine the Windows executables run under Wine in that prefix, one at a time: a run's
leftovers are the sandbox homes that appeared in the prefix's temporary directories and the
velk.exe processes of the prefix still alive a second after the check's exit (descriptors are
not sampled).

The correct tool must pass every run: half of them on an idle machine, half with one busy-loop
process per logical processor (started and stopped here). Each fault mode must give its own
verdict every time. After every run:
  - its own TMPDIR is empty (no sandbox home left);
  - within a second of the check's exit no stand-in process of the run is alive;
  - no stand-in process the check started held a descriptor beyond its three standard streams
    that is a pipe, a socket or an anonymous inode, or that points into the sandbox home outside
    the stand-in's own state home (the stand-in opens its state files there itself).
The descriptors are sampled every few milliseconds while the check runs. Every run keeps the
stand-in's journal (VELK_JOURNAL): for a run with the wrong verdict, the problem report shows it,
each line's time in milliseconds after the listener's start, so that a message delivered on
neither path shows whether a process stored, claimed or printed it, and when.

Two more measurements stand on their own, each instead of the rows above:

    bench/stress.py --kill-hook-check 500    # hook-check killed at a random moment, 500 runs
    bench/stress.py --early-signal 300       # the check signalled 2-9 ms after its start

--kill-hook-check drives the stand-in alone: a listener (pulsing every 10 ms in half the runs,
every second in the other half), ten messages sent, a hook-check killed (SIGKILL) 0-4 ms after
it was started, one more hook-check, stop. Every message must show exactly once over the
listener's output, the killed hook-check's output and the last hook-check's output, and nothing
may stay in the mailbox. --early-signal sends SIGINT, SIGTERM and SIGHUP in turn to the check
2-9 ms after its start; it must end by that signal with its TMPDIR empty and no stand-in alive.

Exit status 0 when every run met its expectation, 1 otherwise.
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from e2e_support import processes_of, windows_programs_in  # noqa: E402

HARNESS_VARIABLES = (
    "HARNESS_BOOTSTRAP", "HARNESS_NOCAPTURE", "HARNESS_SHUFFLE", "HARNESS_SHUFFLE_SEED",
    "HARNESS_TEST_THREADS", "HARNESS_TEST_TIME_UNIT", "HARNESS_TEST_TIME_INTEGRATION",
    "HARNESS_TEST_TIME_DOCTEST", "HARNESS_MIN_STACK", "HARNESS_BACKTRACE", "VELK_FAULT",
)

PASS = None  # the expectation of a mode under which the check must pass
NOT_FOUND = 'Os { code: 2, kind: NotFound, message: "No such file or directory" }'

# Each fault mode and a text its verdict must hold; PASS for modes the check must tolerate.
EXPECTED = (
    ("duplicate", "stream_count=1 hook_count=1 (expected total=1)"),
    ("drop", "stream_count=0 hook_count=0 (expected total=1)"),
    ("stream-twice", "stream_count=2 hook_count=0 (expected total=1)"),
    ("crlf", PASS),
    ("invalid-utf8", "stream_count=0 hook_count=0 (expected total=1)"),
    ("no-info", f"info.json missing: {NOT_FOUND}"),
    ("session-number", "\nsession_id field missing\n"),
    ("send-fails", "send must exit 0; stderr: velk: send failed: injected fault send-fails\n"),
    ("ignore-stop", PASS),
    ("flood", PASS),
)

PASSED_LINE = "\ntest result: ok. 1 passed; 0 failed;"
FAILED_LINE = "\ntest result: FAILED. 0 passed; 1 failed;"
SAMPLE_SECONDS = 0.003
GONE_WITHIN_SECONDS = 1.0
RUN_TIMEOUT_SECONDS = 120


WINE = "/usr/lib/wine/wine64" if os.path.exists("/usr/lib/wine/wine64") else "wine64"


class Wine:
    """Where the Windows executables run, and what they leave there."""

    def __init__(self, prefix):
        self.prefix = os.path.realpath(prefix)

    def env(self, env):
        env.update({"WINEPREFIX": self.prefix, "WINEDEBUG": "-all",
                    "WINEDLLOVERRIDES": "mscoree,mshtml="})
        return env

    def sandbox_homes(self):
        found = set()
        for root, _, _ in os.walk(os.path.join(self.prefix, "drive_c", "users")):
            if os.path.basename(root) == "Temp":
                found.update(os.path.join(root, e) for e in os.listdir(root)
                             if e.startswith("stream_hook_race"))
        return found

    def stand_ins(self):
        return [pid for pid, _ in windows_programs_in(self.prefix, ("velk.exe",))]


def run_under_wine(wine, check, fault, expectation):
    outcome = Outcome()
    before = wine.sandbox_homes()
    env = wine.env(clean_environment(tempfile.gettempdir(), fault))
    journal = Journal(lambda path: "Z:" + path.replace("/", "\\"))
    env["VELK_JOURNAL"] = journal.for_tool
    started = time.monotonic()
    try:
        completed = subprocess.run([WINE, check], env=env, stdin=subprocess.DEVNULL,
                                   capture_output=True, timeout=RUN_TIMEOUT_SECONDS)
        status, out, err = completed.returncode, completed.stdout, completed.stderr
    except subprocess.TimeoutExpired as expired:
        status, out, err = None, expired.stdout or b"", expired.stderr or b""
    outcome.seconds = time.monotonic() - started
    outcome.journal = journal.take()
    # The stand-in writes its standard error in text mode there, and the system's sentence for a
    # missing file is its own.
    text = out.decode("utf-8", "replace").replace("\r\n", "\n")
    if expectation is not PASS and NOT_FOUND in expectation:
        expectation = expectation.split(NOT_FOUND)[0] + "Os { code: 2, kind: NotFound"
    judge_verdict(outcome, status, text, err.decode("utf-8", "replace"), expectation)
    deadline = time.monotonic() + GONE_WITHIN_SECONDS
    while wine.stand_ins() and time.monotonic() < deadline:
        time.sleep(0.01)
    outcome.survivors = wine.stand_ins()
    for pid in outcome.survivors:
        os.kill(pid, 9)
    left = wine.sandbox_homes() - before
    outcome.left_behind = sorted(left)
    for home in left:
        shutil.rmtree(home, True)
    return outcome


class Journal:
    """A file for the stand-in's journal of one run; `take` reads it and removes it."""

    def __init__(self, as_tool_path=lambda path: path):
        descriptor, self.path = tempfile.mkstemp(prefix="stress-journal-")
        os.close(descriptor)
        self.for_tool = as_tool_path(self.path)

    def take(self):
        try:
            with open(self.path, "rb") as file:
                lines = file.read().decode("utf-8", "replace").splitlines()
        finally:
            os.unlink(self.path)
        return lines


def journal_text(lines):
    """The journal with each line's time in milliseconds after its first line's."""
    timed = []
    for line in lines:
        stamp, _, rest = line.partition(" ")
        timed.append((int(stamp) if stamp.isdigit() else 0, rest))
    timed.sort()
    start = timed[0][0] if timed else 0
    return "".join(f"  {(stamp - start) / 1e6:9.1f} ms  {rest}\n" for stamp, rest in timed)


def clean_environment(tmpdir, fault):
    env = {k: v for k, v in os.environ.items() if k not in HARNESS_VARIABLES}
    env["TMPDIR"] = tmpdir
    if fault:
        env["VELK_FAULT"] = fault
    return env


def children_of(pid):
    found = []
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/children") as f:
                found.extend(int(child) for child in f.read().split())
        except OSError:
            continue
    return found


def exe_of(pid):
    try:
        return os.path.realpath(f"/proc/{pid}/exe")
    except OSError:
        return None


def stray_descriptors(pid, tmpdir):
    """Descriptors >= 3 of `pid` that the check must not have handed over."""
    stray = []
    try:
        fds = os.listdir(f"/proc/{pid}/fd")
    except OSError:
        return stray
    for fd in fds:
        if int(fd) < 3:
            continue
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if target.startswith(("pipe:", "socket:", "anon_inode:")):
            stray.append(f"{fd} -> {target}")
        elif target.startswith(tmpdir + os.sep) and f"{os.sep}.hbx" not in target[len(tmpdir):]:
            stray.append(f"{fd} -> {target}")
    return stray


class Outcome:
    def __init__(self):
        self.verdict_ok = False
        self.left_behind = []
        self.survivors = []
        self.leaks = set()
        self.stand_ins_seen = 0
        self.seconds = 0.0
        self.detail = ""
        self.journal = []

    @property
    def ok(self):
        return self.verdict_ok and not self.left_behind and not self.survivors and not self.leaks


def judge_verdict(outcome, status, out, err, expectation):
    if expectation is PASS:
        outcome.verdict_ok = status == 0 and PASSED_LINE in out and err == ""
    else:
        outcome.verdict_ok = (status == 101 and FAILED_LINE in out and expectation in out
                              and err == "")
    if not outcome.verdict_ok:
        outcome.detail = f"status {status}\n--- stdout ---\n{out}\n--- stderr ---\n{err}"


def run_once(check, stand_in, fault, expectation):
    outcome = Outcome()
    tmpdir = tempfile.mkdtemp(prefix="stress-tmp-")
    streams = tempfile.mkdtemp(prefix="stress-out-")
    journal = Journal()
    try:
        with open(os.path.join(streams, "out"), "w+b") as out, \
                open(os.path.join(streams, "err"), "w+b") as err:
            started = time.monotonic()
            check_process = subprocess.Popen(
                [check], env={**clean_environment(tmpdir, fault), "VELK_JOURNAL": journal.path},
                stdin=subprocess.DEVNULL,
                stdout=out, stderr=err)
            watched = set()
            while check_process.poll() is None:
                if time.monotonic() - started > RUN_TIMEOUT_SECONDS:
                    check_process.kill()
                    check_process.wait()
                    break
                for child in children_of(check_process.pid):
                    if exe_of(child) != stand_in:
                        continue  # not yet past its exec
                    watched.add(child)
                    outcome.leaks.update(stray_descriptors(child, tmpdir))
                time.sleep(SAMPLE_SECONDS)
            outcome.seconds = time.monotonic() - started
            outcome.stand_ins_seen = len(watched)
            outcome.journal = journal.take()
            out.seek(0)
            err.seek(0)
            judge_verdict(outcome, check_process.returncode,
                          out.read().decode("utf-8", "replace"),
                          err.read().decode("utf-8", "replace"), expectation)
        outcome.left_behind = sorted(os.listdir(tmpdir))
        deadline = time.monotonic() + GONE_WITHIN_SECONDS
        while processes_of(stand_in, tmpdir) and time.monotonic() < deadline:
            time.sleep(0.01)
        outcome.survivors = processes_of(stand_in, tmpdir)
        # A stand-in that ended late must not have put anything back.
        outcome.left_behind = sorted(set(outcome.left_behind) | set(os.listdir(tmpdir)))
    finally:
        shutil.rmtree(tmpdir, True)
        shutil.rmtree(streams, True)
    return outcome


class Load:
    """One busy-loop process per logical processor, for as long as the block lasts."""

    def __enter__(self):
        self.processes = [
            subprocess.Popen([sys.executable, "-c", "while True: pass"],
                             stdin=subprocess.DEVNULL)
            for _ in range(os.cpu_count() or 1)
        ]
        return self

    def __exit__(self, *exc):
        for process in self.processes:
            process.kill()
        for process in self.processes:
            process.wait()


class Row:
    def __init__(self, name, expectation):
        self.name = name
        self.expectation = "pass" if expectation is PASS else "fail"
        self.outcomes = []

    def figures(self):
        runs = len(self.outcomes)
        times = sorted(o.seconds for o in self.outcomes) or [0.0]
        return (self.name, self.expectation, runs,
                sum(o.ok for o in self.outcomes),
                sum(not o.verdict_ok for o in self.outcomes),
                sum(bool(o.left_behind) for o in self.outcomes),
                sum(bool(o.survivors) for o in self.outcomes),
                sum(bool(o.leaks) for o in self.outcomes),
                sum(o.stand_ins_seen for o in self.outcomes),
                times[len(times) // 2], times[-1])


def run_row(row, check, stand_in, fault, expectation, runs, jobs, wine=None, deadline=None):
    """Past `deadline` (monotonic seconds) no further run starts."""
    if wine:
        jobs = 1  # leftovers in the shared prefix are told apart only one run at a time

    def one_run():
        if deadline is not None and time.monotonic() >= deadline:
            return None
        if wine:
            return run_under_wine(wine, check, fault, expectation)
        return run_once(check, stand_in, fault, expectation)

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(one_run) for _ in range(runs)]
        for future in futures:
            if (outcome := future.result()) is not None:
                row.outcomes.append(outcome)
    report_problems(row)


def report_problems(row):
    for index, o in enumerate(row.outcomes):
        if o.ok:
            continue
        print(f"[{row.name} run {index + 1}] problem:", file=sys.stderr)
        if not o.verdict_ok:
            print(o.detail, file=sys.stderr)
            print(f"--- the stand-in's journal ---\n{journal_text(o.journal)}", file=sys.stderr)
        if o.left_behind:
            print(f"  left in TMPDIR: {o.left_behind}", file=sys.stderr)
        if o.survivors:
            print(f"  stand-ins alive after {GONE_WITHIN_SECONDS}s: {o.survivors}",
                  file=sys.stderr)
        for leak in sorted(o.leaks):
            print(f"  stray descriptor: {leak}", file=sys.stderr)
    print(f"{row.name}: {sum(o.ok for o in row.outcomes)} of {len(row.outcomes)} as expected",
          file=sys.stderr, flush=True)


def print_table(rows):
    header = ("mode", "expect", "runs", "as expected", "wrong verdict", "left files",
              "live stand-ins", "fd leaks", "stand-ins watched", "median s", "max s")
    lines = [header] + [r.figures() for r in rows]
    cells = [[f"{v:.3f}" if isinstance(v, float) else str(v) for v in line] for line in lines]
    widths = [max(len(c[i]) for c in cells) for i in range(len(header))]
    for c in cells:
        print("  ".join(v.rjust(w) if i else v.ljust(w) for i, (v, w) in enumerate(zip(c, widths))))


MESSAGES_PER_KILL_RUN = 10
KILL_WITHIN_SECONDS = 0.004
EVENT_LIMIT_SECONDS = 10


def wait_for(condition, limit=EVENT_LIMIT_SECONDS):
    deadline = time.monotonic() + limit
    while not condition():
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.002)
    return True


def hook_check_killed_once(stand_in, pulse_ms):
    """One run of --kill-hook-check: (problem or None, claims the killed hook-check left)."""
    home = tempfile.mkdtemp(prefix="stress-kill-")
    state = os.path.join(home, ".hbx")
    env = {k: v for k, v in os.environ.items() if k not in HARNESS_VARIABLES}
    env.update(HOME=home, USERPROFILE=home, HBX_HOME=state)
    agent_dir = os.path.join(state, "velkery", "agent")
    listener = subprocess.Popen(
        [stand_in, "poll", "agent", "listen", "--setup", "--pulse-interval", str(pulse_ms)],
        env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    streamed = []
    reader = threading.Thread(target=lambda: streamed.append(listener.stdout.read()))
    reader.start()
    try:
        info = os.path.join(agent_dir, "info.json")
        if not wait_for(lambda: os.path.exists(info)):
            return "the listener wrote no info.json", 0
        with open(info) as f:
            session = json.load(f)["session_id"]
        tokens = [f"KILL_TOKEN_{os.urandom(8).hex()}".encode() for _ in range(MESSAGES_PER_KILL_RUN)]
        for token in tokens:
            subprocess.run([stand_in, "send", "agent", "racesender"], input=token + b"\n", env=env,
                           capture_output=True, timeout=60, check=True)
        hook_env = dict(env, VELK_SESSION_ID=session)
        payload = b'{"session_id":"' + session.encode() + b'"}'
        killed = subprocess.Popen([stand_in, "hook-check"], env=hook_env, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        killed.stdin.write(payload)
        killed.stdin.close()
        time.sleep(random.uniform(0, KILL_WITHIN_SECONDS))
        killed.kill()
        killed_output = killed.stdout.read()
        killed.wait()
        left_claims = len(os.listdir(os.path.join(agent_dir, "claimed")))
        last = subprocess.run([stand_in, "hook-check"], input=payload, env=hook_env,
                              capture_output=True, timeout=60)
        subprocess.run([stand_in, "stop", "agent"], env=env, capture_output=True, timeout=60)
        listener.wait(60)
        reader.join(60)
        outputs = b"".join(streamed) + killed_output + last.stdout
        for token in tokens:
            if outputs.count(token) != 1:
                return f"{token.decode()} delivered {outputs.count(token)} times", left_claims
        for box in ("pending", "claimed"):
            if os.listdir(os.path.join(agent_dir, box)):
                return f"{box}/ still holds {os.listdir(os.path.join(agent_dir, box))}", left_claims
        return None, left_claims
    finally:
        listener.kill()
        listener.wait()
        reader.join(60)
        shutil.rmtree(home, True)


def kill_hook_check(stand_in, runs):
    problems = 0
    runs_with_left_claims = 0
    started = time.monotonic()
    for run in range(runs):
        problem, left = hook_check_killed_once(stand_in, 10 if run % 2 == 0 else 1000)
        runs_with_left_claims += left > 0
        if problem:
            problems += 1
            print(f"[kill run {run + 1}] {problem}", file=sys.stderr)
    print(f"hook-check killed at random: {runs} runs, {runs * MESSAGES_PER_KILL_RUN} messages, "
          f"{runs - problems} runs with every message delivered exactly once; "
          f"{runs_with_left_claims} runs in which the killed hook-check left a claim behind; "
          f"{time.monotonic() - started:.1f} s")
    return problems == 0


def early_signal(check, stand_in, runs):
    signals = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
    wrong_end = homes_left = tools_alive = 0
    for run in range(runs):
        number = signals[run % len(signals)]
        tmpdir = tempfile.mkdtemp(prefix="stress-early-")
        try:
            process = subprocess.Popen([check], env=clean_environment(tmpdir, None),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(random.uniform(0.002, 0.009))
            process.send_signal(number)
            status = process.wait(RUN_TIMEOUT_SECONDS)
            alive = processes_of(stand_in, tmpdir)
            left = os.listdir(tmpdir)
            problem = []
            if status != -number:
                wrong_end += 1
                problem.append(f"status {status}")
            if left:
                homes_left += 1
                problem.append(f"left {left}")
            if alive:
                tools_alive += 1
                problem.append(f"stand-ins alive {alive}")
                for pid in alive:
                    os.kill(pid, signal.SIGKILL)
            if problem:
                print(f"[early {number.name} run {run + 1}] {'; '.join(problem)}", file=sys.stderr)
        finally:
            shutil.rmtree(tmpdir, True)
    print(f"signal 2-9 ms after the start: {runs} runs; {wrong_end} not ended by the signal, "
          f"{homes_left} left a sandbox home, {tools_alive} left a live stand-in")
    return wrong_end == homes_left == tools_alive == 0


def row_deadline(args):
    return None if args.budget_seconds is None else time.monotonic() + args.budget_seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", default="build/default/bin/stream_hook_race")
    parser.add_argument("--velk", default=None, help="default: velk beside the check")
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--fault-runs", type=int, default=20)
    parser.add_argument("--jobs", type=int, default=4, help="fault-mode runs at once")
    parser.add_argument("--only", default=None, help="a regular expression on the row names")
    parser.add_argument("--wine", default=None, help="run the Windows build in this Wine prefix")
    parser.add_argument("--budget-seconds", type=float, default=None,
                        help="start no run of a row later than this after the row began")
    parser.add_argument("--kill-hook-check", type=int, default=None, metavar="RUNS",
                        help="only: hook-check killed at random moments")
    parser.add_argument("--early-signal", type=int, default=None, metavar="RUNS",
                        help="only: the check signalled 2-9 ms after its start")
    args = parser.parse_args()
    wine = Wine(args.wine) if args.wine else None
    check = os.path.realpath(args.check)
    stand_in = os.path.realpath(args.velk or os.path.join(os.path.dirname(check), "velk"))
    if args.kill_hook_check is not None:
        sys.exit(0 if kill_hook_check(stand_in, args.kill_hook_check) else 1)
    if args.early_signal is not None:
        sys.exit(0 if early_signal(check, stand_in, args.early_signal) else 1)
    wanted = re.compile(args.only) if args.only else None

    rows = []
    idle, loaded = args.runs - args.runs // 2, args.runs // 2
    if not wanted or wanted.search("correct, idle"):
        rows.append(Row("correct, idle", PASS))
        run_row(rows[-1], check, stand_in, None, PASS, idle, 1, wine, row_deadline(args))
    if not wanted or wanted.search("correct, all cores busy"):
        rows.append(Row("correct, all cores busy", PASS))
        with Load():
            run_row(rows[-1], check, stand_in, None, PASS, loaded, 1, wine, row_deadline(args))
    for fault, expectation in EXPECTED:
        if wanted and not wanted.search(fault):
            continue
        rows.append(Row(fault, expectation))
        run_row(rows[-1], check, stand_in, fault, expectation, args.fault_runs, args.jobs, wine)

    print_table(rows)
    sys.exit(0 if all(o.ok for r in rows for o in r.outcomes) else 1)


if __name__ == "__main__":
    main()
