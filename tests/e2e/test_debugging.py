"""The README's debugging sessions, run as printed under gdb."""

import os
import re
import shutil
import subprocess
import unittest

from e2e_support import clean_environment, run

README_EXAMPLE = os.environ.get("README_EXAMPLE", "")
SOURCE_ROOT = os.environ.get("SOURCE_ROOT", "")


def sessions():
    with open(os.path.join(SOURCE_ROOT, "README.md")) as f:
        readme = f.read()
    block = re.search(r"<!-- debugging snippet -->\n```sh\n(.*?)```", readme, re.S)[1]
    return block.splitlines()


def why_gdb_sessions_do_not_apply():
    """Why the README's gdb sessions do not apply to this build, or None: they are written for
    a build with debug information; the address sanitizer's leak check ends a traced process
    with an error of its own."""
    if shutil.which("gdb") is None:
        return "gdb is not installed"
    if os.environ.get("BUILD_TYPE") in ("Release", "MinSizeRel"):
        return "a build without debug information"
    if "address" in os.environ.get("HARNESS_SANITIZE", ""):
        return "the leak check does not run under a tracer"
    return None


class Debugging(unittest.TestCase):
    def session(self, line):
        env = clean_environment()
        env["PATH"] = os.path.dirname(README_EXAMPLE) + os.pathsep + env["PATH"]
        return subprocess.run(["bash", "-c", line], env=env, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=120)

    def test_readme_sessions_stop_in_the_test_body(self):
        if why_gdb_sessions_do_not_apply():
            self.skipTest(why_gdb_sessions_do_not_apply())
        by_breakpoint, on_failure = sessions()
        cases = [
            (by_breakpoint, r"Breakpoint 1, .*harness_test_body_adds_two_numbers "),
            (on_failure, r"received signal SIGTRAP"),
        ]
        for line, stop in cases:
            with self.subTest(line=line):
                session = self.session(line)
                self.assertRegex(session.stdout, stop, session.stderr)
                self.assertRegex(session.stdout, r"#\d+ .*harness_test_body_")
        # Stopped after the report, so the message is there to read.
        self.assertIn("assertion `left == right` failed: two and two", self.session(on_failure).stderr)

    def test_without_the_setting_a_debugged_failure_does_not_stop(self):
        if why_gdb_sessions_do_not_apply():
            self.skipTest(why_gdb_sessions_do_not_apply())
        line = sessions()[1].replace("HARNESS_BREAK_ON_FAILURE=1 ", "")
        session = self.session(line)
        self.assertNotIn("SIGTRAP", session.stdout)
        self.assertIn("exited with code 0145", session.stdout)

    def test_without_a_debugger_the_setting_changes_nothing(self):
        args = ["--exact", "wrong_on_purpose"]
        plain = run(README_EXAMPLE, args)
        asked = run(README_EXAMPLE, args, {"HARNESS_BREAK_ON_FAILURE": "1"})
        self.assertEqual(asked.status, 101)
        strip = lambda text: re.sub(r"\(\d+\)|\d+\.\d\ds", "", text)
        self.assertEqual(strip(asked.out), strip(plain.out))


if __name__ == "__main__":
    unittest.main()
