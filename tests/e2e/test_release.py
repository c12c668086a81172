"""Releases a user can pin: the changelog names each release's commit, and the README's
FetchContent snippet fetches the commit it pins, as printed, from a clone of this repository."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from e2e_support import JOBS, SOURCE_ROOT, readme_block, sh

CLIENT_TESTS = os.path.join(SOURCE_ROOT, "tests", "e2e", "client", "client_tests.cpp")
# The snippet's placeholder, which Git is told to read as the clone.
PLACEHOLDER_URL = "https://git.example.com/stream_hook_race.git"


def read(*path):
    with open(os.path.join(SOURCE_ROOT, *path)) as f:
        return f.read()


def releases():
    """[(version, commit)] of the changelog's releases, newest first."""
    return re.findall(r"^## \[(\d+\.\d+\.\d+)\] - \d{4}-\d\d-\d\d\n\n[^\n]*?commit\s+`([0-9a-f]{40})`",
                      read("CHANGELOG.md"), re.M | re.S)


def is_git_checkout():
    return subprocess.run(["git", "-C", SOURCE_ROOT, "rev-parse", "--git-dir"],
                          capture_output=True).returncode == 0


class Release(unittest.TestCase):
    def test_changelog_names_the_commit_of_each_release(self):
        changelog = read("CHANGELOG.md")
        self.assertTrue(changelog.startswith("# Changelog\n"))
        self.assertIn("\n## [Unreleased]\n", changelog)
        found = releases()
        self.assertTrue(found, "no release in CHANGELOG.md")
        current = re.search(r"project\(\S+ VERSION (\S+)", read("CMakeLists.txt"))[1]
        self.assertIn(current, [version for version, _ in found])
        if not is_git_checkout():
            self.skipTest("the source tree is not a Git checkout")
        for version, commit in found:
            with self.subTest(version=version):
                at_commit = sh("git", "-C", SOURCE_ROOT, "show", f"{commit}:CMakeLists.txt").stdout
                self.assertIn(f" VERSION {version} ", at_commit)

    def test_fetchcontent_snippet_pins_the_latest_release(self):
        pinned = re.search(r"GIT_TAG (\S+)\)", readme_block("FetchContent snippet"))[1]
        self.assertEqual(pinned, releases()[0][1])

    def test_fetchcontent_snippet_as_printed_fetches_its_commit(self):
        if not is_git_checkout():
            self.skipTest("the source tree is not a Git checkout")
        scratch = tempfile.mkdtemp(prefix="e2e-release-")
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        clone = os.path.join(scratch, "clone")
        sh("git", "clone", "--quiet", SOURCE_ROOT, clone)
        project = os.path.join(scratch, "my_project")
        os.makedirs(project)
        with open(os.path.join(project, "CMakeLists.txt"), "w") as f:
            f.write(readme_block("FetchContent snippet"))
        shutil.copy(CLIENT_TESTS, os.path.join(project, "my_tests.cpp"))
        # Git reads the placeholder URL as the clone; nothing else of the snippet changes.
        env = {**os.environ, "GIT_CONFIG_COUNT": "1",
               "GIT_CONFIG_KEY_0": f"url.file://{clone}.insteadOf",
               "GIT_CONFIG_VALUE_0": PLACEHOLDER_URL}
        build = os.path.join(project, "build")
        sh("cmake", "-S", project, "-B", build, env=env)
        sh("cmake", "--build", build, "-j", str(JOBS), env=env)
        fetched = sh("git", "-C", os.path.join(build, "_deps", "harness-src"), "rev-parse",
                     "HEAD").stdout.strip()
        self.assertEqual(fetched, releases()[0][1])
        ran = sh("ctest", "--test-dir", build, check=False)
        self.assertIn("67% tests passed, 1 tests failed out of 3", ran.stdout)


if __name__ == "__main__":
    unittest.main()
