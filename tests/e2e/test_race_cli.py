"""The command line of stream_hook_race: usage text, errors and fatal settings."""

import os
import unittest

from e2e_support import STREAM_HOOK_RACE, UNSTABLE, format_choices, normalise, report_styles, run

GATE = {"HARNESS_BOOTSTRAP": "1"}


def panic_on_main(message):
    return ("\nthread 'main' ({tid}) panicked at {location}:\n" + message + "\n"
            "note: run with `HARNESS_BACKTRACE=1` environment variable to display a backtrace\n")


class RaceCommandLine(unittest.TestCase):
    def test_help_forms_are_identical(self):
        outputs = set()
        for args in (["--help"], ["-h"], ["-h", "--exact", "foo"], ["--help", "--format", "xml"]):
            result = run(STREAM_HOOK_RACE, args)
            self.assertEqual((result.status, result.err), (0, ""))
            outputs.add(result.out)
        self.assertEqual(len(outputs), 1)
        usage = outputs.pop()
        self.assertTrue(usage.startswith(f"Usage: {STREAM_HOOK_RACE} [OPTIONS] [FILTERS...]\n\n"
                                         "Options:\n"))
        self.assertTrue(usage.endswith("these tests.\n"))

    def test_usage_shows_the_program_as_started(self):
        directory, program = os.path.split(STREAM_HOOK_RACE)
        result = run(STREAM_HOOK_RACE, ["-h"], cwd=directory, argv0="./" + program)
        self.assertTrue(result.out.startswith(f"Usage: ./{program} [OPTIONS] [FILTERS...]\n"))

    def test_errors(self):
        choices = format_choices(report_styles(run(STREAM_HOOK_RACE, ["-h"]).out))
        cases = [
            (["--help", "--bogus"], {}, "Unrecognized option: 'bogus'"),
            (["-h", "-h"], {}, "Option 'help' given more than once"),
            (["--list=yes"], {}, "Option 'list' does not take an argument"),
            (["--format"], {}, "Argument to option 'format' missing"),
            (["--format", "--list"], {}, f"argument for --format must be {choices} (was --list)"),
            (["--test-threads", "0"], {}, "argument for --test-threads must not be 0"),
            (["--shuffle"], {}, 'The "shuffle" flag is only accepted on the nightly compiler'
                                " with -Z unstable-options"),
            (["-Z", "unstable-options"], {},
             "the option `Z` is only accepted on the nightly compiler"),
            (["-Z", "x"], GATE, "Unrecognized option to `Z`"),
            (["--include-ignored", "--ignored"], {},
             "the options --include-ignored and --ignored are mutually exclusive"),
            (["--color", "sometimes"], {},
             "argument for --color must be auto, always, or never (was sometimes)"),
        ]
        for args, env, message in cases:
            with self.subTest(args=args):
                result = run(STREAM_HOOK_RACE, args, env)
                self.assertEqual((result.status, result.out, result.err),
                                 (101, "", f"error: {message}\n"))

    def test_fatal_settings_panic_on_the_main_thread(self):
        cases = [
            ([*UNSTABLE], {**GATE, "HARNESS_SHUFFLE_SEED": "x"},
             "HARNESS_SHUFFLE_SEED is `x`, should be a number."),
            ([], {"HARNESS_TEST_THREADS": "0"},
             "HARNESS_TEST_THREADS is `0`, should be a positive integer."),
            ([*UNSTABLE, "--report-time"], {**GATE, "HARNESS_TEST_TIME_INTEGRATION": "2000,500"},
             "Test execution warn time should be less or equal to the critical time"),
            ([*UNSTABLE, "--ensure-time"], {**GATE, "HARNESS_TEST_TIME_INTEGRATION": "500"},
             "Duration variable HARNESS_TEST_TIME_INTEGRATION expected to have 2 numbers"
             " separated by comma, but got 500"),
            ([*UNSTABLE, "--report-time"], {**GATE, "HARNESS_TEST_TIME_UNIT": "500,2s"},
             "Duration value in variable HARNESS_TEST_TIME_UNIT is expected to be a number,"
             " but got 2s"),
        ]
        for args, env, message in cases:
            with self.subTest(env=env):
                result = run(STREAM_HOOK_RACE, args, env)
                self.assertEqual((result.status, result.out), (101, ""))
                self.assertEqual(normalise(result.err), panic_on_main(message))

    def test_malformed_thresholds_are_harmless_without_time_options(self):
        result = run(STREAM_HOOK_RACE, ["--list"], {"HARNESS_TEST_TIME_INTEGRATION": "bad"})
        self.assertEqual(result.status, 0)


if __name__ == "__main__":
    unittest.main()
