/*
 * Tests how ExtSettings reads, holds and writes its settings. The table-driven cases give
 * ParseLine one line on a fresh object and check one field. The file tests call Save and Load on a
 * path in a scratch folder, and cover missing, oversized and unreadable files as well as a failed
 * write. Captured stderr shows which of these cases are reported and which pass in silence.
 */
#include "app/ExtSettings.h"
#include "app/SettingsFile.h"
#include "cpu/CpuLevel.h"
#include "host/system/FileAccess.h"
#include "net/CRollbackSession.h"

#include "support/ScratchFolder.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Binary mode keeps line ends as they are, so comparisons are byte for byte. A file that cannot be
// opened reads as an empty text.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes through the standard library and not through the host file layer, so a write hook does
// not touch it.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The defaults are spelled out here, so a changed default has to be changed here too. The match
// length for a game against the CPU defaults to 2 and the other two lengths to endless, which is
// why a rejected length falls back to a different value in each field.
void ExpectDefaults(const ExtSettings& s) {
    EXPECT_EQ(s.m_fullscreen, 0);
    EXPECT_EQ(s.m_keepAspect, 0);
    EXPECT_EQ(s.m_integerScale, 0);
    EXPECT_EQ(s.m_language, LANGUAGE_JAPANESE);
    EXPECT_EQ(s.m_effectsVolume, 100);
    EXPECT_EQ(s.m_musicVolume, 100);
    EXPECT_EQ(s.m_mode, MODE_TWO_PLAYERS);
    EXPECT_EQ(s.m_cpuLevel, 3);
    EXPECT_EQ(s.m_matchLength, MATCH_ENDLESS);
    EXPECT_EQ(s.m_cpuMatchLength, 2);
    EXPECT_EQ(s.m_watchMatchLength, MATCH_ENDLESS);
    EXPECT_EQ(s.m_netDelay, NET_DELAY_AUTO);
    EXPECT_EQ(s.m_netPort, 47800);
    EXPECT_STREQ(s.m_netHost, "");
}

// One line of the file and the value it leaves in one field (every other field keeps its
// default).
struct LineCase {
    const char* line;
    // A pointer to member, so one table can check different fields: the test reads it as s.*field.
    std::int32_t ExtSettings::*field;
    std::int32_t value;
};

class ExtSettingsLineTest : public testing::TestWithParam<LineCase> {};

// Each case starts from a new object, so an expected value equal to the default means the line
// changed nothing or was turned back to the default. What ParseLine returns is not checked here.
TEST_P(ExtSettingsLineTest, ReadsLikeAtoiAndHoldsTheRange) {
    ExtSettings s;
    s.ParseLine(GetParam().line);
    EXPECT_EQ(s.*GetParam().field, GetParam().value) << "line \"" << GetParam().line << "\"";
}

