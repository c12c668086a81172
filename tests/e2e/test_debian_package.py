"""debian/ builds a -dev package of the library (`dpkg-buildpackage -us -uc -b`), which,
unpacked into a root of its own, serves a CMake consumer and a pkg-config consumer."""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from e2e_support import JOBS, SOURCE_ROOT, sh

CLIENT = os.path.join(SOURCE_ROOT, "tests", "e2e", "client")
MULTIARCH = "x86_64-linux-gnu"


def project_version():
    with open(os.path.join(SOURCE_ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(\S+ VERSION (\S+)", f.read())[1]


@unittest.skipIf(shutil.which("dpkg-buildpackage") is None or shutil.which("dh") is None,
                 "dpkg-dev and debhelper are not installed")
class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="e2e-debian-")
        # dpkg-buildpackage writes the package beside the source tree: a copy of it, here.
        source = os.path.join(cls.scratch, "harness")
        shutil.copytree(SOURCE_ROOT, source, symlinks=True,
                        ignore=shutil.ignore_patterns("build", ".git", "obj-*"))
        cls.built = sh("dpkg-buildpackage", "-us", "-uc", "-b", f"-j{JOBS}", cwd=source,
                       timeout=1200)
        cls.packages = glob.glob(os.path.join(cls.scratch, "*.deb"))
        cls.root = os.path.join(cls.scratch, "root")
        for package in cls.packages:
            sh("dpkg", "-x", package, cls.root)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_builds_without_warnings_under_debian_build_flags(self):
        # dpkg-buildflags' hardening (_FORTIFY_SOURCE, -Wformat-security) and optimisation.
        output = self.built.stdout + self.built.stderr
        self.assertEqual(re.findall(r"^.*warning: .*$", output, re.M), [])

    def test_one_dev_package_of_the_project_version(self):
        self.assertEqual([os.path.basename(p) for p in self.packages],
                         [f"libharness-dev_{project_version()}-1_amd64.deb"])

    def test_holds_headers_static_library_cmake_package_and_pkg_config(self):
        libdir = os.path.join(self.root, "usr", "lib", MULTIARCH)
        for path in ("usr/include/harness/harness.hpp", "usr/include/harness/temp_dir.hpp",
                     f"usr/lib/{MULTIARCH}/libharness.a", f"usr/lib/{MULTIARCH}/libharness_main.a",
                     f"usr/lib/{MULTIARCH}/cmake/harness/harnessConfig.cmake",
                     f"usr/lib/{MULTIARCH}/pkgconfig/harness.pc",
                     "usr/share/harness/harness-problem-matcher.json",
                     "usr/share/doc/libharness-dev/copyright"):
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(os.path.join(self.root, path)))
        self.assertEqual(glob.glob(os.path.join(libdir, "*.so*")), [])

    def test_cmake_consumer(self):
        build = os.path.join(self.scratch, "cmake-consumer")
        sh("cmake", "-S", CLIENT, "-B", build, f"-DCMAKE_PREFIX_PATH={self.root}/usr")
        sh("cmake", "--build", build, "-j", str(JOBS))
        ran = sh("ctest", "--test-dir", build, check=False)
        self.assertIn("67% tests passed, 1 tests failed out of 3", ran.stdout)

    def test_pkg_config_consumer(self):
        env = {**os.environ,
               "PKG_CONFIG_PATH": os.path.join(self.root, "usr", "lib", MULTIARCH, "pkgconfig")}
        flags = sh("pkg-config", "--cflags", "--libs", "harness", env=env).stdout.split()
        program = os.path.join(self.scratch, "client_tests")
        sh("g++", "-std=c++20", os.path.join(CLIENT, "client_tests.cpp"), "-o", program, *flags)
        ran = subprocess.run([program, "--test-threads", "1"], capture_output=True, text=True,
                             timeout=60)
        self.assertEqual(ran.returncode, 101, ran.stderr)
        self.assertIn("test result: FAILED. 1 passed; 1 failed; 1 ignored", ran.stdout)


if __name__ == "__main__":
    unittest.main()
