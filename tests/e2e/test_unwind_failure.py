"""A panic that cannot unwind ends the process at once: the captured output goes to standard
output, and the panic's report, once, to standard error after it."""

import os
import re
import signal
import unittest

from e2e_support import run

UNWIND_FAILURE_PROGRAM = os.environ.get("UNWIND_FAILURE_PROGRAM", "")
REPORT = (r"\nthread 'panics_in_a_noexcept_function' \(\d+\) panicked at "
          r"tests/e2e/unwind_failure_program\.cpp:\d+:\d+:\nno way out\n")
NOTE = "note: run with `HARNESS_BACKTRACE=1` environment variable to display a backtrace\n"


class UnwindFailure(unittest.TestCase):
    def test_captured_output_then_the_report_once_on_standard_error(self):
        result = run(UNWIND_FAILURE_PROGRAM, ["--test-threads", "1"])
        self.assertEqual(result.status, -signal.SIGABRT, result.out + result.err)
        self.assertTrue(result.out.endswith("printed before the panic\n"), result.out)
        self.assertNotIn("no way out", result.out)
        self.assertRegex(result.err, "^" + REPORT + re.escape(NOTE) + "$")


if __name__ == "__main__":
    unittest.main()
