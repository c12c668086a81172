"""End-to-end tests of the stand-in velk tool, run as real processes.

Each test makes its own sandbox home and state home and kills every process it started. Waits
are on events (a line on the listener's output, a file appearing, a process ending), each with a
generous limit; the only fixed sleep is the 50 ms gap between send and hook-check that the race
check itself uses.
"""

import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import unittest
from pathlib import Path

VELK = os.environ.get("VELK", "")

USAGE_LINE = (
    b"usage: velk poll <agent> listen [--setup] [--pulse-interval <ms>] | velk send <agent> "
    b"<sender> | velk hook-check | velk stop <agent>\n"
)
SEND_FAILS_LINE = b"velk: send failed: injected fault send-fails\n"
FLOOD_BYTES = 1024 * 1024

# Limits for waiting on events; generous, for a loaded machine.
EVENT_LIMIT = 10.0
# The listener must end within 200 ms of stop; this is the bound asserted here, with slack for a
# loaded machine. The benchmark bench/velk_latency.py reports the real figure.
STOP_LIMIT = 2.0
PROCESS_LIMIT = 30.0


def wait_until(condition, limit=EVENT_LIMIT):
    """Polls `condition` until it holds; returns whether it did within `limit` seconds."""
    deadline = time.monotonic() + limit
    while not condition():
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.005)
    return True


class Listener:
    """A running `velk poll <agent> listen`, its output read line by line on a thread."""

    def __init__(self, agent, pulse_ms, env):
        self.process = subprocess.Popen(
            [VELK, "poll", agent, "listen", "--setup", "--pulse-interval", str(pulse_ms)],
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            env=env,
        )
        self._lines = []
        self._ended = False
        self._changed = threading.Condition()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self._error_reader = threading.Thread(target=self.process.stderr.read, daemon=True)
        self._error_reader.start()

    def _read(self):
        for line in iter(self.process.stdout.readline, b""):
            with self._changed:
                self._lines.append(line)
                self._changed.notify_all()
        with self._changed:
            self._ended = True
            self._changed.notify_all()

    def wait_for_line(self, line, limit=EVENT_LIMIT):
        """Waits until `line` (with its line ending) has been printed; returns whether it was."""
        with self._changed:
            return self._changed.wait_for(lambda: line in self._lines or self._ended, limit) and (
                line in self._lines
            )

    def has_printed(self, data):
        with self._changed:
            return data in b"".join(self._lines)

    def wait_exit(self, limit=STOP_LIMIT):
        """The exit code, or None when the listener still runs after `limit` seconds."""
        try:
            return self.process.wait(limit)
        except subprocess.TimeoutExpired:
            return None

    def output(self):
        """Everything printed; the listener must have ended."""
        self._reader.join(EVENT_LIMIT)
        with self._changed:
            return b"".join(self._lines)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self._reader.join(EVENT_LIMIT)
        self._error_reader.join(EVENT_LIMIT)
        self.process.stdout.close()
        self.process.stderr.close()


class Sandbox:
    """A throw-away home with its state home, and the tool's commands run inside it."""

    def __init__(self, fault=None, variables=None):
        self.home = Path(tempfile.mkdtemp(prefix="velk-e2e-"))
        self.state_home = self.home / ".hbx"
        self.fault = fault
        self.variables = variables or {}
        self._listeners = []

    def env(self, **extra):
        env = dict(os.environ)
        for name in ("VELK_FAULT", "VELK_SESSION_ID"):
            env.pop(name, None)
        env.update(HOME=str(self.home), USERPROFILE=str(self.home), HBX_HOME=str(self.state_home))
        if self.fault is not None:
            env["VELK_FAULT"] = self.fault
        env.update(self.variables)
        env.update(extra)
        return env

    def agent_dir(self, agent):
        return self.state_home / "velkery" / agent

    def run(self, *args, stdin=b"", env=None):
        return subprocess.run(
            [VELK, *args],
            input=stdin,
            capture_output=True,
            env=env if env is not None else self.env(),
            timeout=PROCESS_LIMIT,
        )

    def listen(self, agent, pulse_ms=10):
        listener = Listener(agent, pulse_ms, self.env())
        self._listeners.append(listener)
        return listener

    def send(self, agent, body):
        return self.run("send", agent, "racesender", stdin=body)

    def hook_check(self, session_id, payload=None):
        if payload is None:
            payload = b'{"session_id":"' + session_id.encode() + b'"}'
        return self.run("hook-check", stdin=payload, env=self.env(VELK_SESSION_ID=session_id))

    def stop(self, agent):
        return self.run("stop", agent)

    def wait_session_id(self, agent):
        info = self.agent_dir(agent) / "info.json"
        if not wait_until(info.exists):
            raise AssertionError(f"{info} did not appear")
        return json.loads(info.read_bytes())["session_id"]

    def close(self):
        for listener in self._listeners:
            listener.close()
        shutil.rmtree(self.home, ignore_errors=True)


