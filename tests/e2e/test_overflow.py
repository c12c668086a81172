"""A test thread that overflows its stack: the report on standard error, then the signal."""

import os
import signal
import unittest

from e2e_support import run

OVERFLOW_PROGRAM = os.environ.get("OVERFLOW_PROGRAM", "")


@unittest.skipIf(os.environ.get("HARNESS_SANITIZE"), "the sanitizers handle faults themselves")
class Overflow(unittest.TestCase):
    def test_report_names_the_thread_and_the_process_ends_by_the_signal(self):
        for name in ("overflows_its_stack", "overflows_with_8_kib_frames",
                     "overflows_with_64_kib_frames"):
            for env in ({}, {"HARNESS_MIN_STACK": "16384"}):
                with self.subTest(name=name, env=env):
                    result = run(OVERFLOW_PROGRAM, ["--exact", name], env=env)
                    self.assertEqual(result.status, -signal.SIGSEGV)
                    self.assertRegex(result.err,
                                     rf"^\nthread '{name}' \(\d+\) has overflowed its stack\n$")
                    # No summary: the run ended with the thread.
                    self.assertNotIn("test result", result.out)


if __name__ == "__main__":
    unittest.main()
