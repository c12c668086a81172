"""Colour in a real terminal: stream_hook_race inside tmux with TERM=xterm-256color."""

import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from e2e_support import STREAM_HOOK_RACE, run

TERMINAL = "xterm-256color"
SUMMARY_END = re.compile(rb"finished in [0-9.]+s\r?\n")


def tput(*capability):
    return subprocess.run(["tput", "-T", TERMINAL, *capability], capture_output=True,
                          check=True).stdout


@unittest.skipUnless(shutil.which("tmux") and shutil.which("tput"), "needs tmux and tput")
class RaceColour(unittest.TestCase):
    def in_terminal(self, args):
        """The raw bytes the program writes to a tmux pane whose TERM is xterm-256color."""
        with tempfile.TemporaryDirectory() as d:
            # A server of its own per call, on a socket in the call's own directory.
            socket, go, done, captured = (os.path.join(d, n)
                                          for n in ("socket", "go", "done", "captured"))
            quoted = " ".join(f"'{a}'" for a in [STREAM_HOOK_RACE, *args])
            script = (f"while [ ! -e {go} ]; do sleep 0.05; done; "
                      f"TERM={TERMINAL} {quoted}; touch {done}; sleep 60")
            tmux = ["tmux", "-S", socket, "-f", "/dev/null"]
            subprocess.run([*tmux, "new-session", "-d", "-x", "200", "-y", "50", "sh", "-c",
                            script], check=True)
            try:
                subprocess.run([*tmux, "pipe-pane", "-o", f"cat > {captured}"], check=True)
                open(go, "w").close()
                deadline = time.monotonic() + 60
                while True:
                    self.assertLess(time.monotonic(), deadline, "the program did not finish")
                    output = b""
                    if os.path.exists(captured):
                        with open(captured, "rb") as f:
                            output = f.read()
                    # The summary line is the last thing the program writes.
                    if os.path.exists(done) and SUMMARY_END.search(output):
                        return output
                    time.sleep(0.05)
            finally:
                subprocess.run([*tmux, "kill-server"], capture_output=True)

    def test_always_writes_the_terminals_sequences(self):
        green, reset = tput("setaf", "2"), tput("sgr0")
        output = self.in_terminal(["--color", "always", "nomatch"])
        self.assertIn(b"test result: " + green + b"ok" + reset + b". 0 passed", output)

    def test_auto_colours_a_terminal(self):
        output = self.in_terminal(["nomatch"])
        self.assertIn(tput("setaf", "2") + b"ok", output)

    def test_never_writes_no_escape(self):
        output = self.in_terminal(["--color", "never", "nomatch"])
        self.assertIn(b"test result: ok. 0 passed", output)
        self.assertNotIn(b"\x1b", output)

    def test_auto_without_a_terminal_writes_no_escape(self):
        result = run(STREAM_HOOK_RACE, ["nomatch"], {"TERM": TERMINAL})
        self.assertNotIn(b"\x1b", result.stdout)
        result = run(STREAM_HOOK_RACE, ["--color", "always", "nomatch"], {"TERM": TERMINAL})
        self.assertIn(tput("setaf", "2") + b"ok" + tput("sgr0"), result.stdout)


if __name__ == "__main__":
    unittest.main()
