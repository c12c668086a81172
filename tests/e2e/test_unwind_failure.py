"""A panic that cannot unwind ends the process at once: the captured output goes to standard
output, and the panic's report, once, to standard error after it. The run's report is then
completed as for any abort: the test fails with the signal's name and the summary follows."""

import os
import re
import signal
import unittest

from e2e_support import run

UNWIND_FAILURE_PROGRAM = os.environ.get("UNWIND_FAILURE_PROGRAM", "")
REPORT = (r"\nthread 'panics_in_a_noexcept_function' \(\d+\) panicked at "
          r"tests/e2e/unwind_failure_program\.cpp:\d+:\d+:\nno way out\n")
FATAL_NOTICE = (r"\nthread 'panics_in_a_noexcept_function' \(\d+\) ended the run with fatal signal "
                r"SIGABRT; tests running:\n    panics_in_a_noexcept_function\n")
NOTE = "note: run with `HARNESS_BACKTRACE=1` environment variable to display a backtrace\n"


class UnwindFailure(unittest.TestCase):
    def test_captured_output_then_the_report_once_on_standard_error(self):
        result = run(UNWIND_FAILURE_PROGRAM, ["--test-threads", "1"])
        self.assertEqual(result.status, -signal.SIGABRT, result.out + result.err)
        self.assertIn("test panics_in_a_noexcept_function ... printed before the panic\nFAILED\n",
                      result.out)
        self.assertIn("note: fatal signal SIGABRT\n", result.out)
        self.assertRegex(result.out, r"\ntest result: FAILED\. 0 passed; 1 failed; 0 ignored; "
                                     r"0 measured; 0 filtered out; finished in \d+\.\d\ds\n+$")
        self.assertNotIn("no way out", result.out)
        self.assertRegex(result.err, "^" + REPORT + re.escape(NOTE) + FATAL_NOTICE + "$")


if __name__ == "__main__":
    unittest.main()
