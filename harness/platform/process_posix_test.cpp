/*
 * Starts a separate helper program through spawn and checks what the parent sees of it: output,
 * exit codes, errors, and the lifetimes of processes and pipes. The helper's first argument picks
 * what it does, such as flood, echo, block or fds. Tests build a command with child_command,
 * adjust its stream modes, then either hand it to run_to_end or take the pipes and wait step by
 * step. An exit code of -1 stands for a child ended by a signal. The order of tests matters at the
 * end: the last one closes spawning for the whole process.
 */
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/clock.hpp"
#include "platform/process.hpp"

namespace harness::platform {
namespace {

// PLATFORM_TEST_CHILD has to be defined by the build as the helper's path. The same text is
// expected back as the child's first argument, so it is compared exactly as given.
const std::string kChild = PLATFORM_TEST_CHILD;

// Stdin is null by default, so a child that reads it sees the end at once. Tests that need to feed
// a child or keep it blocked switch stdin to piped afterwards.
Command child_command(std::vector<std::string> args) {
    return Command{.program = kChild,
                   .args = std::move(args),
                   .env = {},
                   .stdin_mode = Stdio::null,
                   .stdout_mode = Stdio::piped,
                   .stderr_mode = Stdio::piped};
}

struct Finished {
    std::string out;
    std::string err;
    // -100 marks a failed spawn or wait; it collides neither with an exit status (0 to 255) nor
    // with the -1 of a signalled child.
    std::int32_t code;
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; failures are
// recorded and placeholders returned. It never writes to or closes a piped stdin, so it suits only
// helper modes that do not read their input to the end.
Finished run_to_end(const Command& command) {
    auto child = spawn(command);
    EXPECT_TRUE(child.ok()) << child.error().message();
    if (!child) return {"", "", -100};
    // Draining comes before waiting: a child with more output than a pipe holds would block in its
    // write, and a parent already waiting for its exit would never empty the pipe.
    auto output = drain(child->take_stdout(), child->take_stderr());
    EXPECT_TRUE(output.ok());
    auto code = child->wait();
    EXPECT_TRUE(code.ok());
    return {output ? output->out : "", output ? output->err : "", code ? *code : -100};
}

// Repeats 26 letters from `base`: with 'a' and a count of 28 the result is a to z, then "ab".
// Lost, repeated or swapped chunks therefore change the content or the length, and the two bases
// tell the streams apart.
std::string flood_pattern(std::size_t count, char base) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(base + i % 26);
    return bytes;
}

TEST(ProcessTest, DrainReadsBothStreamsFullyWhateverOrderTheChildWritesIn) {
    constexpr std::size_t kMiB = 1024 * 1024;
    const std::string out = flood_pattern(kMiB, 'a');
    const std::string err = flood_pattern(kMiB, 'A');
    // One MiB is far beyond the default capacity of a Linux pipe (64 KiB), so reading one stream
    // to its end before the other would deadlock in at least one of these orders.
    for (const char* order : {"out-first", "err-first", "alternate"}) {
        Finished finished = run_to_end(child_command({"flood", order, std::to_string(kMiB)}));
        EXPECT_EQ(finished.code, 0) << order;
        EXPECT_EQ(finished.out.size(), kMiB) << order;
        // Compared inside EXPECT_TRUE so that a mismatch does not print a megabyte of text.
        EXPECT_TRUE(finished.out == out) << order;
        EXPECT_EQ(finished.err.size(), kMiB) << order;
        EXPECT_TRUE(finished.err == err) << order;
    }
}

TEST(ProcessTest, DrainOfOneStreamTreatsTheAbsentOneAsEnded) {
    Command command = child_command({"flood", "out-first", "100000"});
    command.stderr_mode = Stdio::null;
    auto child = spawn(command);
    ASSERT_TRUE(child.ok());
    auto output = drain(child->take_stdout(), child->take_stderr());
    ASSERT_TRUE(output.ok());
    EXPECT_EQ(output->out, flood_pattern(100000, 'a'));
    EXPECT_EQ(output->err, "");
    EXPECT_EQ(*child->wait(), 0);
    // With no stream at all, drain has nothing to wait for and must succeed with empty output.
    auto nothing = drain(std::nullopt, std::nullopt);
    ASSERT_TRUE(nothing.ok());
    EXPECT_EQ(nothing->out, "");
}

TEST(ProcessTest, ArgumentsArriveUnchangedAfterTheProgramPath) {
    // Each argument comes back on its own line, so the empty one shows as a blank line. "$HOME"
    // would be expanded and the quote consumed if a shell stood in between.
    Finished finished = run_to_end(child_command({"argv", "two words", "", "$HOME", "a\"b"}));
    EXPECT_EQ(finished.out, kChild + "\nargv\ntwo words\n\n$HOME\na\"b\n");
}

TEST(ProcessTest, ExitCodeIsReported) {
    // 255 is the largest status a normal exit can report; it must arrive as 255 and not as -1,
    // which means ended by a signal.
    for (int code : {0, 1, 3, 101, 255}) {
        EXPECT_EQ(run_to_end(child_command({"exit", std::to_string(code)})).code, code);
    }
}

TEST(ProcessTest, OverridesReachTheChildOnTopOfTheInheritedEnvironment) {
    ASSERT_EQ(setenv("PLATFORM_TEST_INHERITED", "from parent", 1), 0);
    ASSERT_EQ(setenv("PLATFORM_TEST_REPLACED", "old", 1), 0);
    Command command =
        child_command({"env", "PLATFORM_TEST_INHERITED", "PLATFORM_TEST_REPLACED",
                       "PLATFORM_TEST_NEW", "PLATFORM_TEST_TWICE", "PLATFORM_TEST_UNSET"});
    // Covers an override of an inherited name, a value that itself contains '=', and a name given
    // twice, where the later entry wins.
    command.env = {{"PLATFORM_TEST_REPLACED", "new"},
                   {"PLATFORM_TEST_NEW", "a=b c"},
                   {"PLATFORM_TEST_TWICE", "first"},
                   {"PLATFORM_TEST_TWICE", "second"}};
    Finished finished = run_to_end(command);
    // Removed once the child has run, since the environment belongs to the whole test process and
    // later children would inherit these names.
    unsetenv("PLATFORM_TEST_INHERITED");
    unsetenv("PLATFORM_TEST_REPLACED");
    EXPECT_EQ(finished.out,
              "PLATFORM_TEST_INHERITED=from parent\n"
              "PLATFORM_TEST_REPLACED=new\n"
              "PLATFORM_TEST_NEW=a=b c\n"
              "PLATFORM_TEST_TWICE=second\n"
              "PLATFORM_TEST_UNSET unset\n");
}

TEST(ProcessTest, ChildGetsOnlyTheThreeStandardStreams) {
    // Descriptors of our own, one of them without close-on-exec, and another child's pipes
    // must all stay out of the child.
    int leaky[2];
    ASSERT_EQ(pipe(leaky), 0);
    // This child stays alive during the loop, so the parent's ends of its three pipes are open
    // while the other children start.
    auto other = spawn(Command{.program = kChild,
                               .args = {"block"},
                               .env = {},
                               .stdin_mode = Stdio::piped,
                               .stdout_mode = Stdio::piped,
                               .stderr_mode = Stdio::piped});
    ASSERT_TRUE(other.ok());
    for (Stdio mode : {Stdio::piped, Stdio::null, Stdio::inherit}) {
        Command command = child_command({"fds"});
        // Stdout stays piped in each round because the listing is read from it; only the other two
        // streams change mode.
        command.stdin_mode = mode;
        command.stderr_mode = mode;
        EXPECT_EQ(run_to_end(command).out, "0\n1\n2\n");
    }
    close(leaky[0]);
    close(leaky[1]);
    // Dropping the writer ends the blocked child's input, which lets it exit with 0.
    other->take_stdin().reset();
    EXPECT_EQ(*other->wait(), 0);
}

TEST(ProcessTest, ChildrenSpawnedAtOnceFromManyThreadsGetNoneOfEachOthersPipes) {
    constexpr int kThreads = 4;
    constexpr int kChildrenEach = 10;
    // Each thread appends only to its own vector, so no lock is needed; the lists are read after
    // the joins.
    std::vector<std::string> listings[kThreads];
    std::vector<std::thread> spawners;
    for (int t = 0; t < kThreads; ++t)
        spawners.emplace_back([&listings, t] {
            for (int i = 0; i < kChildrenEach; ++i) {
                Command command = child_command({"fds"});
                // With stdin piped too, each of the 40 children has three pipes. One descriptor
                // leaked from another thread's spawn would add a line to a listing.
                command.stdin_mode = Stdio::piped;
                listings[t].push_back(run_to_end(command).out);
            }
        });
    for (std::thread& spawner : spawners) spawner.join();
    for (const auto& listing : listings)
        for (const std::string& out : listing) EXPECT_EQ(out, "0\n1\n2\n");
}

TEST(ProcessTest, InputIsFedAndClosingItEndsTheChildsInput) {
    Command command = child_command({"echo"});
    command.stdin_mode = Stdio::piped;
    auto child = spawn(command);
    ASSERT_TRUE(child.ok());
    auto in = child->take_stdin();
    ASSERT_TRUE(in.has_value());
    ASSERT_TRUE(in->write_all("token line\n").ok());
    // Must come before drain: the child's output ends only after its input does, so an open writer
    // here would leave both sides waiting.
    in->close();
    auto output = drain(child->take_stdout(), child->take_stderr());
    ASSERT_TRUE(output.ok());
    EXPECT_EQ(output->out, "token line\n");
    EXPECT_EQ(*child->wait(), 0);
}

TEST(ProcessTest, StreamsNotPipedHaveNoHandles) {
    Command command = child_command({"exit", "0"});
    command.stdout_mode = Stdio::null;
    command.stderr_mode = Stdio::inherit;
    auto child = spawn(command);
    ASSERT_TRUE(child.ok());
    EXPECT_FALSE(child->take_stdin().has_value());
    EXPECT_FALSE(child->take_stdout().has_value());
    EXPECT_FALSE(child->take_stderr().has_value());
    EXPECT_EQ(*child->wait(), 0);
}

TEST(ProcessTest, MissingProgramFailsToSpawnWithNotFound) {
    // A bare name is a path too: it is never looked up in PATH.
    for (const std::string& program : {kChild + "-missing", std::string("sh"), std::string()}) {
        // The arguments make the "sh" case telling: if PATH were searched, `sh -c "exit 0"` would
        // start and the next assertion would fail.
        auto child = spawn(Command{.program = program, .args = {"-c", "exit 0"}, .env = {}});
        ASSERT_FALSE(child.ok()) << program;
        EXPECT_EQ(child.error().shape(), Error::Shape::os);
        EXPECT_EQ(child.error().os_code(), ENOENT);
        EXPECT_EQ(child.error().kind(), ErrorKind::NotFound);
    }
}

TEST(ProcessTest, TextWithANulByteIsRefusedRatherThanCutShort) {
    // The explicit length keeps all three bytes; built from the literal alone, the string would
    // stop at the NUL and hold just "x".
    const std::string nul("x\0y", 3);
    Command cases[] = {
        child_command({"exit", "0"}),
        child_command({"exit", nul}),
        child_command({"exit", "0"}),
        child_command({"exit", "0"}),
    };
    // Cut at its NUL, this path would be the real helper and would start normally, so only an
    // explicit check can refuse it. The 8 counts the NUL and the seven letters after it.
    cases[0].program = kChild + std::string("\0ignored", 8);
    cases[2].env = {{nul, "value"}};
    cases[3].env = {{"NAME", nul}};
    for (const Command& command : cases) {
        auto child = spawn(command);
        ASSERT_FALSE(child.ok());
        EXPECT_EQ(child.error().shape(), Error::Shape::with_message);
        EXPECT_EQ(child.error().kind(), ErrorKind::InvalidInput);
        EXPECT_EQ(child.error().message(), "nul byte found in provided data");
    }
}

TEST(ProcessTest, DirectoryAsProgramFailsToSpawnWithPermissionDenied) {
    // A directory exists but cannot be executed, so the system answers EACCES, not ENOENT.
    auto child = spawn(Command{.program = "/", .args = {}, .env = {}});
    ASSERT_FALSE(child.ok());
    EXPECT_EQ(child.error().kind(), ErrorKind::PermissionDenied);
}

TEST(ProcessTest, WritingToAChildThatClosedItsInputIsABrokenPipe) {
    Command command = child_command({"close-stdin"});
    command.stdin_mode = Stdio::piped;
    auto child = spawn(command);
    ASSERT_TRUE(child.ok());
    auto in = child->take_stdin();
    // Draining to the end is the synchronisation: "closed" shows that the child has shut its
    // stdin. Written earlier, the text could still fit in the pipe and the write would succeed.
    // EPIPE is returned only while this process does not die of SIGPIPE.
    auto output = drain(child->take_stdout(), child->take_stderr());
    ASSERT_TRUE(output.ok());
    ASSERT_EQ(output->out, "closed\n");
    Status written = in->write_all("too late\n");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().shape(), Error::Shape::os);
    EXPECT_EQ(written.error().os_code(), EPIPE);
    EXPECT_EQ(written.error().kind(), ErrorKind::BrokenPipe);
    EXPECT_EQ(*child->wait(), 0);
}

TEST(ProcessTest, ChildStartsWithTheDefaultBrokenPipeAction) {
    // We ignore SIGPIPE ourselves; the child must not inherit that. A child that writes to a
    // closed pipe is ended by the signal, not told EPIPE (which would make it exit 3).
    Command command = child_command({"flood", "out-first", "1000000"});
    auto child = spawn(command);
    ASSERT_TRUE(child.ok());
    child->take_stdout().reset();
    EXPECT_TRUE(drain(std::nullopt, child->take_stderr()).ok());
    EXPECT_EQ(*child->wait(), -1);
}

// Blocks until the child has ended without reaping it, so the child is exited but not waited.
void await_exit_without_reaping(const Child& child) {
    siginfo_t info{};
    // WNOWAIT leaves the exit status in place for try_wait to collect later. A failed ASSERT
    // returns only from this helper, not from the calling test.
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child.pid()), &info, WEXITED | WNOWAIT), 0);
}

