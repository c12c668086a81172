"""The test command's own surface: its command-line errors, what a failing stage shows, and
the job server's bound on what runs side by side."""

import os
import re
import subprocess
import tempfile
import unittest

from e2e_support import SOURCE_ROOT

TEST_COMMAND = os.path.join(SOURCE_ROOT, "scripts", "test")
TEST_STAGE = os.path.join(SOURCE_ROOT, "scripts", "test_stage")
JOBSERVER = os.path.join(SOURCE_ROOT, "scripts", "jobserver.sh")
# Each task marks itself running, counts the tasks running beside it, and ends a moment later.
SIDE_BY_SIDE_TASKS = r"""
. "$1"
task() {
    mkdir "$1/running-$2"
    ls "$1" | grep -c running >>"$1/counts"
    sleep 0.2
    rmdir "$1/running-$2"
    echo "$2" >>"$1/done"
}
for i in 1 2 3 4 5 6; do side_by_side task "$2" "$i"; done
wait
"""
USAGE = "usage: scripts/test [--jobs N] [--quick]\n"


class TestCommand(unittest.TestCase):
    def test_bad_command_lines_stop_before_anything_runs(self):
        cases = [
            (["--jobs"], USAGE),
            (["--bogus"], USAGE),
            (["--quick", "extra"], USAGE),
            (["--jobs", "0"], "scripts/test: --jobs takes a positive number, not '0'\n"),
            (["--jobs=four"], "scripts/test: --jobs takes a positive number, not 'four'\n"),
            (["--jobs", "-3"], "scripts/test: --jobs takes a positive number, not '-3'\n"),
            (["--jobs", "00"], "scripts/test: --jobs takes a positive number, not '00'\n"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                completed = subprocess.run([TEST_COMMAND, *args], capture_output=True,
                                           text=True, timeout=60, stdin=subprocess.DEVNULL)
                self.assertEqual((completed.returncode, completed.stdout, completed.stderr),
                                 (2, "", message))

    def test_a_failing_stage_shows_its_whole_log_and_records_its_time(self):
        with tempfile.TemporaryDirectory() as logs:
            env = {**os.environ, "TEST_LOGS": logs, "TEST_JOBS": "1"}
            completed = subprocess.run([TEST_STAGE, "no_such_preset.tests"], capture_output=True,
                                       text=True, timeout=60, env=env, stdin=subprocess.DEVNULL)
            log = os.path.join(logs, "no_such_preset.tests.log")
            with open(log) as f:
                logged = f.read()
            self.assertIn('No such test preset in', logged)
            self.assertNotEqual(completed.returncode, 0)
            self.assertRegex(completed.stdout,
                             rf"\A== no_such_preset.tests started\n"
                             rf"== no_such_preset.tests: FAILED after \d+ s \(status \d+\); "
                             rf"its log, {re.escape(log)}:\n"
                             rf"{re.escape(logged)}"
                             rf"== end of no_such_preset.tests's log\n\Z")
            with open(os.path.join(logs, "no_such_preset.tests.time")) as f:
                self.assertRegex(f.read(), r"\Ano_such_preset.tests \d+ FAILED 0\n\Z")


    def test_side_by_side_runs_no_more_tasks_than_make_has_jobs(self):
        for jobs in (1, 2, 3):
            with self.subTest(jobs=jobs), tempfile.TemporaryDirectory() as scratch:
                script = os.path.join(scratch, "tasks.sh")
                with open(script, "w") as f:
                    f.write(SIDE_BY_SIDE_TASKS)
                marks = os.path.join(scratch, "marks")
                os.mkdir(marks)
                makefile = f"all:\n\t+@bash {script} {JOBSERVER} {marks}\n"
                completed = subprocess.run(["make", "-s", f"-j{jobs}", "-f", "-"],
                                           input=makefile, capture_output=True, text=True,
                                           timeout=60)
                self.assertEqual((completed.returncode, completed.stderr), (0, ""))
                with open(os.path.join(marks, "done")) as f:
                    self.assertEqual(sorted(f.read().split()), ["1", "2", "3", "4", "5", "6"])
                with open(os.path.join(marks, "counts")) as f:
                    self.assertLessEqual(max(int(n) for n in f.read().split()), jobs)


if __name__ == "__main__":
    unittest.main()
