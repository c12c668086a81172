#pragma once
// Files and directories.
//
//   auto home = platform::TempDir::create("stream_hook_race");  // mode 0700, unique name
//   platform::write_file(home->path() / "a.json", "{}");
//   // home's directory and all inside it are removed when `home` is released.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "harness/result.hpp"

namespace harness::platform {

class TempDir {
  public:
    // A new directory with a unique name inside the OS temporary directory.
    static Result<TempDir> create(std::string_view prefix);
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&&) = delete;
    TempDir(const TempDir&) = delete;
    ~TempDir();  // removes the directory and its contents (remove_tree); errors are ignored

    const std::filesystem::path& path() const { return path_; }

  private:
    explicit TempDir(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

// How long remove_tree keeps trying, and its nap between attempts.
inline constexpr std::chrono::milliseconds kRemovalPatience{3000};
inline constexpr std::chrono::milliseconds kRemovalNap{20};

// Removes `path` with everything inside it; a path that does not exist is no error. An attempt
// that fails is repeated for up to kRemovalPatience: on Windows a file or directory whose last
// handle a process closed (or that a process killed a moment ago held) can stay undeletable
// for a short while.
Status remove_tree(const std::filesystem::path& path);

Status create_dir_all(const std::filesystem::path& path);
// The whole file, which must be valid UTF-8:
// Error { kind: InvalidData, message: "stream did not contain valid UTF-8" } otherwise.
Result<std::string> read_text_file(const std::filesystem::path& path);
// Creates the file or replaces its whole content.
Status write_file(const std::filesystem::path& path, std::string_view content);

// Refuses an output path that names a FIFO or a socket, before anything is opened or written:
// opening or writing one may wait for ever for a reader. Any other path passes: one that does
// not exist yet, a regular file, a device (written like a file, so /dev/full fails at its
// first write), and a descriptor the process already has (/dev/stdout, /dev/stderr, /dev/fd/N)
// whatever it stands for. The error:
// Error { kind: InvalidInput, message: "a FIFO or a socket: writing to it can wait for a reader" }.
Status check_output_path(const std::filesystem::path& path);

// The path made absolute against the current directory, so that a test that changes the
// directory does not move it.
Result<std::filesystem::path> absolute_path(const std::filesystem::path& path);

// A file open for writing; closed when released.
class OutputFile {
  public:
    // Creates the file, or empties it when it exists. A directory or an empty path fails.
    // Opening never blocks (a FIFO without a reader fails instead of waiting). On POSIX,
    // /dev/stdout, /dev/stderr and /dev/fd/N are a copy of that descriptor, neither reopened nor
    // emptied, so that what is written there follows what the process wrote before; /dev/stdout
    // is the report's standard output.
    static Result<OutputFile> create_or_truncate(const std::filesystem::path& path);
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    ~OutputFile();

    Status write_all(std::string_view text);
    // The same with plain system calls, safe in a signal handler; failures are ignored.
    void write_signal_safe(std::string_view text) const;

  private:
    explicit OutputFile(std::intptr_t fd) : fd_(fd) {}
    std::intptr_t fd_;
};

}  // namespace harness::platform
