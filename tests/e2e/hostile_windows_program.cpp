// Tests of the Windows build that take the report's standard output handle, as a test that
// redirects its own output does: one puts a file of its own in the handle's place and closes
// the original, one closes the handle first and opens its file after, so that the system may
// give the file the freed handle's value. Each writes one line to HOSTILE_FILE through the new
// handle; test_windows.py runs each alone with --exact. A third never ends once it has made
// READY_FILE, for a termination request to end the run.
#include <windows.h>

#include <harness/harness.hpp>

#include <cstdlib>
#include <string>

namespace {

HANDLE the_tests_own_file() {
    const char* path = std::getenv("HOSTILE_FILE");
    if (path == nullptr) harness::panic("HOSTILE_FILE is not set");
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) harness::panic("cannot create the test's own file");
    return file;
}

void write_own_line_through_standard_output() {
    const std::string line = "the test's own line\n";
    DWORD written = 0;
    if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
                   &written, nullptr) ||
        written != line.size())
        harness::panic("cannot write the test's own line");
}

}  // namespace

HARNESS_TEST(replaces_standard_output) {
    HANDLE original = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!SetStdHandle(STD_OUTPUT_HANDLE, the_tests_own_file()))
        harness::panic("SetStdHandle failed");
    CloseHandle(original);
    write_own_line_through_standard_output();
}

HARNESS_TEST(closes_standard_output_then_opens_a_file) {
    CloseHandle(GetStdHandle(STD_OUTPUT_HANDLE));
    if (!SetStdHandle(STD_OUTPUT_HANDLE, the_tests_own_file()))
        harness::panic("SetStdHandle failed");
    write_own_line_through_standard_output();
}

HARNESS_TEST(never_ends_once_ready) {
    const char* path = std::getenv("READY_FILE");
    if (path == nullptr) harness::panic("READY_FILE is not set");
    HANDLE ready =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) harness::panic("cannot create READY_FILE");
    CloseHandle(ready);
    Sleep(INFINITE);
}

HARNESS_MAIN()
