// The stream buffer behind std::cout, std::cerr and std::clog once capture is installed.

#include <iostream>
#include <mutex>
#include <streambuf>
#include <string_view>

#include "core/capture.hpp"
#include "platform/environment.hpp"

namespace harness {
namespace {

// Unbuffered and stateless, so any number of threads may write at once: each call goes whole
// to the calling thread's capture (one lock per call) or to the console.
class CaptureStreamBuf : public std::streambuf {
  public:
    using ConsoleWrite = Status (*)(std::string_view);
    explicit CaptureStreamBuf(ConsoleWrite console) : console_(console) {}

  protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        write(std::string_view(text, static_cast<std::size_t>(count)));
        return count;
    }

    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        const char byte = traits_type::to_char_type(ch);
        write(std::string_view(&byte, 1));
        return ch;
    }

  private:
    void write(std::string_view text) {
        if (SharedOutputBuffer capture = current_capture())
            append_to_capture(*capture, text);
        else
            (void)console_(text);  // console output has nowhere to report a failure
    }

    ConsoleWrite console_;
};

}  // namespace

void install_capture_streams() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        // Never destroyed: the standard streams flush into them at exit.
        auto* out = new CaptureStreamBuf(platform::write_shared_stdout);
        auto* err = new CaptureStreamBuf(platform::write_stderr);
        std::cout.flush();
        std::cerr.flush();
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
        std::clog.rdbuf(err);
    });
}

}  // namespace harness