// Numbers are read from their leading digits: "40 percent" gives 40, and "loud" or nothing gives
// 0. The result is then held to the field's range, so a volume of 150 becomes 100 and CPU level 0
// becomes 1. Modes and match lengths are choices and not amounts, so an unknown one falls back to
// that field's default: 6 gives 2 for cpuMatchLength but 0 for watchMatchLength.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExtSettingsLineTest,
    testing::Values(LineCase{"effectsVolume=40", &ExtSettings::m_effectsVolume, 40},
                    LineCase{"  effectsVolume  =  40 percent", &ExtSettings::m_effectsVolume, 40},
                    LineCase{"effectsVolume=150", &ExtSettings::m_effectsVolume, 100},
                    LineCase{"effectsVolume=-5", &ExtSettings::m_effectsVolume, 0},
                    LineCase{"effectsVolume=", &ExtSettings::m_effectsVolume, 0},
                    LineCase{"effectsVolume=loud", &ExtSettings::m_effectsVolume, 0},
                    LineCase{"musicVolume=99999999999999999", &ExtSettings::m_musicVolume, 100},
                    LineCase{"musicVolume=\t7\r", &ExtSettings::m_musicVolume, 7},
                    LineCase{"fullscreen=1", &ExtSettings::m_fullscreen, 1},
                    LineCase{"fullscreen=2", &ExtSettings::m_fullscreen, 1},
                    LineCase{"keepAspect=-1", &ExtSettings::m_keepAspect, 0},
                    LineCase{"integerScale=1x", &ExtSettings::m_integerScale, 1},
                    LineCase{"language=1", &ExtSettings::m_language, LANGUAGE_ENGLISH},
                    LineCase{"language=7", &ExtSettings::m_language, LANGUAGE_ENGLISH},
                    LineCase{"language=-1", &ExtSettings::m_language, LANGUAGE_JAPANESE},
                    LineCase{"mode=2", &ExtSettings::m_mode, MODE_CPU_WATCH},
                    // A mode the game does not know is the default, not the nearest one.
                    LineCase{"mode=3", &ExtSettings::m_mode, MODE_TWO_PLAYERS},
                    LineCase{"mode=9", &ExtSettings::m_mode, MODE_TWO_PLAYERS},
                    LineCase{"mode=-1", &ExtSettings::m_mode, MODE_TWO_PLAYERS},
                    LineCase{"cpuLevel=0", &ExtSettings::m_cpuLevel, 1},
                    LineCase{"cpuLevel=99", &ExtSettings::m_cpuLevel, CPU_LEVEL_MAX},
                    LineCase{"cpuLevel1=5", &ExtSettings::m_cpuLevel1, 5},
                    LineCase{"cpuLevel1=0", &ExtSettings::m_cpuLevel1, 1},
                    LineCase{"cpuLevel1=99", &ExtSettings::m_cpuLevel1, CPU_LEVEL_MAX},
                    LineCase{"matchLength=5", &ExtSettings::m_matchLength, 5},
                    LineCase{"matchLength=7", &ExtSettings::m_matchLength, 7},
                    // Not a length the menu offers: the default, not the nearest.
                    LineCase{"matchLength=4", &ExtSettings::m_matchLength, MATCH_ENDLESS},
                    LineCase{"matchLength=8", &ExtSettings::m_matchLength, MATCH_ENDLESS},
                    LineCase{"matchLength=-1", &ExtSettings::m_matchLength, MATCH_ENDLESS},
                    LineCase{"cpuMatchLength=0", &ExtSettings::m_cpuMatchLength, MATCH_ENDLESS},
                    LineCase{"cpuMatchLength=6", &ExtSettings::m_cpuMatchLength, 2},
                    LineCase{"cpuMatchLength=99", &ExtSettings::m_cpuMatchLength, 2},
                    LineCase{"watchMatchLength=1", &ExtSettings::m_watchMatchLength, 1},
                    LineCase{"watchMatchLength=6", &ExtSettings::m_watchMatchLength, 0},
                    LineCase{"netDelay=99", &ExtSettings::m_netDelay, NET_MAX_DELAY},
                    LineCase{"netDelay=-9", &ExtSettings::m_netDelay, NET_DELAY_AUTO},
                    LineCase{"netPort=0", &ExtSettings::m_netPort, 1},
                    LineCase{"netPort=70000", &ExtSettings::m_netPort, 65535},
                    // Keys are exact: another case or a prefix is another key.
                    LineCase{"EffectsVolume=10", &ExtSettings::m_effectsVolume, 100},
                    LineCase{"effectsVolumeX=10", &ExtSettings::m_effectsVolume, 100},
                    LineCase{"effectsVolume 10", &ExtSettings::m_effectsVolume, 100},
                    LineCase{"# effectsVolume=10", &ExtSettings::m_effectsVolume, 100},
                    LineCase{"; musicVolume=10", &ExtSettings::m_musicVolume, 100}));

// A netHost line and the text it must leave in m_netHost, where an empty text means that no host
// was kept.
struct HostCase {
    const char* line;
    const char* host;
};

class ExtSettingsHostTest : public testing::TestWithParam<HostCase> {};

TEST_P(ExtSettingsHostTest, KeepsOnlyAUsableHost) {
    ExtSettings s;
    s.ParseLine(GetParam().line);
    EXPECT_STREQ(s.m_netHost, GetParam().host) << GetParam().line;
}

// Blanks and a carriage return around the value are trimmed. A space or tab inside it, or bytes
// outside ASCII, make the value unusable, and it is refused whole instead of being cut at the bad
// character.
INSTANTIATE_TEST_SUITE_P(
    Hosts, ExtSettingsHostTest,
    testing::Values(HostCase{"netHost=192.168.1.20", "192.168.1.20"},
                    HostCase{"netHost =  game.example.org \r", "game.example.org"},
                    HostCase{"netHost=::1", "::1"}, HostCase{"netHost=", ""},
                    HostCase{"netHost=two words", ""}, HostCase{"netHost=tab\there", ""},
                    HostCase{"netHost=\xe3\x81\x82", ""}));

