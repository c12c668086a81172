// The settings document's suite, written in the section style: shared setup with nested
// sections, typed exception checks with exact messages, captures in loops, a templated case and
// relative tolerances. Every test passes.
#include <harness/harness.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "section_suite/document.hpp"

using settings::Document;

HARNESS_TEST(document_access) {
    // Four lines give three entries: the comment is skipped, and the closing line feed adds no
    // line.
    Document document = Document::parse("name = demo\nsize = 3\n# a comment\nratio = 0.5\n");
    harness::check_eq(document.size(), 3);

    HARNESS_SECTION("lookup") {
        HARNESS_SECTION("present") {
            // Stands outside the inner sections, so it is checked again on the way to each of
            // them.
            harness::check_eq(document.at("name"), "demo");
            HARNESS_SECTION("as text") {
                harness::check_eq(document.get<std::string>("size"), "3");
            }
            HARNESS_SECTION("as number") {
                harness::check_eq(document.get<int>("size"), 3);
            }
        }
        HARNESS_SECTION("missing") {
            harness::check_throws<std::out_of_range>([&] { document.at("colour"); },
                                                     harness::exactly("key 'colour' not found"));
            // The assertion hands back the caught exception, so its text can be compared by hand.
            // An empty key is looked up like any other; parse refuses to store one, so it is
            // missing here.
            const std::out_of_range error =
                harness::assert_throws<std::out_of_range>([&] { document.at(""); });
            harness::check_eq(std::string(error.what()), "key '' not found");
        }
    }
    HARNESS_SECTION("change") {
        HARNESS_SECTION("set") {
            document.set("colour", "blue");
            // A new key takes the size from 3 to 4; the overwrite below must leave it at 4.
            harness::check_eq(document.size(), 4);
            HARNESS_SECTION("then read") {
                harness::check_eq(document.at("colour"), "blue");
            }
            HARNESS_SECTION("then overwrite") {
                document.set("colour", "red");
                harness::check_eq(document.at("colour"), "red");
                harness::check_eq(document.size(), 4);
            }
        }
        HARNESS_SECTION("erase") {
            // "name" is still there whatever the other sections did, because this run parsed its
            // own document. The second erase finds nothing to remove and throws.
            document.erase("name");
            HARNESS_CHECK(!document.contains("name"));
            harness::check_throws<std::out_of_range>([&] { document.erase("name"); },
                                                     harness::contains("'name'"));
        }
    }
}

// Each run of the body above starts from a fresh document: this counts the runs' setups.
HARNESS_TEST(every_leaf_runs_once_from_a_fresh_setup) {
    // Static, so that both outlive a single run of the body; plain locals would start again with
    // each setup.
    static std::vector<std::string> leaves;
    static int setups = 0;
    ++setups;
    HARNESS_SECTION("a") {
        HARNESS_SECTION("a1") {
            leaves.push_back("a1");
        }
        HARNESS_SECTION("a2") {
            HARNESS_SECTION("a2x") {
                leaves.push_back("a2x");
            }
            HARNESS_SECTION("a2y") {
                leaves.push_back("a2y");
            }
        }
    }
    HARNESS_SECTION("b") {
        leaves.push_back("b");
    }
    HARNESS_SECTION("c") {
        // The runs go a1, a2x, a2y, b and then this one, which makes five setups but only four
        // recorded leaves, as this section adds none. Both checks rely on the sections running in
        // the order written and within one process, so a new leaf placed before this one changes
        // both numbers.
        harness::check_eq(setups, 5);
        harness::check_eq(leaves, std::vector<std::string>{"a1", "a2x", "a2y", "b"});
    }
}

// A fixture is made afresh for each run of the body: each section sees the whole document.
class Loaded {
  protected:
    Loaded() { ++made_; }
    Document document_ = Document::parse("a = 1\nb = 2");
    // Shared by all fixtures of the class, so it counts constructions, while document_ belongs to
    // one fixture.
    static inline int made_ = 0;
};

HARNESS_TEST_F(Loaded, each_section_gets_a_fresh_fixture) {
    HARNESS_SECTION("erase a") {
        document_.erase("a");
        harness::check_eq(document_.size(), 1);
    }
    HARNESS_SECTION("erase b") {
        document_.erase("b");
        // The size is 1 only if "a" is back: with a fixture shared between the sections, both keys
        // would be gone and the size 0.
        harness::check_eq(document_.size(), 1);
        // Holds because "erase a" ran first with a fixture of its own, so this is the second one
        // made.
        harness::check_eq(made_, 2);
    }
}

