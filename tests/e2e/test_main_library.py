"""The main library and builds without RTTI, as an installed package's users build them: the
ported suite with no main of its own, through pkg-config and through CMake and CTest."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

from e2e_support import JOBS, SOURCE_ROOT, clean_environment, installed_package, sh

SUITE = os.path.join(SOURCE_ROOT, "tests", "e2e", "ported_suite")
CLIENT = os.path.join(SOURCE_ROOT, "tests", "e2e", "main_client")
SOURCES = [os.path.join(SUITE, name)
           for name in ("lru_cache.cpp", "cache_tests.cpp", "shared_file_tests.cpp")]
SERIAL = {"rewrites_the_shared_file", "writes_the_shared_file"}
TIMEOUT = 600


class MainLibrary(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch, cls.prefix = installed_package("e2e-main-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def assert_suite_passes(self, program):
        tmpdir = tempfile.mkdtemp(dir=self.scratch)
        env = clean_environment(HARNESS_BOOTSTRAP="1", HARNESS_TEST_THREADS="8", TMPDIR=tmpdir)
        ran = subprocess.run([program, "--format", "json", "-Z", "unstable-options"], env=env,
                             capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual(ran.returncode, 0, ran.stdout + ran.stderr)
        suite = json.loads(ran.stdout.splitlines()[-1])
        self.assertEqual((suite["passed"], suite["failed"], suite["ignored"]), (15, 0, 1))

    def test_pkg_config_links_the_main_into_a_build_without_rtti(self):
        if shutil.which("pkg-config") is None:
            self.skipTest("pkg-config is not installed")
        env = {**os.environ, "PKG_CONFIG_PATH": os.path.join(self.prefix, "lib", "pkgconfig")}
        flags = sh("pkg-config", "--cflags", "--libs", "harness_main", env=env).stdout.split()
        compilers = [c for c in ("g++", "clang++-19") if shutil.which(c)]
        for compiler in compilers:
            with self.subTest(compiler=compiler):
                program = os.path.join(self.scratch, f"suite-{compiler}")
                sh(compiler, "-std=c++20", "-fno-rtti", "-fexceptions", "-Wall", "-Wextra",
                   "-Werror", *SOURCES, "-o", program, *flags)
                self.assert_suite_passes(program)

    def test_library_built_without_rtti(self):
        build = os.path.join(self.scratch, "from-source")
        sh("cmake", "-S", CLIENT, "-B", build, f"-DHARNESS_SOURCE_DIR={SOURCE_ROOT}",
           "-DCMAKE_CXX_FLAGS=-fno-rtti -fexceptions")
        sh("cmake", "--build", build, "-j", str(JOBS))
        self.assert_suite_passes(os.path.join(build, "ported_suite"))

    def test_cmake_target_and_ctest_run_serial_tests_alone(self):
        build = os.path.join(self.scratch, "cmake-client")
        sh("cmake", "-S", CLIENT, "-B", build, f"-DCMAKE_PREFIX_PATH={self.prefix}")
        sh("cmake", "--build", build, "-j", str(JOBS))
        shown = json.loads(sh("ctest", "--test-dir", build, "--show-only=json-v1").stdout)
        run_serial = {test["name"]: any(p["name"] == "RUN_SERIAL" and p["value"]
                                        for p in test.get("properties", []))
                      for test in shown["tests"]}
        self.assertEqual(len(run_serial), 16)
        self.assertEqual({name for name, serial in run_serial.items() if serial}, SERIAL)
        # One temporary directory for all: the serial tests share their fixed path for real.
        env = {**os.environ, "TMPDIR": tempfile.mkdtemp(dir=self.scratch)}
        ran = subprocess.run(["ctest", "--test-dir", build, "-j", "4", "--timeout", "120"],
                             env=env, capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual(ran.returncode, 0, ran.stdout + ran.stderr)
        self.assertIn("100% tests passed, 0 tests failed out of 16", ran.stdout)
        self.assertRegex(ran.stdout, r"needs_a_large_page \.+\*\*\*Skipped")


if __name__ == "__main__":
    unittest.main()