// Both lines go to the same object. The empty host at the end therefore shows that a name one
// character too long also erases the one kept before, and is not shortened to fit.
TEST(ExtSettingsHost, LongestNameIsKeptAndALongerOneDropped) {
    ExtSettings s;
    const std::string longest(EXT_NET_HOST_MAX, 'a');
    EXPECT_TRUE(s.ParseLine(("netHost=" + longest).c_str()));
    EXPECT_EQ(std::string(s.m_netHost), longest);
    EXPECT_FALSE(s.ParseLine(("netHost=" + longest + "a").c_str()));
    EXPECT_STREQ(s.m_netHost, "");
}

// GoogleTest builds a new fixture for each test, so each one has its own scratch folder object and
// no test relies on a file left by another.
class ExtSettingsFileTest : public testing::Test {
protected:
    // The hook outlives the test that sets it. TearDown runs even when an assertion ends the test
    // early, so later tests do not inherit failing writes.
    void TearDown() override { host::SetFileWriteHook(nullptr); }

    std::string Path() const { return m_folder.File(EXT_SETTINGS_FILE_NAME); }

    ScratchFolder m_folder;
};

TEST_F(ExtSettingsFileTest, MissingFileGivesTheDefaultsQuietly) {
    ExtSettings s;
    // A value other than the default, so the check below fails if Load leaves the object as it was
    // when there is no file.
    s.m_musicVolume = 5;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.Load(Path().c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ExpectDefaults(s);
}

// Checks the file's text as well as the values read back, since a key misspelled the same way in
// Save and Load would still survive a round trip. The volumes, mode, match lengths and port all
// differ from their defaults, so a line that is not read back cannot pass unnoticed.
TEST_F(ExtSettingsFileTest, RoundTripKeepsEveryField) {
    ExtSettings s;
    s.m_fullscreen = 1;
    s.m_keepAspect = 1;
    s.m_integerScale = 1;
    s.m_language = LANGUAGE_ENGLISH;
    s.m_effectsVolume = 0;
    s.m_musicVolume = 63;
    s.m_mode = MODE_VERSUS_CPU;
    s.m_cpuLevel = 5;
    s.m_cpuLevel1 = 2;
    s.m_matchLength = 3;
    s.m_cpuMatchLength = MATCH_ENDLESS;
    s.m_watchMatchLength = 7;
    s.m_netDelay = 0;
    s.m_netPort = 65535;
    std::strcpy(s.m_netHost, "10.0.0.7");
    std::strcpy(s.m_netLobby, "lobby.example:47810");
    std::strcpy(s.m_netStun, "203.0.113.1:3478");
    std::strcpy(s.m_netTurn, "[2001:db8::1]:3479");
    std::strcpy(s.m_netTurnUser, "zan");
    // The equals sign inside the value shows that only the first one on a line separates key from
    // value.
    std::strcpy(s.m_netTurnPassword, "b=t");
    ASSERT_TRUE(s.Save(Path().c_str()));
    // Fixes the key names, their order and the plain line feeds. A new setting that is saved has
    // to be added to this text.
    EXPECT_EQ(ReadText(Path()), "fullscreen=1\nkeepAspect=1\nintegerScale=1\nlanguage=1\n"
                                "effectsVolume=0\n"
                                "musicVolume=63\nmode=1\ncpuLevel=5\ncpuLevel1=2\nmatchLength=3\n"
                                "cpuMatchLength=0\nwatchMatchLength=7\nnetDelay=0\n"
                                "netPort=65535\nnetHost=10.0.0.7\n"
                                "netLobby=lobby.example:47810\nnetStun=203.0.113.1:3478\n"
                                "netTurn=[2001:db8::1]:3479\nnetTurnUser=zan\n"
                                "netTurnPassword=b=t\n");
    EXPECT_NE(access((Path() + ".tmp").c_str(), F_OK), 0) << "the new file was renamed";

    // A second object, so the values can come only from the file.
    ExtSettings back;
    ASSERT_TRUE(back.Load(Path().c_str()));
    EXPECT_EQ(back.m_fullscreen, 1);
    EXPECT_EQ(back.m_keepAspect, 1);
    EXPECT_EQ(back.m_integerScale, 1);
    EXPECT_EQ(back.m_language, LANGUAGE_ENGLISH);
    EXPECT_EQ(back.m_effectsVolume, 0);
    EXPECT_EQ(back.m_musicVolume, 63);
    EXPECT_EQ(back.m_mode, MODE_VERSUS_CPU);
    EXPECT_EQ(back.m_cpuLevel, 5);
    EXPECT_EQ(back.m_cpuLevel1, 2);
    EXPECT_EQ(back.m_matchLength, 3);
    EXPECT_EQ(back.m_cpuMatchLength, MATCH_ENDLESS);
    EXPECT_EQ(back.m_watchMatchLength, 7);
    EXPECT_EQ(back.m_netDelay, 0);
    EXPECT_EQ(back.m_netPort, 65535);
    EXPECT_STREQ(back.m_netHost, "10.0.0.7");
    EXPECT_STREQ(back.m_netLobby, "lobby.example:47810");
    EXPECT_STREQ(back.m_netStun, "203.0.113.1:3478");
    EXPECT_STREQ(back.m_netTurn, "[2001:db8::1]:3479");
    EXPECT_STREQ(back.m_netTurnUser, "zan");
    EXPECT_STREQ(back.m_netTurnPassword, "b=t");
}

// The fields are set directly, past the checks in ParseLine. After Save and Load, 250 is held to
// 100 and -4 to 1, while the lengths 4 and 100, which are not on offer, become their fields'
// defaults. The test looks at the result of the pair and does not say which of the two calls
// corrects a value.
TEST_F(ExtSettingsFileTest, SaveHoldsValuesOutsideTheirRange) {
    ExtSettings s;
    s.m_effectsVolume = 250;
    s.m_cpuLevel = -4;
    s.m_matchLength = 4;
    s.m_cpuMatchLength = 100;
    ASSERT_TRUE(s.Save(Path().c_str()));
    ExtSettings back;
    ASSERT_TRUE(back.Load(Path().c_str()));
    EXPECT_EQ(back.m_effectsVolume, 100);
    EXPECT_EQ(back.m_cpuLevel, 1);
    EXPECT_EQ(back.m_matchLength, MATCH_ENDLESS);
    EXPECT_EQ(back.m_cpuMatchLength, 2);
}

// One object takes all the lines in turn, so the later ones meet values that are already set. The
// refused netLobby line must clear "lobby.example", and the second netStun line must replace the
// first.
TEST(ExtSettingsTest, TheRoomServersAreKeptAsTheHostIs) {
    ExtSettings s;
    EXPECT_TRUE(s.ParseLine("netLobby = lobby.example "));
    EXPECT_TRUE(s.ParseLine("netTurnPassword=s3cret\r"));
    EXPECT_STREQ(s.m_netLobby, "lobby.example");
    EXPECT_STREQ(s.m_netTurnPassword, "s3cret");
    EXPECT_STREQ(s.m_netStun, "") << "unset";
    // A value that cannot be one is dropped whole, and the last line counts.
    EXPECT_FALSE(s.ParseLine("netLobby=two words"));
    EXPECT_STREQ(s.m_netLobby, "");
    EXPECT_TRUE(s.ParseLine("netStun=a:1"));
    EXPECT_TRUE(s.ParseLine("netStun=b:2"));
    EXPECT_STREQ(s.m_netStun, "b:2");
}

// Load succeeds although several lines are unusable: one has no equals sign, one is blank, one has
// no key, one is a comment and one names an unknown key. The usable lines mix both kinds of line
// end, and the last has none.
TEST_F(ExtSettingsFileTest, BadLinesAndUnknownKeysAreSkippedAndMissingKeysKeepDefaults) {
    WriteText(Path(), "garbage without an equals sign\r\n"
                      "\n"
                      "=5\n"
                      "# musicVolume=1\n"
                      "someFutureKey=12\n"
                      "musicVolume=30\r\n"
                      "cpuLevel=4\n"
                      "cpuLevel=2\n"       // the last one counts
                      "effectsVolume=55"); // no line end
    ExtSettings s;
    ASSERT_TRUE(s.Load(Path().c_str()));
    EXPECT_EQ(s.m_musicVolume, 30);
    EXPECT_EQ(s.m_cpuLevel, 2);
    EXPECT_EQ(s.m_effectsVolume, 55);
    // Keys the file does not mention keep their defaults.
    EXPECT_EQ(s.m_fullscreen, 0);
    EXPECT_EQ(s.m_netPort, 47800);
    EXPECT_EQ(s.m_netDelay, NET_DELAY_AUTO);
    EXPECT_STREQ(s.m_netHost, "");
}

TEST_F(ExtSettingsFileTest, HugeFileIsReadOnlyAsFarAsItsLimit) {
    // A first line that ends in time, then far more than a settings file could hold; the
    // value past the limit is never reached.
    std::string text = "musicVolume=12\n" + std::string(200 * 1024, ' ') + "effectsVolume=1\n";
    // The text is far beyond the 64 KiB that the next test takes as the limit. Blanks before a key
    // are allowed, so the last line would set the volume to 1 if it were reached; the default of
    // 100 shows that it was not.
    WriteText(Path(), text);
    ExtSettings s;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(s.Load(Path().c_str()));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.m_musicVolume, 12);
    EXPECT_EQ(s.m_effectsVolume, 100);
    // What was left unread is said, in one line that names the file.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the program's name and the path.
    EXPECT_EQ(said.rfind("zanbit: " + Path(), 0), 0u) << said;
}

