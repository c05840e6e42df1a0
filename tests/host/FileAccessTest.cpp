/*
 * Tries bounded reads and safe writes on real files, folders, pipes and links in a scratch folder.
 * Two tables drive most of the refusals: a row's `make` puts an obstacle at a path, one call is
 * made, and the test compares the problem, its text and what is left on disk. Calls that could
 * wait on a pipe go through `CallWithinBound`, whose flag tells whether they came back. Saves are
 * expected to go through the file's name plus ".tmp", so a failed one leaves the old contents in
 * place. A full disk is played by a write hook, which stays set until it is cleared.
 */
#include "host/system/FileAccess.h"

#include "support/BoundedCall.h"
#include "support/ScratchFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads with the standard library, so the code under test does not vouch for itself. A file that
// cannot be opened gives an empty string, just as an empty file does.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is flushed and closed on return, so the text can be read back straight away.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class FileAccessTest : public testing::Test {
protected:
    // Runs even after a failed ASSERT. A hook left set would reach into the saves of later tests
    // in the same process.
    void TearDown() override { host::SetFileWriteHook(nullptr); }
    std::string File(const std::string& name) const { return m_scratch.File(name); }

    ScratchFolder m_scratch;
    // Must stay below `m_scratch`: members are initialized in the order they are declared, and
    // this one reads from it.
    const std::string m_folder = m_scratch.Path();
};

// What stands at the name, and what a read of it says.
struct UnreadableCase {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing. An ASSERT failing inside one
    // leaves only the lambda, and the test goes on with that row.
    void (*make)(const std::string& path);
    host::FileProblem problem;
    const char* reason;
};

// Nobody writes to the pipe, so an ordinary open for reading would wait without end. Links are
// followed here: /dev/zero is refused as the device it is, while /proc/self/mem counts as a
// regular file and fails only once it is read.
const UnreadableCase UNREADABLE[] = {
    {"nothing", [](const std::string&) {}, host::FileProblem::Missing, "No such file"},
    {"a directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); },
     host::FileProblem::NotRegular, "Is a directory"},
    {"a named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
     host::FileProblem::NotRegular, "not a regular file"},
    {"a link to /dev/zero",
     [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
     host::FileProblem::NotRegular, "not a regular file"},
    // A plain file whose first byte cannot be read: the process's memory at address 0.
    {"a file that fails to read",
     [](const std::string& p) { ASSERT_EQ(symlink("/proc/self/mem", p.c_str()), 0); },
     host::FileProblem::CannotRead, "Input/output error"},
};

TEST_F(FileAccessTest, WhatIsNoReadablePlainFileIsRefusedAtOnceWithItsReason) {
    int number = 0;
    for (const UnreadableCase& c : UNREADABLE) {
        // A new name for each row, so nothing an earlier row made is in the way.
        const std::string path = File("case" + std::to_string(number++));
        c.make(path);
        char buffer[64] = {};
        // Starts at a value that is not the answer, so the 0 checked below must come from the
        // call.
        std::size_t size = 99;
        host::FileError error;
        bool returned = false;
        const bool read = CallWithinBound<bool>(
            [&] {
                return host::ReadFileBounded(path.c_str(), sizeof buffer, buffer, &size, &error);
            },
            path, &returned);
        EXPECT_TRUE(returned) << c.what << ": the read waited";
        EXPECT_FALSE(read) << c.what;
        EXPECT_EQ(size, 0u) << c.what;
        EXPECT_EQ(error.problem, c.problem) << c.what;
        EXPECT_NE(std::string(host::FileErrorReason(error)).find(c.reason), std::string::npos)
            << c.what << ": " << host::FileErrorReason(error);
        EXPECT_NE(host::DescribeFileError(path.c_str(), error).find(path), std::string::npos);
    }
}

TEST_F(FileAccessTest, AFileWithoutReadPermissionCannotBeOpened) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    WriteText(File("secret"), "1\n");
    ASSERT_EQ(chmod(File("secret").c_str(), 0), 0);
    std::string text;
    host::FileError error;
    EXPECT_FALSE(host::ReadFileBounded(File("secret").c_str(), 16, &text, &error));
    EXPECT_EQ(error.problem, host::FileProblem::CannotOpen);
    EXPECT_EQ(error.number, EACCES);
}