TEST(ProcessTest, ExitedChildIsReportedByTryWaitAndKillingItIsNoError) {
    auto child = spawn(child_command({"exit", "7"}));
    ASSERT_TRUE(child.ok());
    await_exit_without_reaping(*child);
    // Killing is tried both before and after the status is collected. Neither call may fail or
    // replace the exit code 7, which later wait and try_wait calls keep returning.
    EXPECT_TRUE(child->kill().ok());
    auto state = child->try_wait();
    ASSERT_TRUE(state.ok());
    EXPECT_EQ(*state, std::optional<std::int32_t>(7));
    EXPECT_TRUE(child->kill().ok());
    EXPECT_EQ(*child->wait(), 7);
    EXPECT_EQ(*child->try_wait(), std::optional<std::int32_t>(7));
}

TEST(ProcessTest, RunningChildIsAbsentForTryWaitUntilKilled) {
    Command command = child_command({"block"});
    // The writer stays inside `child`, so the input remains open and the blocked child has no
    // reason to exit before the kill.
    command.stdin_mode = Stdio::piped;
    auto child = spawn(command);
    ASSERT_TRUE(child.ok());
    auto state = child->try_wait();
    ASSERT_TRUE(state.ok());
    // An empty optional in a successful result means still running; an error would mean the state
    // could not be read.
    EXPECT_EQ(*state, std::nullopt);
    EXPECT_TRUE(child->kill().ok());
    EXPECT_EQ(*child->wait(), -1);
    EXPECT_TRUE(child->kill().ok());
    EXPECT_EQ(*child->try_wait(), std::optional<std::int32_t>(-1));
}

