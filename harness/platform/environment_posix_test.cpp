/*
 * Exercises the Linux side of the environment unit against the real process: its command line,
 * variables, standard error and exit. Several tests change process-wide state, such as the
 * descriptor limit, variables or descriptor 2, and put it back before they end, because later
 * tests share the process. The fixture routes standard error into a pipe so that a test can read
 * back what was written or close the reading end. Ending the process is checked in a death test's
 * child.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/environment.hpp"

namespace harness::platform {
namespace {

TEST(EnvironmentTest, ArgumentVectorStartsWithTheProgramAndKeepsEveryArgument) {
    const Result<std::vector<std::string>> read = argument_vector();
    ASSERT_TRUE(read.ok()) << read.error().message();
    const std::vector<std::string>& arguments = *read;
    ASSERT_FALSE(arguments.empty());
    char self[4096] = {};
    // readlink adds no terminator; the byte held back from the zeroed buffer provides it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_TRUE(std::string(self).ends_with("harness_platform_test")) << self;
    EXPECT_TRUE(arguments[0].ends_with("harness_platform_test")) << arguments[0];
    for (const std::string& argument : arguments) EXPECT_EQ(argument.find('\0'), std::string::npos);
}

// Without a descriptor to spare, the system's copy of the command line cannot be read: that is
// an error, never an empty command line.
TEST(EnvironmentTest, ArgumentVectorThatCannotBeReadIsAnError) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    // With a soft limit of 0 any new open fails with EMFILE, while open descriptors keep working.
    // The hard limit is untouched, so the soft one can be raised again.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    const Result<std::vector<std::string>> read = argument_vector();
    // Restored before the result is checked, so that a failing check does not leave later tests
    // without descriptors.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().os_code(), EMFILE) << read.error().message();
}

TEST(EnvironmentTest, ArgumentVectorOfMainIsTakenAsGiven) {
    const char* const given[] = {"prog", "--exact", "caf\xc3\xa9", nullptr};
    const Result<std::vector<std::string>> read = argument_vector(3, given);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, (std::vector<std::string>{"prog", "--exact", "caf\xc3\xa9"}));
    // A null argv must give an empty list rather than be read.
    EXPECT_TRUE(argument_vector(0, nullptr)->empty());
}

struct VariableCase {
    const char* name;
    const char* value;  // nullptr: unset
    std::optional<std::string> expected;
};

TEST(EnvironmentTest, VariableIsItsTextOrAbsent) {
    // An empty value counts as set and is not the same as absent. In the invalid case the lone
    // byte E9 opens a three-byte UTF-8 sequence that never continues.
    const VariableCase cases[] = {
        {"PLATFORM_TEST_SET", "a value", "a value"},
        {"PLATFORM_TEST_EMPTY", "", ""},
        {"PLATFORM_TEST_UTF8", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"PLATFORM_TEST_NOT_UTF8", "caf\xe9", std::nullopt},
        {"PLATFORM_TEST_UNSET", nullptr, std::nullopt},
    };
    for (const VariableCase& entry : cases) {
        if (entry.value)
            ASSERT_EQ(setenv(entry.name, entry.value, 1), 0);
        else
            unsetenv(entry.name);
        EXPECT_EQ(env_var(entry.name), entry.expected) << entry.name;
        unsetenv(entry.name);
    }
}

TEST(EnvironmentTest, NamesThatCannotBeVariablesAreAbsent) {
    // The variable really exists, so a lookup that cut the name at "=" or NUL would find "v" and
    // fail the checks below.
    ASSERT_EQ(setenv("PLATFORM_TEST_X", "v", 1), 0);
    EXPECT_EQ(env_var(""), std::nullopt);
    EXPECT_EQ(env_var("PLATFORM_TEST_X=v"), std::nullopt);
    // The explicit length, 15 + 1 + 4 = 20, keeps the NUL and the tail in the view; without it the
    // view would end at the NUL.
    EXPECT_EQ(env_var(std::string_view("PLATFORM_TEST_X\0tail", 20)), std::nullopt);
    EXPECT_EQ(env_var("PLATFORM_TEST_X"), "v");
    unsetenv("PLATFORM_TEST_X");
}

TEST(EnvironmentTest, ProcessFacts) {
    EXPECT_EQ(process_id(), static_cast<std::uint32_t>(getpid()));
    EXPECT_GE(logical_processors(), 1u);
    EXPECT_EQ(stdout_is_terminal(), isatty(1) == 1);
}

// Points standard error at a pipe for one test and puts it back afterwards.
class StderrToPipe : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pipe(ends_), 0);
        // Must come before descriptor 2 is replaced, since this copy is the only way back to the
        // original.
        saved_ = dup(2);
        ASSERT_GE(saved_, 0);
        ASSERT_EQ(dup2(ends_[1], 2), 2);
    }
    // Works from whatever state the test left: restoring descriptor 2 twice does no harm, and
    // closing -1 merely fails.
    void TearDown() override {
        dup2(saved_, 2);
        close(saved_);
        close(ends_[0]);
        if (ends_[1] >= 0) close(ends_[1]);
    }
    void close_reader() {
        close(ends_[0]);
        ends_[0] = -1;
    }
    // Call it once, after the last write. The pipe's writing end is open twice, as descriptor 2
    // and as ends_[1]; both must go before reading, or read would wait forever instead of
    // reporting the end.
    std::string read_available() {
        dup2(saved_, 2);
        close(ends_[1]);
        // Marks the end as closed, so TearDown does not close a number that may since belong to
        // another file.
        ends_[1] = -1;
        std::string text;
        char buffer[256];
        ssize_t count;
        while ((count = read(ends_[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(count));
        return text;
    }

    int ends_[2] = {-1, -1};
    int saved_ = -1;
};

TEST_F(StderrToPipe, WriteStderrWritesAllBytesUnbuffered) {
    ASSERT_TRUE(write_stderr("first ").ok());
    ASSERT_TRUE(write_stderr(std::string("with\0nul\n", 9)).ok());
    // 6 bytes from the first write and 9 from the second make 15; the explicit lengths keep the
    // NUL in the comparison.
    EXPECT_EQ(read_available(), std::string("first with\0nul\n", 15));
}

TEST_F(StderrToPipe, WriteToAStreamNobodyReadsIsABrokenPipeNotADeath) {
    // With no reader left, a write raises SIGPIPE, which by default would end the whole test
    // program; ignored, it leaves EPIPE as the write's error.
    close_reader();
    Status written = write_stderr("nobody listens\n");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().os_code(), EPIPE);
    EXPECT_EQ(written.error().kind(), ErrorKind::BrokenPipe);
}

TEST(EnvironmentDeathTest, ExitNowEndsWithTheStatusWithoutRunningExitHandlers) {
    // The statement runs in a child process whose standard error must match "^$", that is, be
    // empty. Had the exit handler run, its text would break the match even with status 101.
    EXPECT_EXIT(
        {
            std::atexit([] { write(2, "exit handler ran", 16); });
            exit_now(101);
        },
        ::testing::ExitedWithCode(101), "^$");
}

}  // namespace
}  // namespace harness::platform