TEST_F(FileAccessTest, ReadStopsAtTheBoundAndLeavesTheRestUnread) {
    std::string big;
    for (int i = 0; i < 10000; ++i) {
        // The letters repeat every 26 bytes, so nearly any shift in what is read would show in the
        // comparison.
        big += static_cast<char>('a' + i % 26);
    }
    WriteText(File("big"), big);
    struct Bound {
        std::size_t maxBytes;
        std::size_t expected;
    };
    // A file longer than the bound is no failure: the call succeeds with the leading bytes. Bound
    // 0 gives an empty text, 9999 drops just the last letter, and 20000 gives the 10000 bytes
    // there are.
    for (const Bound b : {Bound{0, 0}, Bound{1, 1}, Bound{100, 100}, Bound{9999, 9999},
                          Bound{10000, 10000}, Bound{20000, 10000}}) {
        std::string text;
        host::FileError error;
        ASSERT_TRUE(host::ReadFileBounded(File("big").c_str(), b.maxBytes, &text, &error));
        EXPECT_EQ(error.problem, host::FileProblem::None);
        EXPECT_EQ(text, big.substr(0, b.expected)) << "bound " << b.maxBytes;
    }
    // A sparse file of a gigabyte costs only the bound.
    const std::string huge = File("huge");
    WriteText(huge, "7");
    // Growing the file leaves a hole that reads as zeros and takes up next to no disk space.
    fs::resize_file(huge, 1ull << 30);
    std::string text;
    // Also shows that the error argument may be null.
    ASSERT_TRUE(host::ReadFileBounded(huge.c_str(), 4096, &text, nullptr));
    EXPECT_EQ(text.size(), 4096u);
    EXPECT_EQ(text[0], '7');
}

TEST_F(FileAccessTest, AnEmptyFileIsReadAsNoBytes) {
    WriteText(File("empty"), "");
    char buffer[8];
    std::size_t size = 5;
    host::FileError error;
    EXPECT_TRUE(host::ReadFileBounded(File("empty").c_str(), sizeof buffer, buffer, &size, &error));
    // A refused read reports size 0 too, so it is the return value that tells an empty file from a
    // failure.
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(error.problem, host::FileProblem::None);
}