class VelkTestCase(unittest.TestCase):
    def setUp(self):
        if not VELK:
            self.skipTest("VELK names no executable")

    def sandbox(self, fault=None, variables=None):
        sandbox = Sandbox(fault, variables)
        self.addCleanup(sandbox.close)
        return sandbox


def names_in(directory):
    return sorted(p.name for p in directory.iterdir()) if directory.exists() else []


class Race:
    """The race check's steps against one listener: listen, send one token, 50 ms later
    hook-check for the listener's session, wait until the token shows on either path, stop."""

    def __init__(self, sandbox, name="agent"):
        self.sandbox = sandbox
        self.agent = name
        self.token = b"RACE_TOKEN_" + name.encode() + b"_" + os.urandom(6).hex().encode()
        self.listener = sandbox.listen(name)
        agent_dir = sandbox.agent_dir(name)
        # Without info.json (fault no-info) the pending directory shows that set-up is done.
        wait_until(lambda: (agent_dir / "info.json").exists() or (agent_dir / "pending").exists())
        wait_until(lambda: (agent_dir / "info.json").exists(), 0.5)
        info_file = agent_dir / "info.json"
        self.info = info_file.read_bytes() if info_file.exists() else None
        session = json.loads(self.info).get("session_id") if self.info else None
        self.session = session if isinstance(session, str) else ""
        self.send = sandbox.send(name, self.token + b"\n")
        time.sleep(0.05)
        self.hook = sandbox.hook_check(self.session)
        wait_until(lambda: self.listener.has_printed(self.token) or self.token in self.hook.stdout,
                   2.0)
        self.stop = sandbox.stop(name)

    def finish(self):
        """Waits for the listener to end after stop; returns everything it printed."""
        exit_code = self.listener.wait_exit()
        if exit_code is None:
            raise AssertionError("the listener still runs after stop")
        return self.listener.output()

    def counts(self):
        return self.finish().count(self.token), self.hook.stdout.count(self.token)


JOURNAL_LINE = re.compile(r"^(\d+) (\d+-\d+) (listen|send|hook-check|stop) ([a-z-]+)(?: (\S+))?$")


class JournalTest(VelkTestCase):
    def journal_of(self, fault):
        """The journal of one race against a listener, as (command, event, detail) in time
        order, with the lines' process tags per command."""
        journal = Path(tempfile.mkdtemp(prefix="velk-journal-")) / "journal"
        self.addCleanup(shutil.rmtree, journal.parent, True)
        race = Race(self.sandbox(fault, {"VELK_JOURNAL": str(journal)}))
        race.finish()
        lines = journal.read_text().splitlines()
        matches = [JOURNAL_LINE.match(line) for line in lines]
        self.assertNotIn(None, matches, lines)
        tags = {}
        for match in matches:
            tags.setdefault(match.group(3), set()).add(match.group(2))
        events = [(m.group(3), m.group(4), m.group(5)) for m in
                  sorted(matches, key=lambda m: int(m.group(1)))]
        return events, tags

    def test_every_process_records_its_start_its_messages_and_its_end(self):
        events, tags = self.journal_of(None)
        self.assertEqual({command: len(found) for command, found in tags.items()},
                         {"listen": 1, "send": 1, "hook-check": 1, "stop": 1})
        stored = [detail for command, event, detail in events if event == "stored"]
        self.assertEqual(len(stored), 1)
        handed_over = [(command, event) for command, event, detail in events
                       if detail == stored[0] and event != "stored"]
        self.assertIn(handed_over, ([("listen", "claimed"), ("listen", "printed")],
                                    [("hook-check", "claimed"), ("hook-check", "printed")]))
        for command in tags:
            own = [(event, detail) for c, event, detail in events if c == command]
            self.assertEqual(own[0], ("started", None))
            self.assertEqual(own[-1], ("exits", "0"))
        self.assertLess(events.index(("listen", "session-info-written", None)),
                        events.index(("send", "started", None)))

    def test_the_racy_claim_records_its_reads(self):
        events, _ = self.journal_of("racy-claim")
        readers = [command for command, event, _ in events if event == "read"]
        self.assertIn(readers, (["listen"], ["hook-check"], ["listen", "hook-check"],
                                ["hook-check", "listen"]))


