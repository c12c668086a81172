"""The harness as a package: add_subdirectory, an installed CMake package, pkg-config, CTest."""

import json
import os
import re
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from e2e_support import JOBS, SOURCE_ROOT, installed_package, sh

CLIENT = os.path.join(SOURCE_ROOT, "tests", "e2e", "client")
DISCOVERY_CLIENT = os.path.join(SOURCE_ROOT, "tests", "e2e", "discovery_client")
ODD_NAMES = ["[open", "close]", "plain", 'quote"d', "semi;colon", "tab\there", "where"]


def as_in_xml(names):
    """An XML reader turns a tab in an attribute into a space, as CTest writes it raw."""
    return {name.replace("\t", " ") for name in names}


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch, cls.prefix = installed_package("e2e-package-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def build_client(self, name, *configure):
        build = os.path.join(self.scratch, name)
        sh("cmake", "-S", CLIENT, "-B", build, "-DCMAKE_BUILD_TYPE=Release", *configure)
        sh("cmake", "--build", build, "-j", str(JOBS))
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
        # A strict project's warnings reach the harness's own sources: they must build with them,
        # in the Release build people install (g++ 12 warns falsely of overlapping copies there).
        self.check_ctest(self.build_client("from-source", f"-DHARNESS_SOURCE_DIR={SOURCE_ROOT}",
                                           "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror"))

    def test_installed_package(self):
        self.check_ctest(self.build_client("installed", f"-DCMAKE_PREFIX_PATH={self.prefix}"))

    def ctest_tests(self, build, *args):
        shown = sh("ctest", "--test-dir", build, "--show-only=json-v1", *args).stdout
        return {test["name"]: test for test in json.loads(shown)["tests"]}

    def ctest_failed(self, build, *args):
        """{name: failed} of the tests that CTest ran, read from its JUnit file."""
        report = os.path.join(build, f"ctest-{len(os.listdir(build))}.xml")
        sh("ctest", "--test-dir", build, "--output-junit", report, *args, check=False)
        cases = ElementTree.parse(report).iter("testcase")
        return {case.get("name"): case.get("status") == "fail" for case in cases}

    def test_discovery_options_and_names_that_cmake_would_split(self):
        build = os.path.join(self.scratch, "discovery")
        sh("cmake", "-S", DISCOVERY_CLIENT, "-B", build, f"-DCMAKE_PREFIX_PATH={self.prefix}")
        built = sh("cmake", "--build", build, "-j", str(JOBS))
        self.assertRegex(built.stdout + built.stderr,
                         r'the test "line\\nend" is not\s+registered with CTest')
        self.assertRegex(built.stdout + built.stderr,
                         r'the test "nul\\0inside" is\s+not\s+registered\s+with\s+CTest:\s+a\s+'
                         r'CTest\s+name\s+cannot\s+hold\s+a\s+NUL')
        tests = self.ctest_tests(build)
        expected = ({f"odd.{n}.x" for n in ODD_NAMES} | {f"pre_test.{n}" for n in ODD_NAMES} |
                    {f"skipped.{n}" for n in ODD_NAMES} | {"odd_tests_lists_plain"})
        self.assertEqual(set(tests), expected)
        semicolon = tests["odd.semi;colon.x"]
        self.assertEqual(semicolon["command"][1:], ["--exact", "semi;colon", "--show-output"])
        properties = {p["name"]: p["value"] for p in semicolon["properties"]}
        self.assertEqual(properties["WORKING_DIRECTORY"], os.path.join(build, "work"))
        self.assertEqual(properties["ENVIRONMENT"], ["ODD_PROPERTY=yes"])
        self.assertEqual(properties["LABELS"], ["harness", "odd", "test"])
        tagged = {p["name"]: p["value"] for p in tests["odd.plain.x"]["properties"]}
        self.assertEqual(tagged["LABELS"], ["db", "fast", "harness", "odd", "test"])

        failed = self.ctest_failed(build, "-R", r"^(odd|pre_test)\.")
        self.assertEqual(set(failed), as_in_xml({f"odd.{n}.x" for n in ODD_NAMES} |
                                                 {f"pre_test.{n}" for n in ODD_NAMES}))
        self.assertFalse(any(failed.values()), failed)
        # A CTest test whose run matches no test fails instead of passing on nothing.
        failed = self.ctest_failed(build, "-R", r"^skipped\.")
        self.assertEqual(failed, dict.fromkeys(as_in_xml(f"skipped.{n}" for n in ODD_NAMES), True))
        shown = sh("ctest", "--test-dir", build, "-V", "-R", r"^odd\.where\.x$").stdout
        self.assertIn("printed by where", shown)

    def test_readme_snippet_builds_as_printed(self):
        with open(os.path.join(SOURCE_ROOT, "README.md")) as f:
            readme = f.read()
        snippet = re.search(r"<!-- cmake snippet -->\n```cmake\n(.*?)```", readme, re.S)[1]
        # The README's example test file, as test_readme checks.
        with open(os.path.join(SOURCE_ROOT, "tests", "e2e", "readme_example.cpp")) as f:
            example = f.read()
        project = os.path.join(self.scratch, "readme")
        os.makedirs(project)
        for name, text in (("CMakeLists.txt", snippet), ("my_tests.cpp", example)):
            with open(os.path.join(project, name), "w") as f:
                f.write(text)
        build = os.path.join(project, "build")
        # The compiler's default standard: the snippet itself must bring C++20.
        sh("cmake", "-S", project, "-B", build, f"-DCMAKE_PREFIX_PATH={self.prefix}")
        sh("cmake", "--build", build, "-j", str(JOBS))
        self.assertEqual(self.ctest_failed(build), {
            "adds_two_numbers": False, "parse_speed": False, "reaches_the_network": False,
            "rejects_empty_input": False, "wrong_on_purpose": True})

    def test_multi_config_runs_the_configuration_asked_for(self):
        if shutil.which("ninja") is None:
            self.skipTest("ninja is not installed")
        build = os.path.join(self.scratch, "multi-config")
        sh("cmake", "-S", CLIENT, "-B", build, "-G", "Ninja Multi-Config",
           f"-DCMAKE_PREFIX_PATH={self.prefix}")
        for config in ("Debug", "Release"):
            sh("cmake", "--build", build, "--config", config, "-j", str(JOBS))
        for config in ("Debug", "Release"):
            with self.subTest(config=config):
                tests = self.ctest_tests(build, "-C", config)
                self.assertEqual(set(tests), {"adds_up", "breaks", "waits"})
                for test in tests.values():
                    self.assertIn(f"{os.sep}{config}{os.sep}", test["command"][0])

    def pkg_config(self, *args, path=None):
        env = {**os.environ, "PKG_CONFIG_PATH": path or os.path.join(self.prefix, "lib", "pkgconfig")}
        return sh("pkg-config", *args, "harness", env=env).stdout.strip()

    def test_pkg_config(self):
        if shutil.which("pkg-config") is None:
            self.skipTest("pkg-config is not installed")
        cflags = self.pkg_config("--cflags").split()
        # The harness's own flags only: no standard over the user's, no dependency's defines.
        self.assertEqual([os.path.normpath(f) for f in cflags],
                         [f"-I{os.path.join(self.prefix, 'include')}"])
        flags = cflags + self.pkg_config("--libs").split()
        program = os.path.join(self.scratch, "client_tests")
        for standard in ("-std=c++20", "-std=c++23"):
            with self.subTest(standard=standard):
                sh("g++", standard, "-Wall", "-Wextra", "-Werror",
                   os.path.join(CLIENT, "client_tests.cpp"), "-o", program, *flags)
                listed = sh(program, "--list")
                self.assertEqual(listed.stdout, "adds_up: test\nbreaks: test\nwaits: test\n\n"
                                                "3 tests, 0 benchmarks\n")

    def test_static_link_through_pkg_config(self):
        if shutil.which("pkg-config") is None:
            self.skipTest("pkg-config is not installed")
        cflags = self.pkg_config("--cflags").split()
        libs = self.pkg_config("--static", "--libs").split()
        # Only the package's own directory: a system one would come before the user's own.
        self.assertEqual([os.path.normpath(f) for f in libs if f.startswith("-L")],
                         [f"-L{os.path.join(self.prefix, 'lib')}"])
        program = os.path.join(self.scratch, "static_client_tests")
        sh("g++", "-std=c++20", "-static", os.path.join(CLIENT, "client_tests.cpp"), "-o", program,
           *cflags, *libs)
        self.assertNotIn("NEEDED", sh("readelf", "-d", program).stdout)
        ran = sh(program, "--test-threads", "1", check=False)
        self.assertEqual(ran.returncode, 101, ran.stderr)
        self.assertIn("test result: FAILED. 1 passed; 1 failed; 1 ignored", ran.stdout)

    def test_version_to_pin(self):
        with open(os.path.join(SOURCE_ROOT, "CMakeLists.txt")) as f:
            version = re.search(r"project\(\S+ VERSION (\S+)", f.read())[1]
        major = version.split(".")[0]
        for wanted, found in ((f"{major}.0", True), (version, True), (f"{int(major) + 1}", False),
                              (f"{major}.999", False)):
            with self.subTest(wanted=wanted):
                project = os.path.join(self.scratch, f"pinned-{wanted}")
                os.makedirs(project, exist_ok=True)
                with open(os.path.join(project, "CMakeLists.txt"), "w") as f:
                    f.write("cmake_minimum_required(VERSION 3.25)\nproject(pinned LANGUAGES CXX)\n"
                            f"find_package(harness {wanted} CONFIG REQUIRED)\n")
                configured = sh("cmake", "-S", project, "-B", os.path.join(project, "build"),
                                f"-DCMAKE_PREFIX_PATH={self.prefix}", check=False)
                self.assertEqual(configured.returncode == 0, found, configured.stderr)
        if shutil.which("pkg-config") is not None:
            self.assertEqual(self.pkg_config("--modversion"), version)
        source = os.path.join(self.scratch, "version.cpp")
        with open(source, "w") as f:
            f.write("#include <harness/harness.hpp>\n#include <iostream>\n"
                    "int main() { std::cout << harness::version(); }\n")
        program = os.path.join(self.scratch, "version")
        sh("g++", "-std=c++20", source, "-o", program, *self.pkg_config("--cflags").split(),
           *self.pkg_config("--libs").split())
        self.assertEqual(sh(program).stdout, version)
        self.assertTrue(os.path.exists(os.path.join(self.prefix, "share", "doc", "harness",
                                                    "LICENSE")))

    def test_below_cxx20_is_told_in_one_line(self):
        compiled = sh("g++", "-std=c++17", f"-I{os.path.join(self.prefix, 'include')}", "-c",
                      os.path.join(CLIENT, "client_tests.cpp"), "-o", os.devnull, check=False)
        self.assertNotEqual(compiled.returncode, 0)
        first_error = next(l for l in compiled.stderr.splitlines() if "error" in l)
        self.assertIn("the harness needs C++20 or later", first_error)

    def test_pkg_config_finds_the_prefix_for_any_libdir(self):
        if shutil.which("pkg-config") is None:
            self.skipTest("pkg-config is not installed")
        root = os.path.join(self.scratch, "root")
        cases = [("/usr", None), ("/usr", "lib64"), ("/opt/h", "lib/x86_64-linux-gnu"),
                 ("/opt/h", "/srv/h/lib")]
        for number, (prefix, libdir) in enumerate(cases):
            with self.subTest(prefix=prefix, libdir=libdir):
                build = os.path.join(self.scratch, f"configured-{number}")
                sh("cmake", "-S", SOURCE_ROOT, "-B", build, "-DHARNESS_BUILD_TESTS=OFF",
                   f"-DCMAKE_INSTALL_PREFIX={prefix}",
                   *([f"-DCMAKE_INSTALL_LIBDIR={libdir}"] if libdir else []))
                with open(os.path.join(build, "CMakeCache.txt")) as cache:
                    chosen = re.search(r"^CMAKE_INSTALL_LIBDIR:PATH=(.*)$", cache.read(), re.M)[1]
                if os.path.isabs(chosen):
                    installed_libdir = chosen
                    expected = (chosen, os.path.join(prefix, "include"))
                else:
                    # Installed somewhere else than the prefix it was configured for.
                    moved = os.path.join(root, str(number))
                    installed_libdir = os.path.join(moved, chosen)
                    expected = (installed_libdir, os.path.join(moved, "include"))
                pc_dir = os.path.join(root, "pc", str(number)) if os.path.isabs(chosen) else \
                    os.path.join(installed_libdir, "pkgconfig")
                os.makedirs(pc_dir, exist_ok=True)
                shutil.copy(os.path.join(build, "harness", "harness.pc"), pc_dir)
                found = (self.pkg_config("--variable=libdir", path=pc_dir),
                         self.pkg_config("--variable=includedir", path=pc_dir))
                self.assertEqual(tuple(os.path.normpath(p) for p in found), expected)


if __name__ == "__main__":
    unittest.main()