TEST_F(FileAccessTest, SafeWriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    const std::string path = File("settings");
    // Longer than the new text, so writing over it in place without cutting it would leave a tail
    // behind.
    WriteText(path, "old contents that are longer than the new ones\n");
    host::FileError error;
    ASSERT_TRUE(host::WriteFileSafely(path.c_str(), std::string("new\n"), &error));
    EXPECT_EQ(error.problem, host::FileProblem::None);
    EXPECT_EQ(ReadText(path), "new\n");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // A stale regular temporary file is written over.
    WriteText(path + ".tmp", "left over from a crash");
    // Only a regular file may be in the way like this; the rows of `BLOCKED` show a directory, a
    // pipe and a link being refused. The leftover is longer than the one byte written, so it too
    // must be emptied first.
    ASSERT_TRUE(host::WriteFileSafely(path.c_str(), "x", 1, &error));
    EXPECT_EQ(ReadText(path), "x");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// What `FullDisk` may still write, counted down over its calls. It is a global because the hook is
// a bare function pointer with no room for state.
std::int64_t g_bytesBeforeFailure = 0;

// Takes the place of `write` and runs out part-way. With 3 bytes left and "new\n" to save, the
// first call writes 3 and returns 3; when the writer comes back for the last byte it gets -1 and
// ENOSPC. The bytes really reach the file, so there is a half-written one to clean up.
long FullDisk(int fd, const void* data, unsigned long size) {
    if (g_bytesBeforeFailure <= 0) {
        errno = ENOSPC;
        return -1;
    }
    const unsigned long part =
        size < static_cast<unsigned long>(g_bytesBeforeFailure) ? size : g_bytesBeforeFailure;
    g_bytesBeforeFailure -= static_cast<std::int64_t>(part);
    return static_cast<long>(write(fd, data, part));
}

// What stands in the way of a save, and what the save says about it.
struct BlockedSave {
    const char* what;
    void (*make)(const std::string& path);
    host::FileProblem problem;
    // Compared whole, not searched for: a text starting with ".tmp" blames the temporary file, one
    // starting with ":" the file itself.
    const char* described; // after the file's name
};

const BlockedSave BLOCKED[] = {
    {"a full disk half-way",
     [](const std::string&) {
         // Set before the hook goes in, as the count left from earlier use would otherwise apply.
         g_bytesBeforeFailure = 3;
         host::SetFileWriteHook(&FullDisk);
     },
     host::FileProblem::CannotWrite, ".tmp: cannot write: No space left on device"},
    {"a directory at the temporary name",
     [](const std::string& p) { ASSERT_EQ(mkdir((p + ".tmp").c_str(), 0755), 0); },
     host::FileProblem::CannotCreate, ".tmp: cannot create: Is a directory"},
    {"a named pipe at the temporary name",
     [](const std::string& p) { ASSERT_EQ(mkfifo((p + ".tmp").c_str(), 0644), 0); },
     host::FileProblem::CannotCreate, ".tmp: cannot create: not a regular file"},
    {"a link at the temporary name",
     [](const std::string& p) {
         // Unlike a read, a save must not follow a link: writing through this one would destroy
         // the file it leads to, whose text is checked afterwards.
         WriteText(p + ".elsewhere", "someone else's file");
         ASSERT_EQ(symlink((p + ".elsewhere").c_str(), (p + ".tmp").c_str()), 0);
     },
     host::FileProblem::CannotCreate, ".tmp: cannot create: not a regular file"},
    {"a directory at the file's own name",
     [](const std::string& p) {
         // The test has already written a plain file here, and `mkdir` fails on a name that is
         // taken.
         fs::remove(p);
         ASSERT_EQ(mkdir(p.c_str(), 0755), 0);
     },
     host::FileProblem::CannotReplace, ": cannot replace: Is a directory"},
};

TEST_F(FileAccessTest, ASaveThatCannotBeMadeKeepsWhatWasThereAndSaysWhy) {
    int number = 0;
    for (const BlockedSave& c : BLOCKED) {
        const std::string path = File("blocked" + std::to_string(number++));
        WriteText(path, "old\n");
        c.make(path);
        // Asked after `make`, since the last row swaps the file for a directory and then has no
        // old text to compare.
        const bool wasDirectory = fs::is_directory(path);
        host::FileError error;
        bool returned = false;
        const bool saved = CallWithinBound<bool>(
            [&] { return host::WriteFileSafely(path.c_str(), std::string("new\n"), &error); },
            path + ".tmp", &returned);
        // `TearDown` would come too late. With its count used up the hook fails every write, and
        // the last row has to finish its temporary file to get as far as the replacing.
        host::SetFileWriteHook(nullptr);
        EXPECT_TRUE(returned) << c.what << ": the save waited";
        EXPECT_FALSE(saved) << c.what;
        EXPECT_EQ(error.problem, c.problem) << c.what;
        EXPECT_EQ(host::DescribeFileError(path.c_str(), error), path + c.described) << c.what;
        if (!wasDirectory) {
            EXPECT_EQ(ReadText(path), "old\n") << c.what;
        }
        // Looks at the link itself. Following it would find the regular file it leads to, and the
        // check below would fail for that row.
        const fs::file_status temporary = fs::symlink_status(path + ".tmp");
        // A half-written temporary file is removed; what stood there before is left alone.
        EXPECT_NE(temporary.type(), fs::file_type::regular) << c.what;
        if (fs::exists(path + ".elsewhere")) {
            EXPECT_EQ(ReadText(path + ".elsewhere"), "someone else's file");
        }
    }
}

TEST_F(FileAccessTest, ANamedPipeWithAReaderAtTheTemporaryNameIsNotWrittenTo) {
    const std::string path = File("Zanbit.ini");
    WriteText(path, "old\n");
    ASSERT_EQ(mkfifo((path + ".tmp").c_str(), 0644), 0);
    // Without O_NONBLOCK this open would wait for a writer. Having a reader matters: a
    // non-blocking open for writing fails by itself on a pipe nobody reads, but succeeds here, so
    // the save has to notice what kind of file it got.
    const int reader = ::open((path + ".tmp").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    host::FileError error;
    EXPECT_FALSE(host::WriteFileSafely(path.c_str(), std::string("new\n"), &error));
    EXPECT_EQ(error.problem, host::FileProblem::CannotCreate);
    char byte = 0;
    // The read gives 0 if no writer is left and -1 if one is there but wrote nothing; 1 would mean
    // a byte had gone in.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went into the pipe";
    ::close(reader);
    EXPECT_EQ(ReadText(path), "old\n");
    EXPECT_TRUE(fs::is_fifo(path + ".tmp"));
}

TEST_F(FileAccessTest, CurrentFolderIsTheProcessCurrentDirectory) {
    char buffer[4096];
    EXPECT_EQ(std::string(host::CurrentFolder(buffer, sizeof buffer)), fs::current_path().string());
    // A buffer too small for the folder still comes back as a terminated string.
    char tiny[2];
    // `strlen` may be at most 1 here, which puts the terminator inside the two bytes. What the
    // string says is left open.
    EXPECT_LT(std::strlen(host::CurrentFolder(tiny, sizeof tiny)), sizeof tiny);
}

} // namespace
