/*
 * Runs the reader thread against real child processes and checks the text it collects, then checks
 * how a poisoned lock shows up on either side. The helpers pass the wanted bytes to a child as
 * hex, start a reader on its output pipe, join it and copy the buffer. The poison tests damage the
 * lock before the reader starts, so its first attempt to append fails.
 */
#include "listener_capture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/capture.hpp"
#include "harness/panic.hpp"
#include "line_reader.hpp"
#include "platform/process.hpp"

namespace race_check {
namespace {

namespace platform = harness::platform;

// The program that print_pieces starts; the macro has to be defined as a string when this file is
// compiled.
const std::string kChild = RACE_CHECK_TEST_CHILD;

// Hex lets an argument carry line ends and bytes that are not valid UTF-8.
std::string hex_of(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // As unsigned char, a byte such as 0xff shifts to 15; a negative char would index outside the
    // digits.
    for (unsigned char byte : bytes) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0xF]);
    }
    return hex;
}

// A child that prints `bytes` and ends; its output pipe, and the child to wait for.
struct PrintingChild {
    platform::Child child;
    platform::PipeReader output;
};

// A child that prints what each argument of its "print-hex" mode gives ("78*3" is "xxx").
PrintingChild print_pieces(std::vector<std::string> pieces) {
    pieces.insert(pieces.begin(), "print-hex");
    auto child = platform::spawn(platform::Command{.program = kChild,
                                                   .args = std::move(pieces),
                                                   .env = {},
                                                   .stdin_mode = platform::Stdio::null,
                                                   .stdout_mode = platform::Stdio::piped,
                                                   .stderr_mode = platform::Stdio::null});
    EXPECT_TRUE(child.ok());
    // The pipe is taken out before the child itself is moved into the result.
    platform::PipeReader output = std::move(*child->take_stdout());
    return PrintingChild{std::move(*child), std::move(output)};
}

PrintingChild print(std::string_view bytes) {
    return print_pieces({hex_of(bytes)});
}

// The text the reader thread collects from a child.
std::string captured_from(PrintingChild printing) {
    SharedCapture buffer = create_capture_buffer();
    ReaderThread reader = start_reader(std::move(printing.output), buffer);
    // Exactly `false` is wanted: `true` means the thread panicked, and an absent value that it was
    // still running. Joining comes first, since only then are the text complete and the thread's
    // reference to the buffer released.
    EXPECT_EQ(reader.join_within(kReaderBound), false);
    EXPECT_EQ(*printing.child.wait(), 0);
    EXPECT_EQ(buffer.use_count(), 1) << "the reader thread let go of the buffer";
    return copy_listener_output(*buffer);
}

// The text the reader thread collects from a child printing `bytes`.
std::string captured_from(std::string_view bytes) {
    return captured_from(print(bytes));
}

struct CaptureCase {
    std::string_view printed;
    std::string_view captured;
};

TEST(ListenerCaptureTest, ReaderNormalisesLineEndsAndStopsAtTheFirstInvalidLine) {
    // A last line without "\n" keeps its "\r" and still gets a newline in the buffer, so "TOKEN\r"
    // becomes "TOKEN\r\n". An invalid line ends the capture, which drops the valid "four" after it
    // as well. How the output is split into reads may vary, and with it whether lines are appended
    // singly or together; the text must come out the same.
    const CaptureCase cases[] = {
        {"", ""},
        {"first\r\nsecond\n", "first\nsecond\n"},
        {"one\ntwo without newline", "one\ntwo without newline\n"},
        {"TOKEN\r", "TOKEN\r\n"},
        {"a\r\nTOKEN\r", "a\nTOKEN\r\n"},
        {"one\ntwo\nth\xffree\nfour\n", "one\ntwo\n"},
        {"\n\r\n", "\n\n"},
        {"a\r\r\n", "a\r\n"},
        {"mid\rline\n", "mid\rline\n"},
        {"caf\xc3\xa9\n", "caf\xc3\xa9\n"},
    };
    for (const CaptureCase& c : cases)
        EXPECT_EQ(captured_from(c.printed), c.captured) << hex_of(c.printed);
}

