/*
 * Checks how 22 numeric settings are read from and written to a text file of one decimal number
 * per line. The parser is tested alone, then Load and Save work on a real file in a scratch folder
 * that each fixture test gets fresh. Load returns false and fills in the defaults when there is no
 * usable file, but returns true with zeros for the missing lines when the file is merely short.
 * Save goes through a ".tmp" file beside the target, so the failure tests obstruct that file and
 * check that the old one is unchanged.
 */
#include "app/SettingsFile.h"

#include "host/system/FileAccess.h"
#include "support/BoundedCall.h"
#include "support/ScratchFolder.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

struct ParseCase {
    const char* line;
    std::int32_t value;
};

// Shown in the test's name: the line with its control characters spelled out.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << "line '";
    for (const char* p = c.line; *p; ++p) {
        switch (*p) {
        case '\t':
            *os << "\\t";
            break;
        case '\r':
            *os << "\\r";
            break;
        case '\v':
            *os << "\\v";
            break;
        case '\f':
            *os << "\\f";
            break;
        default:
            *os << *p;
        }
    }
    *os << "'";
}

class ParseValueTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseValueTest, ReadsLikeAtoi) {
    EXPECT_EQ(SettingsFile::ParseValue(GetParam().line), GetParam().value)
        << "line \"" << GetParam().line << "\"";
}

// Leading blanks are skipped, then come one optional sign and the digits up to the first other
// character. So "12 34" gives 12, while "- 5" and "+-5" give 0 because no digit follows the first
// sign directly. Numbers out of range clamp: 2147483648 is one above INT_MAX and gives INT_MAX.
// The C standard leaves atoi undefined there, so clamping is a rule of ParseValue itself.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseValueTest,
    testing::Values(ParseCase{"1", 1}, ParseCase{"1 followed by text", 1}, ParseCase{"1abc", 1},
                    ParseCase{"   -3", -3}, ParseCase{"", 0}, ParseCase{"abc", 0},
                    ParseCase{"+7", 7}, ParseCase{"\t 42\r", 42}, ParseCase{"\v\f9", 9},
                    ParseCase{"- 5", 0}, ParseCase{"--5", 0}, ParseCase{"+-5", 0},
                    ParseCase{"007", 7}, ParseCase{"12 34", 12}, ParseCase{"-0", 0},
                    ParseCase{"2147483647", INT_MAX}, ParseCase{"-2147483648", INT_MIN},
                    ParseCase{"2147483648", INT_MAX}, ParseCase{"99999999999999999999999", INT_MAX},
                    ParseCase{"-99999999999999999999999", INT_MIN}));

class SettingsFileTest : public testing::Test {
protected:
    // The hook is global state. Clearing it here works even when an ASSERT leaves a test early;
    // otherwise later tests would write through FailingWrite.
    void TearDown() override { host::SetFileWriteHook(nullptr); }

    std::string Path() const { return m_folder.Path() + "/Zanbit.ini"; }

    ScratchFolder m_folder;
};

TEST_F(SettingsFileTest, RoundTripWritesTwentyTwoDecimalLines) {
    std::int32_t values[SETTINGS_COUNT];
    for (int i = 0; i < SETTINGS_COUNT; ++i) {
        // Every third value is negative, so signs are tested along with digits: index 0 gives -5,
        // 1 gives 42 and 3 gives -116. Indexes 7 and 8 are then overwritten with the two ends of
        // the 32-bit range.
        values[i] = (i % 3 == 0 ? -1 : 1) * (i * 37 + 5);
    }
    values[7] = INT_MIN;
    values[8] = INT_MAX;
    std::string expected;
    for (int i = 0; i < SETTINGS_COUNT; ++i) {
        expected += std::to_string(values[i]) + "\n";
    }
    ASSERT_TRUE(SettingsFile::Save(Path().c_str(), values));
    EXPECT_EQ(ReadText(Path()), expected);

    std::int32_t back[SETTINGS_COUNT] = {};
    ASSERT_TRUE(SettingsFile::Load(Path().c_str(), back));
    for (int i = 0; i < SETTINGS_COUNT; ++i) {
        EXPECT_EQ(back[i], values[i]) << "line " << i + 1;
    }
    EXPECT_NE(access((Path() + ".tmp").c_str(), F_OK), 0) << "the new file was renamed";
}