class CommandTest(VelkTestCase):
    def test_listener_publishes_a_fresh_session_at_once(self):
        sandbox = self.sandbox()
        started = time.monotonic()
        sandbox.listen("first")
        first = sandbox.wait_session_id("first")
        self.assertLess(time.monotonic() - started, STOP_LIMIT)
        sandbox.listen("second")
        second = sandbox.wait_session_id("second")
        for session in (first, second):
            self.assertIsInstance(session, str)
            self.assertRegex(session, r"^velk-[0-9a-f]{32}$")
        self.assertNotEqual(first, second)
        names = names_in(sandbox.agent_dir("first"))
        self.assertEqual([name for name in names if name.startswith(".tmp")], [])

    def test_sent_bodies_reach_the_listener_as_one_line_each_in_send_order(self):
        cases = [
            (b"plain body\n", b"plain body\n"),
            (b"no newline at the end", b"no newline at the end\n"),
            (b"windows ending\r\n", b"windows ending\n"),
            (b"only one newline is removed\n\n", b"only one newline is removed \n"),
            (b"inner\nline\rbreaks\n", b"inner line breaks\n"),
            (b"", b"\n"),
            ("caf\u00e9 \u2603\n".encode(), "caf\u00e9 \u2603\n".encode()),
            (b"x" * 100000 + b"\n", b"x" * 100000 + b"\n"),
        ]
        sandbox = self.sandbox()
        listener = sandbox.listen("agent")
        sandbox.wait_session_id("agent")
        for body, _ in cases:
            result = sandbox.send("agent", body)
            self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))
        self.assertTrue(listener.wait_for_line(cases[-1][1]))
        sandbox.stop("agent")
        self.assertEqual(listener.wait_exit(), 0)
        self.assertEqual(listener.output(), b"".join(line for _, line in cases))
        agent_dir = sandbox.agent_dir("agent")
        self.assertEqual(names_in(agent_dir / "pending") + names_in(agent_dir / "claimed"), [])

    def test_hook_check_finds_the_session_by_variable_or_by_input(self):
        # (variable, standard input, whether the message is handed over)
        cases = [
            ("{session}", b"not json at all", True),
            ("{session}", b"", True),
            ("", b'{"session_id":"{session}"}', True),
            (None, b'{"session_id":"{session}"}', True),
            (None, b' {"other":1, "session_id":"{session}"} \n', True),
            ("velk-unknown", b'{"session_id":"{session}"}', False),
            (None, b'{"session_id":"velk-unknown"}', False),
            (None, b'{"session_id":"{session}"', False),
            (None, b'{"session_id":42}', False),
            (None, b'["{session}"]', False),
            (None, b"\xff\xfe garbage", False),
            (None, b"", False),
        ]
        sandbox = self.sandbox()
        # A pulse far in the future leaves sent messages pending for hook-check.
        sandbox.listen("agent", pulse_ms=86400000)
        session = sandbox.wait_session_id("agent")
        for index, (variable, payload, delivered) in enumerate(cases):
            with self.subTest(variable=variable, payload=payload):
                body = b"message %d" % index
                self.assertEqual(sandbox.send("agent", body + b"\n").returncode, 0)
                env = sandbox.env()
                if variable is not None:
                    env["VELK_SESSION_ID"] = variable.replace("{session}", session)
                stdin = payload.replace(b"{session}", session.encode())
                result = sandbox.run("hook-check", stdin=stdin, env=env)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout, body + b"\n" if delivered else b"")
                if not delivered:
                    # Take it out of the way of the next case.
                    self.assertEqual(sandbox.hook_check(session).stdout, body + b"\n")
        self.assertEqual(sandbox.hook_check(session).stdout, b"")

    def test_hook_check_exits_0_whatever_happens(self):
        sandbox = self.sandbox()
        cases = [
            ("no state home at all", sandbox.env(VELK_SESSION_ID="velk-x"), b""),
            ("no session anywhere", sandbox.env(), b"{}"),
            ("unknown fault mode", sandbox.env(VELK_FAULT="no-such-fault"), b""),
            ("state home is a file", sandbox.env(HBX_HOME=str(sandbox.home / "file")), b"{}"),
        ]
        (sandbox.home / "file").write_bytes(b"x")
        for name, env, stdin in cases:
            with self.subTest(name):
                result = sandbox.run("hook-check", stdin=stdin, env=env)
                self.assertEqual((result.returncode, result.stdout), (0, b""))

    def test_stop_ends_the_listener_promptly_whatever_its_pulse(self):
        for pulse_ms in (10, 86400000):
            with self.subTest(pulse_ms=pulse_ms):
                sandbox = self.sandbox()
                listener = sandbox.listen("agent", pulse_ms)
                sandbox.wait_session_id("agent")
                started = time.monotonic()
                result = sandbox.stop("agent")
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))
                self.assertEqual(listener.wait_exit(), 0)
                self.assertLess(time.monotonic() - started, STOP_LIMIT)

    def test_stop_returns_once_the_listener_has_ended(self):
        sandbox = self.sandbox()
        listener = sandbox.listen("agent")
        sandbox.wait_session_id("agent")
        sandbox.stop("agent")
        # Asked without waiting, as the race check asks: the listener is already gone.
        self.assertEqual(listener.process.poll(), 0)

    def test_stop_delivers_what_is_still_pending(self):
        sandbox = self.sandbox()
        listener = sandbox.listen("agent", pulse_ms=86400000)
        sandbox.wait_session_id("agent")
        sandbox.send("agent", b"last words\n")
        sandbox.stop("agent")
        self.assertEqual(listener.wait_exit(), 0)
        self.assertEqual(listener.output(), b"last words\n")

    def test_a_new_listener_is_not_ended_by_an_old_stop(self):
        sandbox = self.sandbox()
        first = sandbox.listen("agent")
        sandbox.wait_session_id("agent")
        sandbox.stop("agent")
        self.assertEqual(first.wait_exit(), 0)
        second = sandbox.listen("agent")
        self.assertTrue(wait_until(lambda: not (sandbox.agent_dir("agent") / "stop").exists()))
        sandbox.send("agent", b"for the second\n")
        self.assertTrue(second.wait_for_line(b"for the second\n"))

    def test_listener_ends_when_its_state_disappears(self):
        for removed in ("velkery/agent", "."):
            with self.subTest(removed=removed):
                sandbox = self.sandbox()
                listener = sandbox.listen("agent")
                sandbox.wait_session_id("agent")
                shutil.rmtree(sandbox.state_home / removed)
                self.assertEqual(listener.wait_exit(EVENT_LIMIT), 1)
                self.assertFalse(sandbox.state_home.joinpath(removed).exists())

    def test_listener_ends_when_its_home_directory_disappears(self):
        # The state home lives elsewhere here, so only the home directory goes.
        sandbox = self.sandbox()
        home = Path(tempfile.mkdtemp(prefix="velk-home-"))
        self.addCleanup(shutil.rmtree, home, True)
        listener = Listener("agent", 10, {**sandbox.env(), "HOME": str(home),
                                          "USERPROFILE": str(home)})
        self.addCleanup(listener.close)
        sandbox.wait_session_id("agent")
        shutil.rmtree(home)
        self.assertEqual(listener.wait_exit(EVENT_LIMIT), 1)
        self.assertTrue(sandbox.agent_dir("agent").exists())

    def test_listener_ends_when_its_output_fails_and_keeps_the_message(self):
        sandbox = self.sandbox()
        process = subprocess.Popen(
            [VELK, "poll", "agent", "listen", "--pulse-interval", "10"],
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            env=sandbox.env(),
        )
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        process.stdout.close()
        sandbox.wait_session_id("agent")
        sandbox.send("agent", b"nobody reads this\n")
        self.assertTrue(wait_until(lambda: process.poll() is not None))
        # It may have ended before the message came, or failed to print it: either way the
        # message is kept, not lost.
        kept = [path.read_bytes() for box in ("pending", "claimed")
                for path in (sandbox.agent_dir("agent") / box).iterdir()]
        self.assertEqual(kept, [b"nobody reads this"])

    def test_listener_with_nothing_to_deliver_ends_when_nobody_reads_its_output(self):
        sandbox = self.sandbox()
        process = subprocess.Popen(
            [VELK, "poll", "agent", "listen", "--pulse-interval", "10"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            env=sandbox.env())
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        sandbox.wait_session_id("agent")
        process.stdout.close()
        self.assertEqual(process.wait(EVENT_LIMIT), 1)
        self.assertEqual(process.stderr.read(),
                         b"velk: nobody reads standard output; the listener ends\n")
        process.stderr.close()

    def test_state_home_is_created_when_missing(self):
        sandbox = self.sandbox()
        self.assertFalse(sandbox.state_home.exists())
        sandbox.listen("agent")
        sandbox.wait_session_id("agent")
        self.assertTrue(sandbox.agent_dir("agent").is_dir())

    def test_commands_for_an_unknown_agent_fail_with_a_message(self):
        sandbox = self.sandbox()
        for args, stdin in ((("send", "ghost", "me"), b"hello\n"), (("stop", "ghost"), b"")):
            with self.subTest(args=args):
                result = sandbox.run(*args, stdin=stdin)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.count(b"\n"), 1)
                self.assertTrue(result.stderr.startswith(b"velk: "))
                self.assertIn(b"'ghost'", result.stderr)
                self.assertFalse(sandbox.agent_dir("ghost").exists())

    def test_bad_command_lines_exit_2_with_the_usage_line(self):
        cases = [
            [],
            ["frob"],
            ["poll"],
            ["poll", "agent"],
            ["poll", "agent", "watch"],
            ["poll", "agent", "listen", "--bogus"],
            ["poll", "agent", "listen", "--pulse-interval"],
            ["poll", "agent", "listen", "--pulse-interval", "0"],
            ["poll", "agent", "listen", "--pulse-interval", "-5"],
            ["poll", "agent", "listen", "--pulse-interval", "+5"],
            ["poll", "agent", "listen", "--pulse-interval", "10ms"],
            ["poll", "agent", "listen", "--pulse-interval", ""],
            ["poll", "agent", "listen", "--pulse-interval", "99999999999999999999"],
            ["poll", "agent", "listen", "--pulse-interval", "86400001"],
            ["poll", "agent", "listen", "--pulse-interval", "10", "--pulse-interval", "20"],
            ["poll", "agent", "listen", "--setup", "--setup"],
            ["poll", "", "listen"],
            ["poll", ".", "listen"],
            ["poll", "..", "listen"],
            ["poll", "a/b", "listen"],
            ["poll", "a\\b", "listen"],
            ["poll", "/abs", "listen"],
            ["send", "agent"],
            ["send", "agent", "me", "extra"],
            ["send", "../agent", "me"],
            ["stop"],
            ["stop", "agent", "extra"],
            ["stop", ".."],
            ["hook-check", "extra"],
            ["--help", "extra"],
        ]
        sandbox = self.sandbox()
        for args in cases:
            with self.subTest(args=args):
                result = sandbox.run(*args, stdin=b"body\n")
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                lines = result.stderr.splitlines(keepends=True)
                self.assertEqual(len(lines), 2)
                self.assertTrue(lines[0].startswith(b"velk: "))
                self.assertEqual(lines[1], USAGE_LINE)
                self.assertFalse(sandbox.state_home.exists())

    def test_help_prints_the_usage_line(self):
        result = self.sandbox().run("--help")
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, USAGE_LINE, b""))

    def test_an_unknown_fault_mode_is_refused(self):
        sandbox = self.sandbox(fault="duplicated")
        for args in (["poll", "agent", "listen"], ["send", "agent", "me"], ["stop", "agent"]):
            with self.subTest(args=args):
                result = sandbox.run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"'duplicated'", result.stderr)
                self.assertTrue(result.stderr.endswith(USAGE_LINE))
                self.assertFalse(sandbox.state_home.exists())


