"""A project adopts the harness as it adopts any C++ library: the README's install, add_subdirectory
and FetchContent paths as printed, a parent project's standard and strict flags, a shared build,
and a linted test file."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from e2e_support import SOURCE_ROOT, readme_block

STRICT_CONSUMER = os.path.join(SOURCE_ROOT, "tests", "e2e", "strict_consumer")
STRICT_TESTS = os.path.join(STRICT_CONSUMER, "strict_tests.cpp")
CLIENT = os.path.join(SOURCE_ROOT, "tests", "e2e", "client")
INCLUDE = os.path.join(SOURCE_ROOT, "harness", "include")
# The machine is shared: builds use at most four jobs.
JOBS = str(min(4, os.cpu_count() or 2))
STRICT = ["-Wall", "-Wextra", "-Wpedantic", "-Wconversion", "-Wsign-conversion", "-Wshadow",
          "-Werror"]
# -Wuseless-cast is g++'s alone.
STRICT_BY_COMPILER = {"g++": [*STRICT, "-Wuseless-cast"], "clang++-19": STRICT}
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver64"
# clang-tidy's default analyser checks, and the checks that the macros must keep quiet.
LINT_CHECKS = "-*,clang-analyzer-*,misc-include-cleaner,misc-use-anonymous-namespace,cert-err58-cpp"
STRICT_TEST_NAMES = [
    "Counter::adds_up", "catches_a_panic", "compares_sizes_and_texts", "ignored_for_now",
    "refuses_empty", "row_values/one", "row_values/two", "sums", "takes_conditions_apart",
    "words::word_lengths/alpha", "words::word_lengths/beta"]


def sh(*args, env=None, cwd=None, check=True):
    completed = subprocess.run(args, capture_output=True, text=True, env=env, cwd=cwd)
    if check and completed.returncode != 0:
        raise AssertionError(f"{args} failed:\n{completed.stdout}\n{completed.stderr}")
    return completed


def listed_names(program):
    listed = sh(program, "--list", "--format", "terse").stdout
    return [line.rsplit(": ", 1)[0] for line in listed.splitlines()]


class Adoption(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="e2e-adoption-")
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)

    def project(self, cmake_lists, test_file):
        """A project folder holding `cmake_lists` and `test_file` as my_tests.cpp, beside a
        checkout of this repository at third_party/stream_hook_race."""
        project = os.path.join(self.scratch, "my_project")
        os.makedirs(os.path.join(project, "third_party"))
        os.symlink(SOURCE_ROOT, os.path.join(project, "third_party", "stream_hook_race"))
        with open(os.path.join(project, "CMakeLists.txt"), "w") as f:
            f.write(cmake_lists)
        shutil.copy(test_file, os.path.join(project, "my_tests.cpp"))
        return project

    def test_strict_test_file_compiles_without_warnings_and_lints_clean(self):
        compilers = {c: flags for c, flags in STRICT_BY_COMPILER.items() if shutil.which(c)}
        for compiler, flags in compilers.items():
            for standard in ("-std=c++20", "-std=c++23"):
                with self.subTest(compiler=compiler, standard=standard):
                    compiled = sh(compiler, standard, *flags, "-I", INCLUDE, "-c", STRICT_TESTS,
                                  "-o", os.devnull, check=False)
                    self.assertEqual((compiled.returncode, compiled.stderr), (0, ""))
        if shutil.which("clang-tidy-19") is None:
            self.skipTest("clang-tidy-19 is not installed")
        linted = sh("clang-tidy-19", f"--checks={LINT_CHECKS}", "--warnings-as-errors=*",
                    STRICT_TESTS, "--", "-std=c++20", "-I", INCLUDE, check=False)
        self.assertEqual(linted.returncode, 0, linted.stdout + linted.stderr)
        self.assertNotIn("warning:", linted.stdout)

    def test_readme_add_subdirectory_in_a_cxx17_project_with_strict_flags(self):
        project = self.project(readme_block("add_subdirectory snippet"), STRICT_TESTS)
        build = os.path.join(project, "build")
        sh("cmake", "-S", project, "-B", build, "-DCMAKE_CXX_COMPILER=g++",
           "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON",
           "-DCMAKE_CXX_FLAGS=" + " ".join(STRICT_BY_COMPILER["g++"]))
        sh("cmake", "--build", build, "-j", JOBS)
        with open(os.path.join(build, "compile_commands.json")) as f:
            commands = {os.path.basename(c["file"]): c["command"] for c in json.load(f)}
        # In a C++17 project the harness's sources and the test target ask for C++20.
        self.assertRegex(commands["entry.cpp"], r"-std=(c|gnu)\+\+20 ")
        self.assertRegex(commands["my_tests.cpp"], r"-std=(c|gnu)\+\+20 ")
        self.assertRegex(commands["my_tests.cpp"], r"-isystem \S*harness/include")
        # Panic locations name the harness's files from its own root, not the project's.
        vendored = os.path.join(project, "third_party", "stream_hook_race")
        self.assertIn(f"-ffile-prefix-map={vendored}/=", commands["entry.cpp"])
        self.assertEqual(listed_names(os.path.join(build, "my_tests")), STRICT_TEST_NAMES)
        ran = sh("ctest", "--test-dir", build, check=False)
        self.assertEqual(ran.returncode, 0, ran.stdout)

    def test_clang_cxx23_project_with_strict_flags_builds_the_sources(self):
        if shutil.which("clang++-19") is None:
            self.skipTest("clang++-19 is not installed")
        build = os.path.join(self.scratch, "build")
        sh("cmake", "-S", STRICT_CONSUMER, "-B", build, "-DCMAKE_CXX_COMPILER=clang++-19",
           f"-DHARNESS_SOURCE_DIR={SOURCE_ROOT}", "-DSTRICT_CXX_STANDARD=23",
           "-DCMAKE_CXX_FLAGS=" + " ".join(STRICT_BY_COMPILER["clang++-19"]))
        sh("cmake", "--build", build, "-j", JOBS)
        with open(os.path.join(build, "compile_commands.json")) as f:
            commands = [c["command"] for c in json.load(f)]
        # clang 19 spells C++23 as 2b on its command line.
        self.assertTrue(all(re.search(r"-std=(c|gnu)\+\+2b ", c) for c in commands), commands)
        ran = sh(os.path.join(build, "strict_tests"), check=False)
        self.assertEqual(ran.returncode, 0, ran.stdout + ran.stderr)

    def test_readme_install_then_a_consumer(self):
        os.symlink(SOURCE_ROOT, os.path.join(self.scratch, "stream_hook_race"))
        env = {**os.environ, "HOME": self.scratch}
        sh("bash", "-euo", "pipefail", "-c", readme_block("install snippet"), env=env,
           cwd=self.scratch)
        prefix = os.path.join(self.scratch, ".local")
        with open(os.path.join(SOURCE_ROOT, "CMakeLists.txt")) as f:
            version = re.search(r"project\(\S+ VERSION (\S+)", f.read())[1]
        with open(os.path.join(prefix, "share", "doc", "harness", "LICENSE")) as f:
            self.assertIn("MIT License", f.read())
        pc_path = sh("find", prefix, "-name", "harness.pc").stdout.strip()
        self.assertEqual(sh("pkg-config", "--modversion", pc_path).stdout.strip(), version)
        build = os.path.join(self.scratch, "consumer")
        sh("cmake", "-S", CLIENT, "-B", build, f"-DCMAKE_PREFIX_PATH={prefix}")
        sh("cmake", "--build", build, "-j", JOBS)
        self.assertEqual(listed_names(os.path.join(build, "client_tests")),
                         ["adds_up", "breaks", "waits"])

    def test_readme_fetchcontent_with_shared_libraries(self):
        project = self.project(readme_block("FetchContent snippet"),
                               os.path.join(CLIENT, "client_tests.cpp"))
        build = os.path.join(project, "build")
        # The checkout stands in for the download, as CMake lets a project do.
        sh("cmake", "-S", project, "-B", build, "-DBUILD_SHARED_LIBS=ON",
           f"-DFETCHCONTENT_SOURCE_DIR_HARNESS={SOURCE_ROOT}")
        sh("cmake", "--build", build, "-j", JOBS)
        program = os.path.join(build, "my_tests")
        needed = sh("readelf", "-d", program).stdout
        self.assertRegex(needed, r"NEEDED.*\[libharness\.so\.1\]")
        self.assertEqual(listed_names(program), ["adds_up", "breaks", "waits"])
        ran = sh("ctest", "--test-dir", build, check=False)
        self.assertIn("67% tests passed, 1 tests failed out of 3", ran.stdout)

    def test_cross_build_discovery_asks_for_an_emulator(self):
        if shutil.which("x86_64-w64-mingw32-g++-posix") is None:
            self.skipTest("the MinGW-w64 cross compiler is not installed")
        toolchain = os.path.join(SOURCE_ROOT, "cmake", "mingw-w64-x86_64.cmake")
        for emulator, configures in (([], False), (["-DCMAKE_CROSSCOMPILING_EMULATOR=wine"], True)):
            with self.subTest(emulator=emulator):
                build = os.path.join(self.scratch, str(configures))
                configured = sh("cmake", "-S", CLIENT, "-B", build,
                                f"-DCMAKE_TOOLCHAIN_FILE={toolchain}",
                                f"-DHARNESS_SOURCE_DIR={SOURCE_ROOT}", *emulator, check=False)
                self.assertEqual(configured.returncode == 0, configures, configured.stderr)
                if not configures:
                    self.assertRegex(" ".join(configured.stderr.split()),
                                     r"harness_discover_tests: client_tests is built for another "
                                     r"system and CMAKE_CROSSCOMPILING_EMULATOR is not set: set it "
                                     r"to the program that runs it here \(for Windows programs: "
                                     r"wine\)")

    def test_readme_windows_consumer_under_wine(self):
        if shutil.which("x86_64-w64-mingw32-g++-posix") is None or not os.path.exists(WINE):
            self.skipTest("needs the MinGW-w64 cross compiler and Wine")
        os.symlink(SOURCE_ROOT, os.path.join(self.scratch, "stream_hook_race"))
        project = os.path.join(self.scratch, "my_project")
        os.makedirs(project)
        with open(os.path.join(project, "CMakeLists.txt"), "w") as f:
            f.write(readme_block("cmake snippet"))
        shutil.copy(STRICT_TESTS, os.path.join(project, "my_tests.cpp"))
        prefix = os.path.join(self.scratch, "wine-prefix")
        env = {**os.environ, "HOME": self.scratch, "WINEPREFIX": prefix, "WINEDEBUG": "-all",
               "WINEDLLOVERRIDES": "mscoree,mshtml="}
        self.addCleanup(subprocess.run, [WINESERVER, "-k"], env=env, timeout=120)
        sh(WINE, "wineboot", "--init", env=env)
        ran = sh("bash", "-euo", "pipefail", "-c", readme_block("windows snippet"), env=env,
                 cwd=self.scratch)
        self.assertIn(f"100% tests passed, 0 tests failed out of {len(STRICT_TEST_NAMES)}",
                      ran.stdout)
        listed = [line.rsplit(": ", 1)[0] for line in ran.stdout.splitlines()
                  if line.endswith(": test") or line.endswith(": benchmark")]
        self.assertEqual(listed, STRICT_TEST_NAMES)
        with open(os.path.join(project, "build-windows", "CMakeCache.txt")) as f:
            cache = f.read()
        # Nothing of the build host's was looked for or found.
        self.assertNotIn("/usr/lib/x86_64-linux-gnu", cache)


if __name__ == "__main__":
    unittest.main()
