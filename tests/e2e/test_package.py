"""The harness as a package: add_subdirectory, an installed CMake package, pkg-config, CTest."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from e2e_support import SOURCE_ROOT

BUILD_DIR = os.environ.get("BUILD_DIR", "")
CLIENT = os.path.join(SOURCE_ROOT, "tests", "e2e", "client")
JOBS = str(os.cpu_count() or 2)


def sh(*args, env=None, check=True):
    completed = subprocess.run(args, capture_output=True, text=True, env=env)
    if check and completed.returncode != 0:
        raise AssertionError(f"{args} failed:\n{completed.stdout}\n{completed.stderr}")
    return completed


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="e2e-package-")
        cls.prefix = os.path.join(cls.scratch, "prefix")
        sh("cmake", "--install", BUILD_DIR, "--prefix", cls.prefix)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def build_client(self, name, *configure):
        build = os.path.join(self.scratch, name)
        sh("cmake", "-S", CLIENT, "-B", build, "-DCMAKE_BUILD_TYPE=Release", *configure)
        sh("cmake", "--build", build, "-j", JOBS)
        return build

    def check_ctest(self, build):
        listed = sh("ctest", "--test-dir", build, "-N").stdout
        self.assertEqual(re.findall(r"Test +#\d+: (\S+)", listed), ["adds_up", "breaks", "waits"])
        ran = sh("ctest", "--test-dir", build, check=False)
        self.assertNotEqual(ran.returncode, 0)
        verdicts = dict(re.findall(r"Test +#\d+: (\S+) \.+\**\s*([A-Za-z]+)", ran.stdout))
        self.assertEqual(verdicts, {"adds_up": "Passed", "breaks": "Failed", "waits": "Skipped"},
                         ran.stdout)
        labelled = sh("ctest", "--test-dir", build, "-N", "-L", "client").stdout
        self.assertIn("Total Tests: 3", labelled)

    def test_add_subdirectory(self):
        self.check_ctest(self.build_client("from-source", f"-DHARNESS_SOURCE_DIR={SOURCE_ROOT}"))

    def test_installed_package(self):
        self.check_ctest(self.build_client("installed", f"-DCMAKE_PREFIX_PATH={self.prefix}"))

    def test_pkg_config(self):
        if shutil.which("pkg-config") is None:
            self.skipTest("pkg-config is not installed")
        env = {**os.environ, "PKG_CONFIG_PATH": os.path.join(self.prefix, "lib", "pkgconfig")}
        flags = sh("pkg-config", "--cflags", "--libs", "harness", env=env).stdout.split()
        program = os.path.join(self.scratch, "client_tests")
        sh("g++", os.path.join(CLIENT, "client_tests.cpp"), "-o", program, *flags)
        listed = sh(program, "--list")
        self.assertEqual(listed.stdout, "adds_up: test\nbreaks: test\nwaits: test\n\n"
                                        "3 tests, 0 benchmarks\n")


if __name__ == "__main__":
    unittest.main()