class ExactlyOnceTest(VelkTestCase):
    RACES = 200

    def race_once(self, index):
        """One race in its own sandbox; returns a description of a fault, or None."""
        sandbox = Sandbox()
        try:
            race = Race(sandbox, f"race{index}")
            if race.send.returncode != 0 or race.hook.returncode != 0:
                return f"race {index}: send {race.send.returncode}, hook-check {race.hook.returncode}"
            stream, hook = race.counts()
            if stream + hook != 1:
                return f"race {index}: stream {stream}, hook {hook}, hook output {race.hook.stdout!r}"
            return None
        except AssertionError as error:
            return f"race {index}: {error}"
        finally:
            sandbox.close()

    def test_listener_and_hook_check_deliver_each_message_exactly_once(self):
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            faults = [f for f in pool.map(self.race_once, range(self.RACES)) if f is not None]
        self.assertEqual(faults, [])

    def test_many_concurrent_claimers_deliver_each_message_exactly_once(self):
        sandbox = self.sandbox()
        # The listener claims only when it starts and when it stops, so all the messages are
        # still pending when hook-checks and the stopping listener go for them at once.
        listener = sandbox.listen("agent", pulse_ms=86400000)
        session = sandbox.wait_session_id("agent")
        bodies = [b"message-%03d" % i for i in range(300)]
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            sends = list(pool.map(lambda body: sandbox.send("agent", body + b"\n"), bodies))
            self.assertEqual([r.returncode for r in sends], [0] * len(bodies))
            hooks = [pool.submit(sandbox.hook_check, session) for _ in range(7)]
            sandbox.stop("agent")
            hooks = [future.result() for future in hooks]
        self.assertEqual(listener.wait_exit(), 0)
        delivered = listener.output() + b"".join(r.stdout for r in hooks)
        self.assertEqual(sorted(delivered.splitlines()), bodies)


