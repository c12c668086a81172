"""The public headers compile warning-free under a strict client's flags, with every compiler."""

import concurrent.futures
import glob
import os
import shutil
import subprocess
import tempfile
import unittest

from e2e_support import JOBS, SOURCE_ROOT

INCLUDE = os.path.join(SOURCE_ROOT, "harness", "include")
CLIENT_FILE = os.path.join(SOURCE_ROOT, "tests", "e2e", "public_header_use.cpp")
WARNINGS = ["-Wall", "-Wextra", "-Wpedantic", "-Wconversion", "-Wsign-compare", "-Wshadow",
            "-Werror", "-O2"]
# clang 14 knows C++23 as c++2b.
COMPILERS = {"g++": "-std=c++23", "clang++-14": "-std=c++2b", "clang++-19": "-std=c++23"}


def compile_source(compiler, flags, source):
    completed = subprocess.run([compiler, *flags, *WARNINGS, "-c", source, "-o", os.devnull],
                               capture_output=True, text=True)
    return completed.returncode, completed.stderr


class PublicHeaders(unittest.TestCase):
    def test_each_header_and_a_client_compile_without_warnings(self):
        compilers = {c: newest for c, newest in COMPILERS.items() if shutil.which(c)}
        if "g++" not in compilers:
            self.skipTest("g++ is not installed")
        scratch = tempfile.mkdtemp(prefix="e2e-headers-")
        self.addCleanup(shutil.rmtree, scratch)
        sources = [CLIENT_FILE]
        for header in sorted(glob.glob(os.path.join(INCLUDE, "harness", "*.hpp"))):
            source = os.path.join(scratch, os.path.basename(header) + ".cpp")
            with open(source, "w") as f:
                f.write(f"#include <harness/{os.path.basename(header)}>\n")
            sources.append(source)
        jobs = []
        for compiler, newest in compilers.items():
            for include in ("-I", "-isystem"):
                for standard in ("-std=c++20", newest):
                    for source in sources:
                        if standard == newest and source != CLIENT_FILE:
                            continue
                        jobs.append((compiler, [standard, include, INCLUDE], source))
        with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
            results = list(pool.map(lambda job: compile_source(*job), jobs))
        for (compiler, flags, source), (status, errors) in zip(jobs, results):
            with self.subTest(compiler=compiler, flags=flags, source=os.path.basename(source)):
                self.assertEqual((status, errors), (0, ""))

    def test_a_call_that_needs_a_header_of_its_own_names_it(self):
        scratch = tempfile.mkdtemp(prefix="e2e-headers-")
        self.addCleanup(shutil.rmtree, scratch)
        body = ("HARNESS_TEST(writes) { static_cast<void>(harness::test_temp_dir()); }\n"
                "HARNESS_MAIN()\n")
        message = "harness::test_temp_dir() is declared in <harness/temp_dir.hpp>: include it"
        for compiler in (c for c in COMPILERS if shutil.which(c)):
            for headers, compiles in ((["harness.hpp"], False),
                                      (["harness.hpp", "temp_dir.hpp"], True)):
                with self.subTest(compiler=compiler, headers=headers):
                    source = os.path.join(scratch, f"{compiler}-{len(headers)}.cpp")
                    with open(source, "w") as f:
                        f.writelines(f"#include <harness/{h}>\n" for h in headers)
                        f.write(body)
                    status, errors = compile_source(compiler, ["-std=c++20", "-I", INCLUDE],
                                                    source)
                    self.assertEqual(status == 0, compiles, errors)
                    self.assertEqual(message in errors, not compiles, errors)


if __name__ == "__main__":
    unittest.main()
