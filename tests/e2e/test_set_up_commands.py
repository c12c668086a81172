"""What scripts/check and scripts/test --quick show, run in a copy of the scripts with stand-ins
for the package query, CMake and CTest: the build's progress, the check's own output and status,
and the quick loop's closing total when a test fails."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

from e2e_support import SOURCE_ROOT

STAND_INS = {
    "dpkg-query": "printf 'install ok installed'\n",
    "cmake": "echo '[ 50%] Building CXX object harness/entry.cpp.o'\n"
             "echo '[100%] Built target stream_hook_race'\n",
    "ctest": "echo '50% tests passed, 1 tests failed out of 2'\nexit 8\n",
}
# The check's stand-in: its arguments on standard output, and a status of its own.
CHECK = "echo \"check ran with: $*\"\nexit 3\n"


def write_program(path, body):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("#!/usr/bin/env bash\n" + body)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class SetUpCommands(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="e2e-set-up-")
        self.addCleanup(shutil.rmtree, self.tree, ignore_errors=True)
        shutil.copytree(os.path.join(SOURCE_ROOT, "scripts"), os.path.join(self.tree, "scripts"))
        stand_ins = os.path.join(self.tree, "stand-ins")
        for name, body in STAND_INS.items():
            write_program(os.path.join(stand_ins, name), body)
        build = os.path.join(self.tree, "build", "default")
        os.makedirs(build)
        open(os.path.join(build, "CMakeCache.txt"), "w").close()
        write_program(os.path.join(build, "bin", "stream_hook_race"), CHECK)
        self.env = {**os.environ, "PATH": stand_ins + os.pathsep + os.environ["PATH"]}

    def run_script(self, *args):
        return subprocess.run([os.path.join(self.tree, "scripts", args[0]), *args[1:]],
                              capture_output=True, text=True, env=self.env, timeout=60,
                              stdin=subprocess.DEVNULL)

    def test_check_shows_the_build_on_stderr_and_passes_the_check_through(self):
        ran = self.run_script("check", "--exact", "x")
        self.assertEqual(ran.stdout, "check ran with: --exact x\n")
        self.assertEqual(ran.returncode, 3)
        self.assertIn("[100%] Built target stream_hook_race\n", ran.stderr)

    def test_quick_loop_ends_with_its_total_when_a_test_fails(self):
        ran = self.run_script("test", "--quick", "--jobs", "1")
        self.assertEqual(ran.returncode, 1, ran.stderr)
        self.assertRegex(ran.stdout, r"50% tests passed, 1 tests failed out of 2\n"
                                     r"== default unit and end-to-end tests: \d+ s\n"
                                     r"== total: \d+ s\n\Z")


if __name__ == "__main__":
    unittest.main()