TEST(ProcessTest, ReleasingAChildNeitherKillsNorWaitsForIt) {
    Command command = child_command({"echo"});
    command.stdin_mode = Stdio::piped;
    std::int64_t pid = 0;
    // Declared outside the block so that these two pipe ends outlive the Child they are taken
    // from.
    std::optional<PipeWriter> in;
    std::optional<PipeReader> out;
    {
        auto child = spawn(command);
        ASSERT_TRUE(child.ok());
        pid = child->pid();
        in = child->take_stdin();
        out = child->take_stdout();
    }
    ASSERT_TRUE(in->write_all("still alive\n").ok());
    in->close();
    auto output = drain(std::move(out), std::nullopt);
    ASSERT_TRUE(output.ok());
    EXPECT_EQ(output->out, "still alive\n");
    int status = 0;
    // Succeeds only if releasing the Child left the process unreaped; otherwise waitpid would
    // return -1 instead of the pid.
    ASSERT_EQ(waitpid(static_cast<pid_t>(pid), &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
}

TEST(ProcessTest, ReleasingAChildClosesThePipesItStillHolds) {
    Command command = child_command({"echo"});
    command.stdin_mode = Stdio::piped;
    std::int64_t pid = 0;
    {
        auto child = spawn(command);
        ASSERT_TRUE(child.ok());
        pid = child->pid();
    }
    // The child's input ended when its pipe was closed, so it exits by itself.
    int status = 0;
    // If the released Child had left its stdin writer open, the child would go on reading and this
    // call would block for good.
    ASSERT_EQ(waitpid(static_cast<pid_t>(pid), &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Alive and not a zombie.
bool running(pid_t pid) {
    FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (stat == nullptr) return false;
    char state = '?';
    // Skips the pid and the name in parentheses, then reads the state letter: "123 (child) S"
    // gives 'S'. Skipped fields are not counted, so a result of 1 means the state was read.
    const int read = std::fscanf(stat, "%*d (%*[^)]) %c", &state);
    std::fclose(stat);
    return read == 1 && state != 'Z';
}

// Waits until `pid` has ended, at most `bound`.
bool ends_within(pid_t pid, std::chrono::milliseconds bound) {
    // Polls because the process watched is started by the child, not by this process, so waitpid
    // cannot wait for it. A zombie counts as ended, as reaping it is left to another process.
    const Instant deadline = monotonic_now() + bound;
    while (running(pid) && monotonic_now() < deadline) sleep_ms(5);
    return !running(pid);
}

TEST(ProcessTest, FinishDoesNotWaitForABackgroundProcessThatHoldsThePipes) {
    auto child = spawn(child_command({"background", "exit"}));
    ASSERT_TRUE(child.ok());
    const Instant started = monotonic_now();
    auto finished = finish(*child, started + std::chrono::seconds(30));
    ASSERT_TRUE(finished.ok()) << finished.error().message();
    // The 20-second limit lies well below the 30-second deadline, so passing shows that finish
    // returned by itself and did not run down the clock.
    EXPECT_LT(monotonic_now() - started, std::chrono::seconds(20));
    EXPECT_EQ(finished->exit_code, 0);
    const pid_t background = std::stoi(finished->output.out);
    EXPECT_TRUE(ends_within(background, std::chrono::seconds(10)))
        << "what the exited child left running in its group is ended";
}

TEST(ProcessTest, KillEndsTheChildWithItsGroup) {
    Command command = child_command({"background", "block"});
    command.stdin_mode = Stdio::piped;
    auto child = spawn(command);
    ASSERT_TRUE(child.ok());
    std::optional<PipeReader> out = child->take_stdout();
    std::string line;
    std::array<char, 64> buffer;
    // Reads up to the newline because one read may return only part of the pid. Drain cannot be
    // used here: the child is still alive and holds its stdout open.
    while (!line.ends_with('\n')) {
        auto got = out->read(buffer);
        // A count of 0 is the end of the stream; failing on it keeps the loop from spinning for
        // ever when no full line arrives.
        ASSERT_TRUE(got.ok() && *got > 0);
        line.append(buffer.data(), *got);
    }
    const pid_t background = std::stoi(line);
    ASSERT_TRUE(child->kill().ok());
    EXPECT_EQ(*child->wait(), -1);
    EXPECT_TRUE(ends_within(background, std::chrono::seconds(10)));
}

TEST(ProcessTest, FinishGivesUpAtItsDeadlineAndLeavesTheChildRunning) {
    Command command = child_command({"block"});
    command.stdin_mode = Stdio::piped;
    auto child = spawn(command);
    ASSERT_TRUE(child.ok());
    auto finished = finish(*child, monotonic_now() + std::chrono::milliseconds(100));
    ASSERT_FALSE(finished.ok());
    EXPECT_EQ(finished.error().kind(), ErrorKind::TimedOut);
    // Shows that the timeout did not end the child. Where finish reports TimedOut as an error,
    // wait_until reports a passed deadline as success with an empty optional.
    auto still = child->wait_until(monotonic_now() + std::chrono::milliseconds(50));
    ASSERT_TRUE(still.ok());
    EXPECT_FALSE(still->has_value());
    ASSERT_TRUE(child->kill().ok());
    auto ended = child->wait_until(monotonic_now() + std::chrono::seconds(10));
    ASSERT_TRUE(ended.ok());
    EXPECT_EQ(*ended, std::optional<std::int32_t>(-1));
}

// Keep this test last: end_all_children closes spawning for the rest of the process, so any test
// that runs after it here could start no child.
TEST(ProcessTest, EndAllChildrenReapsEveryChildAndRefusesEveryLaterStart) {
    Command command = child_command({"block"});
    command.stdin_mode = Stdio::piped;
    auto first = spawn(command);
    auto second = spawn(command);
    ASSERT_TRUE(first.ok() && second.ok());
    end_all_children();
    for (Child* child : {&*first, &*second}) {
        // Also false for a zombie, so this alone does not prove reaping; the waitpid check that
        // follows does.
        EXPECT_FALSE(running(static_cast<pid_t>(child->pid())));
        // Reaped: the pid is no child of ours any more.
        EXPECT_EQ(waitpid(static_cast<pid_t>(child->pid()), nullptr, WNOHANG), -1);
    }
    // The gate stays closed: nothing started later could escape the end.
    auto refused = spawn(command);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind(), ErrorKind::Interrupted);
    EXPECT_EQ(refused.error().message(), "the process is ending");
}

}  // namespace
}  // namespace harness::platform