def expect_counts(stream, hook):
    def check(test, race):
        test.assertEqual(race.counts(), (stream, hook))
    return check


def expect_crlf(test, race):
    output = race.finish()
    test.assertEqual(output, race.token + b"\r\n")
    test.assertEqual(race.hook.stdout, b"")


def expect_invalid_line_before_body(test, race):
    lines = race.finish().split(b"\n")
    test.assertEqual(lines[-1], b"")
    test.assertEqual(lines[1:-1], [race.token])
    test.assertRaises(UnicodeDecodeError, lines[0].decode, "utf-8")


def expect_no_info(test, race):
    test.assertIsNone(race.info)
    test.assertEqual(race.counts(), (1, 0))


def expect_numeric_session(test, race):
    test.assertIsInstance(json.loads(race.info)["session_id"], (int, float))


def expect_send_fails(test, race):
    test.assertEqual((race.send.returncode, race.send.stderr), (3, SEND_FAILS_LINE))
    test.assertEqual(race.counts(), (0, 0))


def expect_stop_ignored(test, race):
    # Messages sent after stop are still delivered, one after the other: the listener runs on.
    for word in (b"after-stop-1", b"after-stop-2"):
        test.assertEqual(race.sandbox.send(race.agent, word + b"\n").returncode, 0)
        test.assertTrue(race.listener.wait_for_line(word + b"\n"))
    test.assertIsNone(race.listener.process.poll())
    shutil.rmtree(race.sandbox.agent_dir(race.agent))
    test.assertIsNotNone(race.listener.wait_exit(EVENT_LIMIT))


