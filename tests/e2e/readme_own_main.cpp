// The README's program with a main of its own, built as `readme_own_main`.
#include <harness/harness.hpp>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

std::string g_data_dir = ".";  // set by --data-dir

struct Version {
    int major = 0;
    int minor = 0;
    bool operator==(const Version&) const = default;
};

// How failure messages show a Version (found by argument-dependent lookup).
std::string debug_form(const Version& v) {
    return "v" + std::to_string(v.major) + "." + std::to_string(v.minor);
}

Version parse_version(const std::string& text) {
    const auto dot = text.find('.');
    if (dot == std::string::npos) throw std::invalid_argument("no dot in " + text);
    return {std::stoi(text.substr(0, dot)), std::stoi(text.substr(dot + 1))};
}

HARNESS_TEST(reads_versions) {
    const std::vector<Version> versions{parse_version("0.9"), parse_version("1.10")};
    harness::assert_eq(versions.size(), 2);  // a size against an int: no warning
    harness::assert_eq(versions[1], Version{1, 10});
    HARNESS_ASSERT(versions[0].minor < versions[1].minor, "minors compare as numbers");
}

HARNESS_TEST(rejects_bad_versions) {
    harness::assert_panics([] { parse_version("12"); }, "no dot");
    const std::string message = harness::assert_panics([] { parse_version("x.1"); });
    HARNESS_ASSERT(message.starts_with("stoi"));  // std::stoi's own text
}

HARNESS_TEST(throws_on_purpose, .should_panic = harness::should_panic("no dot")) {
    parse_version("7");
}

HARNESS_TEST(reads_in_the_background) {
    harness::Thread reader = harness::spawn([] { parse_version("2.0"); });
    harness::assert_eq(reader.join(), false, "the reader must not fail");
}

HARNESS_TEST(wrong_on_purpose) {
    harness::assert_eq(std::vector{parse_version("1.2")}, std::vector{Version{1, 3}});
}

HARNESS_TEST(uses_the_data_dir) {
    harness::assert_eq(g_data_dir.c_str(), "/srv/data");
}

// Takes --data-dir <path> for itself and hands the rest to the harness.
int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc)
            g_data_dir = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    return harness::test_main(static_cast<int>(rest.size()), rest.data());
}