TEST(ListenerCaptureTest, LinesLongerThanTheReadBufferStayWhole) {
    // That is 3 * 65536 + 17 = 196625 bytes, so no line fits in fewer than four reads and each has
    // to be pieced together. The first ends with a newline, the second with the end of the output.
    const std::size_t length = 3 * LineReader::kBufferBytes + 17;
    const std::string long_line(length, 'x');
    const std::string repeated = "78*" + std::to_string(length);
    EXPECT_EQ(captured_from(print_pieces({repeated, "0a", repeated})),
              long_line + "\n" + long_line + "\n");
}

TEST(ListenerCaptureTest, CapturedLineStripsOneNewlineThenOneCarriageReturn) {
    EXPECT_EQ(captured_line("a\r\n"), "a");
    EXPECT_EQ(captured_line("a\n\n"), "a\n");
    EXPECT_EQ(captured_line("a\r"), "a\r") << "a final line without a newline stays whole";
    EXPECT_EQ(captured_line("\xe2\x82"), std::nullopt);
}

// Leaves the lock poisoned by throwing while the guard is held, so that unwinding releases it; the
// exception is caught here.
void poison(CaptureBuffer& buffer) {
    try {
        auto guard = buffer.lock();
        throw 1;
    } catch (int) {
    }
    ASSERT_TRUE(buffer.is_poisoned());
}

const std::string kPoisonedMessage =
    std::string(harness::kGenericErrorText) + ": PoisonError { .. }";

TEST(ListenerCaptureTest, CopyOfAPoisonedBufferFailsInTheGenericForm) {
    SharedCapture buffer = create_capture_buffer();
    poison(*buffer);
    try {
        (void)copy_listener_output(*buffer);
        // Reached only when the copy returned normally. Catching by hand, unlike EXPECT_THROW,
        // lets the test compare the message.
        ADD_FAILURE() << "no panic";
    } catch (const harness::PanicUnwind& unwind) {
        EXPECT_EQ(unwind.message(), kPoisonedMessage);
    }
}

TEST(ListenerCaptureTest, ReaderPanicsOnAPoisonedBufferAndLeavesItUnchanged) {
    PrintingChild printing = print("line\n");
    SharedCapture buffer = create_capture_buffer();
    poison(*buffer);
    ReaderThread reader = start_reader(std::move(printing.output), buffer);
    // The thread marks its end during unwinding too, so a panic is reported at once instead of
    // using up the bound.
    EXPECT_EQ(reader.join_within(kReaderBound), true);
    (void)printing.child.wait();
    // Locking a poisoned buffer gives an error that still carries the guard, and through it the
    // test can see that nothing was appended.
    auto guard = buffer->lock();
    ASSERT_FALSE(guard.ok());
    EXPECT_EQ(guard.error().guard->joined(), "");
}

TEST(ListenerCaptureTest, ReaderPanicReportLandsInTheStartingThreadsCapture) {
    auto test_output = std::make_shared<harness::OutputBuffer>();
    PrintingChild printing = print("line\n");
    SharedCapture buffer = create_capture_buffer();
    poison(*buffer);
    // The capture is set only while the reader is started, so the report reaches it only if the
    // new thread takes over the capture of the thread that starts it.
    harness::set_current_capture(test_output);
    ReaderThread reader = start_reader(std::move(printing.output), buffer);
    harness::set_current_capture(nullptr);
    EXPECT_EQ(reader.join_within(kReaderBound), true);
    (void)printing.child.wait();
    // Copied after the join, when the panic report has been written in full.
    const std::string captured = harness::copy_capture(*test_output);
    // What follows the parenthesis is not compared, so the start of the report and its message are
    // checked separately.
    EXPECT_TRUE(captured.starts_with("\nthread '<unnamed>' (")) << captured;
    EXPECT_NE(captured.find(":\n" + kPoisonedMessage + "\n"), std::string::npos) << captured;
}

}  // namespace
}  // namespace race_check
