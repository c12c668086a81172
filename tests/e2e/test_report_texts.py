"""The texts of failures and names that are easy to get wrong: a template name in the CI JUnit
document, a failed check's message there, a classname from an absolute path, two values of
different types, values whose printing or comparison throws."""

import os
import re
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from e2e_support import normalise, run

REPORT_TEXTS_PROGRAM = os.environ.get("REPORT_TEXTS_PROGRAM", "")
GATE = {"HARNESS_BOOTSTRAP": "1"}
MODULE = "tests.e2e.report_texts_program"


class ReportTexts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "ci.xml")
            cls.ran = run(REPORT_TEXTS_PROGRAM, ["--test-threads", "1"],
                          {**GATE, "XML_OUTPUT_FILE": path})
            with open(path, "rb") as file:
                cls.document = ElementTree.fromstring(file.read())
        # Compilers place a call's column differently: the line is what is checked.
        cls.out = re.sub(r"(report_texts_program\.cpp:\d+):\d+:", r"\1:", normalise(cls.ran.out))

    def case(self, name):
        [case] = [c for c in self.document.iter("testcase") if c.get("name") == name]
        return case

    def test_ci_names_split_at_the_last_separator_outside_template_arguments(self):
        self.assertEqual(self.case("default_is_zero<std::string>").get("classname"), MODULE)
        self.assertEqual(self.case("default_is_zero<int>").get("classname"), MODULE)

    def test_a_classname_from_an_absolute_path_never_starts_with_a_dot(self):
        self.assertEqual(self.case("in_an_absolute_path").get("classname"),
                         "home.me.proj.tests.late")

    def test_a_failed_check_gives_its_first_line_as_the_ci_message(self):
        rows = {
            "check_fails": "assertion `left == right` failed",
            "comparing_throws": "assertion `left == right` failed: the comparison threw an "
                                "exception of type `std::logic_error`: cannot compare an "
                                "Incomparable",
        }
        for name, message in rows.items():
            with self.subTest(name=name):
                self.assertEqual(self.case(name).find("failure").get("message"), message)

    def test_failures_show_their_values_truly_at_the_checks_place(self):
        self.assertEqual(self.ran.status, 101)
        rows = {
            "float_and_double": "panicked at {location}:\nassertion `left == right` failed\n"
                                "  left: 0.10000000149011612\n right: 0.1\n",
            "printing_throws": "panicked at {location}:\nassertion `left == right` failed\n"
                               "  left: <printing threw an exception of type "
                               "`std::runtime_error`: cannot print an Unprintable>\n"
                               " right: <printing threw an exception of type "
                               "`std::runtime_error`: cannot print an Unprintable>\n",
            "comparing_throws": "failed a check at tests/e2e/report_texts_program.cpp:48:\n"
                                "assertion `left == right` failed: the comparison threw an "
                                "exception of type `std::logic_error`: cannot compare an "
                                "Incomparable\n  left: Incomparable\n right: Incomparable\n",
        }
        for name, text in rows.items():
            with self.subTest(name=name):
                self.assertIn(f"thread '{name}' ({{tid}}) {text}", self.out)
        # Each panic is the assertion's own, at its line, not the test's declaration.
        self.assertEqual(re.findall(r"panicked at tests/e2e/report_texts_program\.cpp:(\d+):",
                                    self.ran.out), ["40", "44"])


if __name__ == "__main__":
    unittest.main()
