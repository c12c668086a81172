"""A deliverer of the stand-in velk that dies while it holds a claim: the message goes back to
the mailbox and is delivered once, by whoever delivers next.

To die holding a claim, the deliverer prints into a pipe that is already full, so it blocks in
the print right after its claim; it is killed once the claim shows in claimed/. A print that
never got into the pipe delivered nothing, and the next hook-check must hand the message over.
"""

import os
import signal
import subprocess
import unittest

from test_velk import EVENT_LIMIT, PROCESS_LIMIT, VelkTestCase, names_in, wait_until, VELK

# A listener that pulses this rarely delivers only at its start and at stop.
RARE_PULSE_MS = 600000


def full_pipe():
    """A pipe whose buffer is full: the next write to it blocks. (read end, write end)"""
    read_end, write_end = os.pipe()
    os.set_blocking(write_end, False)
    try:
        while True:
            os.write(write_end, b"f" * 4096)
    except BlockingIOError:
        pass
    os.set_blocking(write_end, True)
    return read_end, write_end


def drained(read_end):
    os.set_blocking(read_end, False)
    data = b""
    try:
        while chunk := os.read(read_end, 65536):
            data += chunk
    except BlockingIOError:
        pass
    return data


class ClaimOfADeadDeliverer(VelkTestCase):
    def start_blocked(self, sandbox, arguments, env, stdin):
        read_end, write_end = full_pipe()
        self.addCleanup(os.close, read_end)
        process = subprocess.Popen([VELK, *arguments], stdin=stdin, stdout=write_end,
                                   stderr=subprocess.DEVNULL, env=env)
        os.close(write_end)
        self.addCleanup(lambda: (process.kill(), process.wait()))
        return process, read_end

    def test_the_message_of_a_killed_deliverer_is_delivered_once(self):
        for deliverer in ("hook-check", "listener"):
            with self.subTest(deliverer=deliverer):
                sandbox = self.sandbox()
                claimed = sandbox.agent_dir("agent") / "claimed"
                pulse = RARE_PULSE_MS if deliverer == "hook-check" else 10
                if deliverer == "listener":
                    process, blocked_output = self.start_blocked(
                        sandbox, ["poll", "agent", "listen", "--setup", "--pulse-interval",
                                  str(pulse)], sandbox.env(), subprocess.DEVNULL)
                else:
                    sandbox.listen("agent", pulse_ms=pulse)
                session = sandbox.wait_session_id("agent")
                token = b"RACE_TOKEN_claim_" + os.urandom(6).hex().encode()
                self.assertEqual(sandbox.send("agent", token + b"\n").returncode, 0)
                if deliverer == "hook-check":
                    process, blocked_output = self.start_blocked(
                        sandbox, ["hook-check"], sandbox.env(VELK_SESSION_ID=session),
                        subprocess.PIPE)
                    process.stdin.close()
                self.assertTrue(wait_until(lambda: names_in(claimed) != []),
                                f"{deliverer} claimed nothing within {EVENT_LIMIT} s")
                process.send_signal(signal.SIGKILL)
                process.wait(PROCESS_LIMIT)

                hook = sandbox.hook_check(session)
                self.assertEqual(hook.returncode, 0)
                self.assertEqual(hook.stdout.count(token), 1, hook.stdout)
                self.assertNotIn(token, drained(blocked_output))
                self.assertEqual(names_in(claimed), [])
                self.assertNotIn(token, sandbox.hook_check(session).stdout)


if __name__ == "__main__":
    unittest.main()
