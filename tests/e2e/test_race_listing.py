"""The listing of stream_hook_race in its three forms, byte for byte."""

import os
import tempfile
import unittest

from e2e_support import STREAM_HOOK_RACE, UNSTABLE, run

NAME = "stream_and_hook_check_deliver_exactly_once"
GATE = {"HARNESS_BOOTSTRAP": "1"}
PRETTY = f"{NAME}: test\n\n1 test, 0 benchmarks\n"
JSON_LISTING = (
    '{ "type": "suite", "event": "discovery" }\n'
    f'{{ "type": "test", "event": "discovered", "name": "{NAME}", "ignore": false,'
    ' "ignore_message": "", "source_path": "tests/stream_hook_race.cpp", "start_line": 117,'
    ' "start_col": 4, "end_line": 117, "end_col": 46 }\n'
    '{ "type": "suite", "event": "completed", "tests": 1, "benchmarks": 0, "total": 1,'
    ' "ignored": 0 }\n')


class RaceListing(unittest.TestCase):
    def test_forms(self):
        cases = [
            (["--list"], {}, PRETTY),
            (["--list", "--format", "terse"], {}, f"{NAME}: test\n"),
            (["--list", "-q"], {}, f"{NAME}: test\n"),
            (["--list", *UNSTABLE, "--format", "junit"], GATE, PRETTY),
            (["--list", *UNSTABLE, "--format", "json"], GATE, JSON_LISTING),
            (["--list", "nomatch"], {}, "0 tests, 0 benchmarks\n"),
            (["--list", "exactly"], {}, PRETTY),
            (["--list", "--exact", "exactly"], {}, "0 tests, 0 benchmarks\n"),
            (["--list", "--exact", NAME], {}, PRETTY),
            (["--list", "EXACTLY"], {}, "0 tests, 0 benchmarks\n"),
            (["--list", "nomatch", "hook"], {}, PRETTY),
            (["--list", "hook", "--skip", "hook"], {}, "0 tests, 0 benchmarks\n"),
            (["--list", ""], {}, PRETTY),
            (["--list", "--ignored"], {}, "0 tests, 0 benchmarks\n"),
            (["--list", *UNSTABLE, "--exclude-should-panic"], GATE, PRETTY),
            (["--list", *UNSTABLE, "--shuffle"], GATE, PRETTY),
            (["--list", "--color", "always"], {}, PRETTY),
        ]
        for args, env, expected in cases:
            with self.subTest(args=args):
                result = run(STREAM_HOOK_RACE, args, env)
                self.assertEqual((result.status, result.out, result.err), (0, expected, ""))

    def test_json_needs_the_gate(self):
        result = run(STREAM_HOOK_RACE, ["--list", "--format", "json"])
        self.assertEqual((result.status, result.out), (101, ""))
        self.assertEqual(result.err, 'error: The "json" format is only accepted on the nightly'
                                     ' compiler with -Z unstable-options\n')

    def test_bad_thread_count_variable_does_not_disturb_a_listing(self):
        result = run(STREAM_HOOK_RACE, ["--list"], {"HARNESS_TEST_THREADS": "x"})
        self.assertEqual((result.status, result.out), (0, PRETTY))

    def test_logfile(self):
        with tempfile.TemporaryDirectory() as d:
            log = os.path.join(d, "out.txt")
            with open(log, "w") as f:
                f.write("stale\n")
            for args, env in ((["--list"], {}), ([*UNSTABLE, "--format", "json", "--list"], GATE)):
                with self.subTest(args=args):
                    result = run(STREAM_HOOK_RACE, [*args, "--logfile", log], env)
                    self.assertEqual(result.status, 0)
                    self.assertEqual(result.err, "warning: `--logfile` is deprecated")
                    with open(log) as f:
                        self.assertEqual(f.read(), f"test {NAME}\n")
            run(STREAM_HOOK_RACE, ["--list", "nomatch", "--logfile", log])
            with open(log) as f:
                self.assertEqual(f.read(), "")

    def test_unusable_log_paths_fail_before_any_output(self):
        with tempfile.TemporaryDirectory() as d:
            cases = [
                (d, 'Os { code: 21, kind: IsADirectory, message: "Is a directory" }'),
                ("", 'Os { code: 2, kind: NotFound, message: "No such file or directory" }'),
                (os.path.join(d, "missing", "out.txt"),
                 'Os { code: 2, kind: NotFound, message: "No such file or directory" }'),
            ]
            for path, error in cases:
                with self.subTest(path=path):
                    result = run(STREAM_HOOK_RACE, ["--list", "--logfile", path])
                    self.assertEqual((result.status, result.out), (101, ""))
                    self.assertEqual(result.err, "warning: `--logfile` is deprecated"
                                     f"error: io error when listing tests: {error}\n")


if __name__ == "__main__":
    unittest.main()