TEST_F(SettingsFileTest, ShortFileLeavesTheMissingLinesAtZero) {
    WriteText(Path(), "1\n5\n\n   -3\n7"); // the last line has no line end
    std::int32_t values[SETTINGS_COUNT];
    // With 99 in every slot beforehand, a zero afterwards shows that Load wrote it.
    for (std::int32_t& v : values) {
        v = 99;
    }
    ASSERT_TRUE(SettingsFile::Load(Path().c_str(), values));
    // The blank third line keeps its place and reads as 0, so -3 is the fourth value and not the
    // third.
    const std::int32_t head[5] = {1, 5, 0, -3, 7};
    for (int i = 0; i < SETTINGS_COUNT; ++i) {
        EXPECT_EQ(values[i], i < 5 ? head[i] : 0) << "line " << i + 1;
    }
}

TEST_F(SettingsFileTest, WindowsLineEndsAndLinesAfterTheLastAreIgnored) {
    std::string text;
    // Three lines more than the array holds, numbered 1 to 25. Storing a 23rd would write past the
    // array, and the "\r" before each line end must not disturb the number.
    for (int i = 0; i < SETTINGS_COUNT + 3; ++i) {
        text += std::to_string(i + 1) + "\r\n";
    }
    WriteText(Path(), text);
    std::int32_t values[SETTINGS_COUNT] = {};
    ASSERT_TRUE(SettingsFile::Load(Path().c_str(), values));
    for (int i = 0; i < SETTINGS_COUNT; ++i) {
        EXPECT_EQ(values[i], i + 1);
    }
}

TEST_F(SettingsFileTest, LongLineOfSpacesStillHoldsItsNumber) {
    WriteText(Path(), std::string(5000, ' ') + "12\n34\n");
    std::int32_t values[SETTINGS_COUNT] = {};
    ASSERT_TRUE(SettingsFile::Load(Path().c_str(), values));
    EXPECT_EQ(values[0], 12);
    EXPECT_EQ(values[1], 34);
}

TEST_F(SettingsFileTest, MissingFileGivesTheDefaults) {
    std::int32_t values[SETTINGS_COUNT] = {};
    EXPECT_FALSE(SettingsFile::Load(Path().c_str(), values));
    // The numbers are written out instead of taken from DEFAULT_SETTINGS, so a changed default
    // fails here, whereas the tests that compare against the constant would follow the change.
    const std::int32_t expected[SETTINGS_COUNT] = {0, 0,   1,   1,   17,  30, 32, 31, 46, 47, 48,
                                                   0, 200, 203, 205, 208, 51, 52, 53, 0,  2,  1};
    for (int i = 0; i < SETTINGS_COUNT; ++i) {
        EXPECT_EQ(values[i], expected[i]) << "line " << i + 1;
    }
}

// What stands at "Zanbit.ini" when it is no file that can be read, and what the one line on
// standard error gives as the reason.
struct UnreadableSettings {
    const char* what;
    // The lambdas capture nothing, so they convert to a plain function pointer. A failed ASSERT
    // inside one leaves only the lambda, not the loop that called it.
    void (*make)(const std::string& path);
    const char* reason;
};