def expect_flood(test, race):
    for name, result in (("send", race.send), ("stop", race.stop)):
        test.assertEqual((len(result.stdout), len(result.stderr)), (FLOOD_BYTES, FLOOD_BYTES), name)
    hook_line = race.token + b"\n" if race.token in race.hook.stdout else b""
    test.assertEqual(len(race.hook.stdout), FLOOD_BYTES + len(hook_line))
    test.assertEqual(len(race.hook.stderr), FLOOD_BYTES)
    test.assertEqual(sum(race.counts()), 1)


FAULT_MODES = [
    (None, lambda test, race: test.assertEqual(sum(race.counts()), 1)),
    ("", lambda test, race: test.assertEqual(sum(race.counts()), 1)),
    ("duplicate", expect_counts(1, 1)),
    ("drop", expect_counts(0, 0)),
    ("stream-twice", expect_counts(2, 0)),
    ("crlf", expect_crlf),
    ("invalid-utf8", expect_invalid_line_before_body),
    ("no-info", expect_no_info),
    ("session-number", expect_numeric_session),
    ("send-fails", expect_send_fails),
    ("ignore-stop", expect_stop_ignored),
    ("flood", expect_flood),
]


class FaultModeTest(VelkTestCase):
    def test_each_fault_mode_breaks_its_one_promise(self):
        for fault, check in FAULT_MODES:
            with self.subTest(fault=fault):
                sandbox = Sandbox(fault)
                try:
                    race = Race(sandbox)
                    self.assertEqual(race.hook.returncode, 0)
                    if fault != "send-fails":
                        self.assertEqual(race.send.returncode, 0)
                    check(self, race)
                finally:
                    sandbox.close()


if __name__ == "__main__":
    unittest.main()
