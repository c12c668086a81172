"""A test thread that overflows its stack: the report on standard error, then the signal."""

import os
import re
import signal
import unittest

from e2e_support import run

OVERFLOW_PROGRAM = os.environ.get("OVERFLOW_PROGRAM", "")


@unittest.skipIf(os.environ.get("HARNESS_SANITIZE"), "the sanitizers handle faults themselves")
class Overflow(unittest.TestCase):
    def test_report_names_the_thread_and_the_process_ends_by_the_signal(self):
        result = run(OVERFLOW_PROGRAM, ["--test-threads", "1"])
        self.assertEqual(result.status, -signal.SIGSEGV)
        self.assertRegex(result.err,
                         r"^\nthread 'overflows_its_stack' \(\d+\) has overflowed its stack\n$")
        # No summary: the run ended with the thread.
        self.assertNotIn("test result", result.out)


if __name__ == "__main__":
    unittest.main()