HARNESS_TEST(parse_errors) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The first text has no '='. In the second, trimming leaves "= 2", so the key before '=' is
    // empty. The third shows that blank lines are counted though they are skipped.
    const Case cases[] = {{"name", "line 1: no '='"},
                          {"a = 1\n = 2", "line 2: empty key"},
                          {"\n\nratio", "line 3: no '='"}};
    for (const Case& c : cases) {
        // The three cases share one check, so the captured text tells which of them failed.
        HARNESS_CAPTURE(c.text);
        harness::check_throws<std::invalid_argument>([&] { Document::parse(c.text); },
                                                     harness::exactly(c.message));
    }
    harness::assert_nothrow([] { Document::parse("# only a comment\n\n"); });
    // Empty text never enters the parse loop and gives an empty document.
    harness::check_nothrow([] { Document::parse(""); });
}

HARNESS_TEST(values_of_the_wrong_kind) {
    const Document document = Document::parse("big = 9999999999\nword = blue");
    // The two values fail at different steps. "blue" is refused by the long conversion. 9999999999
    // fits a 64-bit long and is refused by the int range check; where long has 32 bits, strtol
    // already reports the overflow. Both ways end in std::domain_error.
    for (const char* key : {"big", "word"}) {
        HARNESS_INFO("reading ", key, " as an int");
        harness::check_throws<std::domain_error>([&] { document.get<int>(key); });
    }
    // A base class catches the derived one.
    harness::check_throws<std::logic_error>(
        [&] { document.get<long>("word"); },
        harness::exactly("key 'word' holds \"blue\", not a whole number"));
}

HARNESS_TEST_T(reads_back_what_was_set, T, (int, long, std::string)) {
    Document document;
    document.set("value", "42");
    const T value = document.get<T>("value");
    harness::check_eq(document.get<T>("value"), value);
    // The lookup comes before any conversion, so a missing key gives the same type and message for
    // each T.
    harness::check_throws<std::out_of_range>([&] { document.get<T>("other"); },
                                             harness::exactly("key 'other' not found"));
}

HARNESS_TEST(means_within_a_relative_tolerance) {
    const Document document = Document::parse("a = 1e12\nb = 3e12\nc = 0.1\nd = 0.2");
    harness::check_near(document.mean({"a", "b"}), 2e12, harness::relative(1e-12));
    // 0.1 + 0.2 is not exactly 0.3 in binary, so the mean may miss 0.15 by a rounding error and
    // needs a tolerance.
    harness::assert_near(document.mean({"c", "d"}), 0.15, harness::relative(1e-9));
    harness::check_near(document.mean({"c", "d"}), 0.15, 1e-12);  // an absolute tolerance too
}

HARNESS_TEST(three_way, .name = "comparison: 3-way") {
    // The given name replaces the identifier and may hold spaces and a colon, which an identifier
    // cannot.
    harness::check_eq(harness::test_name(), "comparison: 3-way");
}

HARNESS_TEST(lookup, .module = "text") {
    // The module comes before the short name, which keeps this test apart from the "numbers" one
    // below.
    harness::check_eq(harness::test_name(), "text::lookup");
}

HARNESS_TEST(lookup, .module = "numbers") {
    harness::check_eq(harness::test_name(), "numbers::lookup");
}

// The same short names in two modules of one file are two tests, whatever declares them.
struct Blank {};

HARNESS_TEST_F(Blank, twice, .module = "text") {
    // With a fixture, its class name stands between the module and the test.
    harness::check_eq(harness::test_name(), "text::Blank::twice");
}

HARNESS_TEST_F(Blank, twice, .module = "numbers") {
    harness::check_eq(harness::test_name(), "numbers::Blank::twice");
}

const char* const kKeys[] = {"a"};

HARNESS_TEST_P(rows, kKeys, key, .module = "text") {
    // A table test adds a slash and the row's own text, here "text::rows/a".
    harness::check_eq(harness::test_name(), std::string("text::rows/") + key);
}

HARNESS_TEST_P(rows, kKeys, key, .module = "numbers") {
    harness::check_eq(harness::test_name(), std::string("numbers::rows/") + key);
}

HARNESS_MAIN()