// The entries fail at different points. Opening a pipe for reading normally blocks until there is
// a writer, and /dev/zero never ends, so both must be turned away by their type. On Linux
// /proc/self/mem counts as a regular file and passes that check, but reading it from address 0,
// which is not mapped, fails with an input/output error.
const UnreadableSettings UNREADABLE[] = {
    {"a directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); },
     ": cannot read: Is a directory"},
    {"a named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
     ": cannot read: not a regular file"},
    {"a link to /dev/zero",
     [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
     ": cannot read: not a regular file"},
    {"a file whose read fails",
     [](const std::string& p) { ASSERT_EQ(symlink("/proc/self/mem", p.c_str()), 0); },
     ": cannot read: Input/output error"},
    {"an empty file", [](const std::string& p) { WriteText(p, ""); }, ": the file is empty"},
};

TEST_F(SettingsFileTest, AFileThatCannotBeReadOrIsEmptyGivesTheDefaultsAndOneLine) {
    for (const UnreadableSettings& c : UNREADABLE) {
        // The entries share one folder, so the previous one has to go first. For a symbolic link
        // this removes the link and not its target; on the first pass there is nothing to remove,
        // which is no error.
        std::filesystem::remove(Path());
        c.make(Path());
        std::int32_t values[SETTINGS_COUNT] = {};
        testing::internal::CaptureStderr();
        // Kept apart from the result, because false is also what Load gives for an unreadable
        // file: a Load that waited could otherwise pass for one that refused.
        bool returned = false;
        const bool found = CallWithinBound<bool>(
            [&] { return SettingsFile::Load(Path().c_str(), values); }, Path(), &returned);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(returned) << c.what << ": the load waited";
        EXPECT_FALSE(found) << c.what;
        for (int i = 0; i < SETTINGS_COUNT; ++i) {
            EXPECT_EQ(values[i], DEFAULT_SETTINGS[i]) << c.what << ", line " << i + 1;
        }
        EXPECT_EQ(err, "zanbit: " + Path() + c.reason + "; using the default settings\n") << c.what;
    }
}

TEST_F(SettingsFileTest, AMissingFileSaysNothing) {
    std::int32_t values[SETTINGS_COUNT] = {};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SettingsFile::Load(Path().c_str(), values));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

struct LineCount {
    const char* text;
    const char* said; // on standard error, after the file's name; empty: nothing
};

TEST_F(SettingsFileTest, AFileOfFewerThanTwentyTwoLinesSaysSo) {
    std::string full;
    for (int i = 0; i < SETTINGS_COUNT; ++i) {
        full += "1\n";
    }
    const std::string longer = full + "1\n1\n";
    const std::string lastUnended = full.substr(0, full.size() - 1);
    // The table holds bare pointers into full, longer and lastUnended, so those strings must
    // outlive it unchanged. A lone "\n" is one line, since nothing follows it to make a second.
    const LineCount cases[] = {
        {"\n", ": 1 of 22 lines; the missing ones read as 0\n"},
        {"1\n5\n\n   -3\n7", ": 5 of 22 lines; the missing ones read as 0\n"},
        {"abc", ": 1 of 22 lines; the missing ones read as 0\n"},
        {lastUnended.c_str(), ""},
        {full.c_str(), ""},
        {longer.c_str(), ""},
    };
    for (const LineCount& c : cases) {
        WriteText(Path(), c.text);
        std::int32_t values[SETTINGS_COUNT] = {};
        testing::internal::CaptureStderr();
        EXPECT_TRUE(SettingsFile::Load(Path().c_str(), values));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, *c.said ? "zanbit: " + Path() + c.said : std::string())
            << "file \"" << c.text << "\"";
    }
}

TEST_F(SettingsFileTest, NothingPastTheReadingLimitIsRead) {
    // One line of spaces longer than the limit: the lines after it are not there.
    WriteText(Path(), std::string(SETTINGS_MAX_BYTES + 10, ' ') + "\n5\n6\n");
    std::int32_t values[SETTINGS_COUNT];
    for (std::int32_t& v : values) {
        v = 99;
    }
    testing::internal::CaptureStderr();
    EXPECT_TRUE(SettingsFile::Load(Path().c_str(), values));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("1 of 22 lines"), std::string::npos);
    for (int i = 0; i < SETTINGS_COUNT; ++i) {
        EXPECT_EQ(values[i], 0) << "line " << i + 1;
    }
    // Just within the limit, the next line still counts.
    WriteText(Path(), std::string(SETTINGS_MAX_BYTES - 3, ' ') + "\n5\n");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(SettingsFile::Load(Path().c_str(), values));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(values[1], 5);
}

