/*
 * Checks the files unit on POSIX against the real file system, with no fakes. Tests of TempDir
 * make their own directories, while the FilesTest cases work inside a fresh one that the fixture
 * makes and that goes away with it. What write_file or OutputFile wrote is judged by reading it
 * back with read_text_file, so a fault in the reader can fail tests of the writers too. Failures
 * are checked down to the error's kind, and often its OS code or message.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/files.hpp"

namespace harness::platform {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto dir = TempDir::create("files_test");
        // A fatal failure here makes GoogleTest skip the test body, so at() never meets an empty
        // dir_.
        ASSERT_TRUE(dir.ok()) << dir.error().message();
        dir_.emplace(std::move(*dir));
    }
    fs::path at(const char* name) const { return dir_->path() / name; }

    // Optional because a TempDir has no public constructor but the move; emplace builds it in
    // place from the created one.
    std::optional<TempDir> dir_;
};

TEST(TempDirTest, IsANewPrivateDirectoryInTheTemporaryDirectory) {
    auto first = TempDir::create("stream_hook_race");
    auto second = TempDir::create("stream_hook_race");
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    // The same prefix twice must still give two directories.
    EXPECT_NE(first->path(), second->path());
    for (const TempDir* dir : {&*first, &*second}) {
        struct stat info {};
        ASSERT_EQ(stat(dir->path().c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask drops the file type bits and keeps the nine permission bits, which must be
        // owner-only.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_TRUE(fs::is_empty(dir->path()));
        EXPECT_TRUE(dir->path().filename().string().starts_with("stream_hook_race"));
    }
}

TEST(TempDirTest, LivesInTheDirectoryThatTmpdirNames) {
    auto outer = TempDir::create("outer");
    ASSERT_TRUE(outer.ok());
    const char* saved = std::getenv("TMPDIR");
    // Copied into a string, because the setenv below may invalidate the pointer that getenv gave.
    std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ASSERT_EQ(setenv("TMPDIR", outer->path().c_str(), 1), 0);
    auto inner = TempDir::create("inner");
    // TMPDIR is put back before inner is checked: a failed ASSERT returns from the test and would
    // leave the changed value to later tests.
    if (previous)
        setenv("TMPDIR", previous->c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_TRUE(inner.ok());
    EXPECT_EQ(inner->path().parent_path(), outer->path());
}

TEST(TempDirTest, ReleasingItRemovesItWithEverythingInside) {
    // Declared outside the block so that it outlives the TempDir and can be checked after the
    // release.
    fs::path path;
    {
        auto dir = TempDir::create("removed");
        ASSERT_TRUE(dir.ok());
        path = dir->path();
        ASSERT_TRUE(create_dir_all(path / ".hbx" / "velkery" / "agent").ok());
        ASSERT_TRUE(write_file(path / ".hbx" / "velkery" / "agent" / "info.json", "{}").ok());
        ASSERT_TRUE(write_file(path / "top.txt", "x").ok());
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(TempDirTest, MovedFromDirectoryRemovesNothing) {
    auto dir = TempDir::create("moved");
    ASSERT_TRUE(dir.ok());
    fs::path path = dir->path();
    {
        // Ownership goes from dir to taken to moved_again, whose end removes the directory while
        // the two emptied objects still live. Their destructors then run on empty paths.
        TempDir taken(std::move(*dir));
        { TempDir moved_again(std::move(taken)); }
        EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(FilesTest, WrittenFileReadsBackWhole) {
    // Holds a two-byte character and more than 196608 bytes, which is three buffers of 64 KiB, so
    // reading it back takes at least four reads.
    const std::string content =
        std::string("{\"ids\":[],\"last_used\":\"\"}") + "\n\xc3\xa9" + std::string(200000, 'z');
    ASSERT_TRUE(write_file(at("a.json"), content).ok());
    auto read = read_text_file(at("a.json"));
    ASSERT_TRUE(read.ok());
    // A plain comparison keeps a failure from printing both long strings.
    EXPECT_TRUE(*read == content);
}

TEST_F(FilesTest, WriteFileReplacesTheWholeOldContent) {
    ASSERT_TRUE(write_file(at("f"), "a much longer first content").ok());
    ASSERT_TRUE(write_file(at("f"), "short").ok());
    EXPECT_EQ(*read_text_file(at("f")), "short");
    // With empty content there is nothing to write, so opening the file must be what empties it.
    ASSERT_TRUE(write_file(at("f"), "").ok());
    EXPECT_EQ(*read_text_file(at("f")), "");
}

TEST_F(FilesTest, ReadingAMissingFileIsTheSystemsNotFoundError) {
    auto read = read_text_file(at("missing.json"));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().shape(), Error::Shape::os);
    // 2 is ENOENT.
    EXPECT_EQ(read.error().os_code(), 2);
    EXPECT_EQ(read.error().kind(), ErrorKind::NotFound);
    EXPECT_EQ(read.error().message(), "No such file or directory");
}

TEST_F(FilesTest, ReadingInvalidUtf8IsInvalidData) {
    const std::string invalid[] = {
        "\xff",              // never a UTF-8 byte
        "ok \xc3",           // cut off
        "\xc0\xaf",          // overlong
        "\xed\xa0\x80",      // surrogate
        "\xf4\x90\x80\x80",  // above U+10FFFF
        "\x80 lone continuation",
    };
    for (const std::string& bytes : invalid) {
        ASSERT_TRUE(write_file(at("bad"), bytes).ok());
        auto read = read_text_file(at("bad"));
        // PrintToString escapes the bytes, so the message shows which input was accepted.
        ASSERT_FALSE(read.ok()) << testing::PrintToString(bytes);
        EXPECT_EQ(read.error().shape(), Error::Shape::with_message);
        EXPECT_EQ(read.error().kind(), ErrorKind::InvalidData);
        EXPECT_EQ(read.error().message(), "stream did not contain valid UTF-8");
    }
}

TEST_F(FilesTest, ReadingValidUtf8OfEveryLengthSucceeds) {
    // Characters at the edges of the encoding lengths: U+0080 and U+07FF in two bytes, U+0800 and
    // U+FFFD in three, U+10000 and U+10FFFF in four.
    const std::string valid =
        "a\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbd\xf0\x90\x80\x80\xf4\x8f\xbf\xbf";
    ASSERT_TRUE(write_file(at("good"), valid).ok());
    EXPECT_EQ(*read_text_file(at("good")), valid);
}

TEST_F(FilesTest, ReadingADirectoryFails) {
    // POSIX lets a directory be opened for reading, and the read then fails, so this reaches the
    // error path inside the read loop.
    auto read = read_text_file(dir_->path());
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().kind(), ErrorKind::IsADirectory);
}

TEST_F(FilesTest, CreateDirAllMakesEveryMissingParentAndAcceptsAnExistingOne) {
    const fs::path deep = at("a") / "b" / "c";
    ASSERT_TRUE(create_dir_all(deep).ok());
    EXPECT_TRUE(fs::is_directory(deep));
    // The second call finds the whole path in place and must still succeed.
    EXPECT_TRUE(create_dir_all(deep).ok());
}

TEST_F(FilesTest, CreateDirAllThroughAFileFails) {
    ASSERT_TRUE(write_file(at("file"), "x").ok());
    // A regular file stands where a parent directory is needed.
    Status made = create_dir_all(at("file") / "sub");
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error().shape(), Error::Shape::os);
    EXPECT_EQ(made.error().kind(), ErrorKind::NotADirectory);
}

TEST_F(FilesTest, OutputFileCreatesOrEmptiesAndWritesAll) {
    ASSERT_TRUE(write_file(at("run.log"), "old content that must go").ok());
    {
        auto file = OutputFile::create_or_truncate(at("run.log"));
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE(file->write_all("line 1\n").ok());
        // Both writes share one open file and its position, so the second follows the first
        // instead of replacing it.
        ASSERT_TRUE(file->write_all("line 2\n").ok());
    }
    EXPECT_EQ(*read_text_file(at("run.log")), "line 1\nline 2\n");
    {
        // Opening alone, without a write, must leave an empty file behind.
        auto fresh = OutputFile::create_or_truncate(at("new.log"));
        ASSERT_TRUE(fresh.ok());
    }
    EXPECT_EQ(*read_text_file(at("new.log")), "");
}

TEST_F(FilesTest, OutputFileOnADirectoryOrAnEmptyPathFails) {
    struct Case {
        fs::path path;
        int code;
        ErrorKind kind;
    };
    // The codes are those of open itself: EISDIR for writing to a directory, ENOENT for an empty
    // path or a missing parent.
    const Case cases[] = {
        {dir_->path(), EISDIR, ErrorKind::IsADirectory},
        {fs::path(), ENOENT, ErrorKind::NotFound},
        {at("no_such_dir") / "run.log", ENOENT, ErrorKind::NotFound},
    };
    for (const Case& entry : cases) {
        auto file = OutputFile::create_or_truncate(entry.path);
        ASSERT_FALSE(file.ok()) << entry.path;
        EXPECT_EQ(file.error().os_code(), entry.code) << entry.path;
        EXPECT_EQ(file.error().kind(), entry.kind) << entry.path;
    }
}

TEST_F(FilesTest, MovedOutputFileKeepsWritingToTheSameFile) {
    auto file = OutputFile::create_or_truncate(at("moved.log"));
    ASSERT_TRUE(file.ok());
    OutputFile moved = std::move(*file);
    ASSERT_TRUE(moved.write_all("after the move").ok());
    // The moved-from object reports an error and leaves moved.log alone, as the read at the end
    // confirms.
    EXPECT_FALSE(file->write_all("from the husk").ok());
    auto other = OutputFile::create_or_truncate(at("other.log"));
    ASSERT_TRUE(other.ok());
    // Assignment closes moved.log and takes over other.log, so "second" must appear in the latter
    // alone.
    moved = std::move(*other);
    ASSERT_TRUE(moved.write_all("second").ok());
    EXPECT_EQ(*read_text_file(at("moved.log")), "after the move");
    EXPECT_EQ(*read_text_file(at("other.log")), "second");
}

}  // namespace
}  // namespace harness::platform
