"""A Meson project builds and runs the README's example against the installed library, as the
README's Meson section prints it: through the CMake package and through pkg-config."""

import os
import shutil
import subprocess
import tempfile
import unittest

from e2e_support import SOURCE_ROOT, readme, readme_block, sh

CMAKE_METHOD = "dependency('harness', method : 'cmake', modules : ['harness::harness'])"
PKG_CONFIG_METHOD = "dependency('harness')"


@unittest.skipIf(shutil.which("meson") is None, "meson is not installed")
class Meson(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix="e2e-meson-")
        sh("cmake", "--install", os.environ.get("BUILD_DIR", ""), "--prefix",
           os.path.join(cls.home, ".local"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.home, ignore_errors=True)

    def test_readme_snippet_builds_and_runs(self):
        snippet = readme_block("meson snippet")
        self.assertIn(CMAKE_METHOD, snippet)
        # The README names pkg-config's spelling in its text.
        self.assertIn(f"`{PKG_CONFIG_METHOD}`", readme())
        for method in (CMAKE_METHOD, PKG_CONFIG_METHOD):
            with self.subTest(method=method):
                project = os.path.join(self.home, f"project-{len(os.listdir(self.home))}")
                os.makedirs(project)
                with open(os.path.join(project, "meson.build"), "w") as f:
                    f.write(snippet.replace(CMAKE_METHOD, method))
                shutil.copy(os.path.join(SOURCE_ROOT, "tests", "e2e", "readme_example.cpp"),
                            os.path.join(project, "my_tests.cpp"))
                ran = subprocess.run(["bash", "-eu", "-c", readme_block("meson commands")],
                                     capture_output=True, text=True, cwd=project, timeout=600,
                                     env={**os.environ, "HOME": self.home})
                self.assertIn("adds_two_numbers: test\n", ran.stdout, ran.stderr)
                self.assertIn("4 tests, 1 benchmark\n", ran.stdout)
                # The one Meson test fails with the example's failing test, and shows why.
                self.assertNotEqual(ran.returncode, 0)
                self.assertRegex(ran.stdout, r"my_tests +FAIL .*exit status 101")
                self.assertIn("assertion `left == right` failed: two and two", ran.stdout)


if __name__ == "__main__":
    unittest.main()