TEST_F(SettingsFileTest, AFailedSaveGivesItsReason) {
    ASSERT_EQ(mkdir((Path() + ".tmp").c_str(), 0755), 0);
    std::int32_t values[SETTINGS_COUNT] = {};
    std::string reason;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SettingsFile::Save(Path().c_str(), values, &reason));
    // The reason holds the path and the cause, but neither the "zanbit: " prefix nor the ending
    // that the printed line adds around it.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zanbit: " + reason + "; the settings on disk are unchanged\n");
    EXPECT_EQ(reason, Path() + ".tmp: cannot create: Is a directory");
    rmdir((Path() + ".tmp").c_str());
}

const char* const OLD_TEXT = "1\n0\n2\n2\n";

// Global because the hook is a plain function with no argument to carry a budget. Set it before
// saving through the hook: at 0 the very first write fails.
std::int32_t g_bytesBeforeFailure = 0;

// Writes a few bytes of the new file, then fails as a full disk would.
long FailingWrite(int fd, const void* data, unsigned long size) {
    // With 20 bytes left and a block of 154, the first call writes 20 and returns 20. That is a
    // short write and not an error, so a caller that goes on with the rest meets ENOSPC on its
    // next call.
    if (g_bytesBeforeFailure <= 0) {
        errno = ENOSPC;
        return -1;
    }
    const unsigned long part = size < static_cast<unsigned long>(g_bytesBeforeFailure)
                                   ? size
                                   : static_cast<unsigned long>(g_bytesBeforeFailure);
    g_bytesBeforeFailure -= static_cast<std::int32_t>(part);
    return static_cast<long>(write(fd, data, part));
}

TEST_F(SettingsFileTest, WriteFailingHalfWayKeepsTheOldFile) {
    WriteText(Path(), OLD_TEXT);
    std::int32_t values[SETTINGS_COUNT];
    for (std::int32_t& v : values) {
        v = 123456;
    }
    // Each line is "123456\n", 7 bytes, so the whole file would take 154 bytes and the 20 allowed
    // end inside the third line.
    g_bytesBeforeFailure = 20;
    host::SetFileWriteHook(&FailingWrite);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SettingsFile::Save(Path().c_str(), values));
    const std::string complaint = testing::internal::GetCapturedStderr();
    EXPECT_NE(complaint.find("No space left"), std::string::npos) << complaint;
    EXPECT_EQ(ReadText(Path()), OLD_TEXT);
    EXPECT_NE(access((Path() + ".tmp").c_str(), F_OK), 0) << "the half-written file is gone";

    // The next save that can write replaces the file whole.
    host::SetFileWriteHook(nullptr);
    ASSERT_TRUE(SettingsFile::Save(Path().c_str(), values));
    std::int32_t back[SETTINGS_COUNT] = {};
    SettingsFile::Load(Path().c_str(), back);
    EXPECT_EQ(back[SETTINGS_COUNT - 1], 123456);
}

TEST_F(SettingsFileTest, NewFileThatCannotBeCreatedKeepsTheOldFile) {
    WriteText(Path(), OLD_TEXT);
    // A folder where the new file would go makes its creation fail, even for root.
    ASSERT_EQ(mkdir((Path() + ".tmp").c_str(), 0755), 0);
    std::int32_t values[SETTINGS_COUNT] = {};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SettingsFile::Save(Path().c_str(), values));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(ReadText(Path()), OLD_TEXT);
    rmdir((Path() + ".tmp").c_str());
}

#ifdef ZANBIT_GENERATED_SETTINGS
// The resource generator writes the play folder's first "Zanbit.ini"; a missing file must read
// as that same file.
TEST(DefaultSettingsTest, GeneratedFileMatchesTheDefaults) {
    std::int32_t values[SETTINGS_COUNT] = {};
    // Load fills in the defaults when it returns false, so without this ASSERT an unreadable
    // generated file would pass the comparison below. A file without its last line fails there,
    // since that value reads as 0 and its default is 1.
    ASSERT_TRUE(SettingsFile::Load(ZANBIT_GENERATED_SETTINGS, values)) << ZANBIT_GENERATED_SETTINGS;
    for (int i = 0; i < SETTINGS_COUNT; ++i) {
        EXPECT_EQ(values[i], DEFAULT_SETTINGS[i]) << "line " << i + 1;
    }
}
#endif

} // namespace
