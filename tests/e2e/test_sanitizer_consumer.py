"""What a consumer built with UBSan or ASan sees when a sanitizer reports from inside a test,
with the sanitizers' default options and with the ones the README gives for CI."""

import os
import re
import shutil
import signal
import subprocess
import unittest

from e2e_support import installed_package, readme, sh

TESTS = {
    "undefined": r"""
#include <harness/harness.hpp>
#include <climits>
int add(int a, int b) { return a + b; }
HARNESS_TEST(overflows) {
    volatile int big = INT_MAX;
    harness::check_eq(add(big, 1) < 0, true);
}
HARNESS_MAIN()
""",
    "address": r"""
#include <harness/harness.hpp>
HARNESS_TEST(overflows) {
    int* values = new int[2]{1, 2};
    volatile int past = 2;
    const int read = values[past];
    delete[] values;
    harness::check_eq(read, read);
}
HARNESS_MAIN()
""",
}
SANITIZER_REPORT = {"undefined": "runtime error: signed integer overflow",
                    "address": "ERROR: AddressSanitizer: heap-buffer-overflow"}


def readme_ci_options():
    """The variables that the README's sanitizer section exports for CI."""
    section = readme().split("### Sanitizer reports\n", 1)[1].split("\n### ", 1)[0]
    return dict(re.findall(r"^    export (\w+)=(\S+)$", section, re.M))


class SanitizerConsumer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch, prefix = installed_package("e2e-sanitizer-consumer-")
        libdir = next(os.path.dirname(p) for p in sh("find", prefix, "-name", "harness.pc")
                      .stdout.split())
        flags = sh("pkg-config", "--cflags", "--libs", "harness",
                   env={**os.environ, "PKG_CONFIG_PATH": libdir}).stdout.split()
        cls.programs = {}
        for sanitizer, source in TESTS.items():
            path = os.path.join(cls.scratch, f"{sanitizer}.cpp")
            with open(path, "w") as f:
                f.write(source)
            program = os.path.join(cls.scratch, sanitizer)
            sh("g++", "-std=c++20", "-g", f"-fsanitize={sanitizer}", path, "-o", program, *flags)
            cls.programs[sanitizer] = program

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def run_program(self, sanitizer, options):
        env = {k: v for k, v in os.environ.items() if k not in ("UBSAN_OPTIONS", "ASAN_OPTIONS")}
        return subprocess.run([self.programs[sanitizer]], capture_output=True, text=True,
                              env={**env, **options}, timeout=120, stdin=subprocess.DEVNULL)

    def test_by_default(self):
        # (sanitizer, status, whether the report is whole, whether the test passed)
        for sanitizer, status, whole, passed in (("undefined", 0, True, True),
                                                 ("address", 1, False, False)):
            with self.subTest(sanitizer=sanitizer):
                ran = self.run_program(sanitizer, {})
                self.assertEqual(ran.returncode, status, ran.stderr)
                self.assertIn(SANITIZER_REPORT[sanitizer], ran.stderr)
                self.assertNotIn(SANITIZER_REPORT[sanitizer], ran.stdout)
                self.assertEqual("test result:" in ran.stdout, whole, ran.stdout)
                self.assertEqual("test overflows ... ok\n" in ran.stdout, passed, ran.stdout)

    def test_with_the_readme_options_for_ci(self):
        options = readme_ci_options()
        self.assertEqual(set(options), {"UBSAN_OPTIONS", "ASAN_OPTIONS"})
        for sanitizer in TESTS:
            with self.subTest(sanitizer=sanitizer):
                ran = self.run_program(sanitizer, options)
                self.assertEqual(ran.returncode, -signal.SIGABRT, ran.stderr)
                self.assertIn(SANITIZER_REPORT[sanitizer], ran.stderr)
                self.assertIn("test overflows ... FAILED\n", ran.stdout)
                self.assertIn("note: fatal signal SIGABRT\n", ran.stdout)
                self.assertIn("test result: FAILED. 0 passed; 1 failed", ran.stdout)
                self.assertRegex(ran.stderr, r"thread 'overflows' \(\d+\) ended the run with "
                                             r"fatal signal SIGABRT; tests running:\n    overflows")


if __name__ == "__main__":
    unittest.main()