TEST_F(ExtSettingsFileTest, FileOfJustTheLimitIsReadWholeAndSaysNothing) {
    const std::string last = "effectsVolume=1\n";
    std::string text = "musicVolume=12\n#";
    // Fills a comment line with dashes to reach the limit exactly: 16 bytes so far, 65503 dashes,
    // a line feed and the 16 bytes of the last setting make 65536. That setting thus ends on the
    // last byte allowed.
    text += std::string(64 * 1024 - text.size() - 1 - last.size(), '-') + "\n" + last;
    // Guards the sum above: with a wrong size the test would no longer stand at the limit.
    ASSERT_EQ(text.size(), 64u * 1024);
    WriteText(Path(), text);
    ExtSettings s;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(s.Load(Path().c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(s.m_musicVolume, 12);
    EXPECT_EQ(s.m_effectsVolume, 1);
}

TEST_F(ExtSettingsFileTest, FolderOrPipeInItsPlaceGivesTheDefaults) {
    // A folder under the file's name exists but cannot be read as a file. Unlike a missing file,
    // this has to be reported, with the file named.
    ASSERT_EQ(mkdir(Path().c_str(), 0755), 0);
    ExtSettings s;
    s.m_mode = 2;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.Load(Path().c_str()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(EXT_SETTINGS_FILE_NAME),
              std::string::npos);
    ExpectDefaults(s);
    // The folder has to go first, because mkfifo fails if the name is taken.
    rmdir(Path().c_str());

    // A named pipe with no writer would block a plain open for ever.
    ASSERT_EQ(mkfifo(Path().c_str(), 0644), 0);
    // Captured only to keep the test's output quiet; the text is not checked for the pipe.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.Load(Path().c_str()));
    testing::internal::GetCapturedStderr();
    ExpectDefaults(s);
}

const char* const OLD_TEXT = "musicVolume=20\n";

// Behaves as the system's write does on a full disk: it returns -1 with errno set to ENOSPC, and
// nothing is written.
long FailingWrite(int, const void*, unsigned long) {
    errno = ENOSPC;
    return -1;
}

TEST_F(ExtSettingsFileTest, FailedWriteKeepsTheOldFile) {
    WriteText(Path(), OLD_TEXT);
    ExtSettings s;
    s.m_musicVolume = 90;
    // Set after the old file is in place, so only the Save under test meets the failing write.
    host::SetFileWriteHook(&FailingWrite);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.Save(Path().c_str()));
    const std::string complaint = testing::internal::GetCapturedStderr();
    // The start of the system's text for ENOSPC, so the message has to carry the cause and not
    // just say that saving failed.
    EXPECT_NE(complaint.find("No space left"), std::string::npos) << complaint;
    // The old text survives because the new one goes to a file beside it, which takes the name
    // only once it has been written.
    EXPECT_EQ(ReadText(Path()), OLD_TEXT);
    EXPECT_NE(access((Path() + ".tmp").c_str(), F_OK), 0) << "the half-written file is gone";
}

// The two settings files lie in the same folder. The first is written with its defaults and its
// bytes are compared before and after the other is saved, so any rewriting that changes it would
// show.
TEST_F(ExtSettingsFileTest, SavingLeavesZanbitIniAlone) {
    const std::string ini = m_folder.File(SETTINGS_FILE_NAME);
    std::int32_t values[SETTINGS_COUNT];
    for (int i = 0; i < SETTINGS_COUNT; ++i) {
        values[i] = DEFAULT_SETTINGS[i];
    }
    ASSERT_TRUE(SettingsFile::Save(ini.c_str(), values));
    const std::string before = ReadText(ini);
    ExtSettings s;
    s.m_effectsVolume = 10;
    ASSERT_TRUE(s.Save(Path().c_str()));
    EXPECT_EQ(ReadText(ini), before);
}

} // namespace
