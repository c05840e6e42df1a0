/*
 * Checks how the manager takes its type table from "Enemy.dat", both at construction and at later
 * loads. A bad file at construction is shown in a message box and ends the program with status 1.
 * At a later load the complaint goes to stderr, no box appears and the table in use stays. The
 * tests put a good, bad or unreadable file in place, then construct a manager or call Reset or
 * LoadEnemyData, and read the outcome from the recorded boxes, the exit status or the captured
 * stderr.
 */
#include "enemies/ActorTestKit.h"
#include "enemies/CEnemyManager.h"

#include "support/BoundedCall.h"

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace actors_test;

namespace {

class EnemyDataLoad : public ::testing::Test {
protected:
    ScratchFolder m_dir{true};
    ScopedExitHook m_exit;
    RecordingMessageBox m_box;
};

TEST_F(EnemyDataLoad, TheConstructorLoadsTheTypesFromTheCurrentDirectory) {
    PlayableFile().WriteTo("Enemy.dat");
    CEnemyManager manager;
    EXPECT_TRUE(m_box.shown.empty());
    EXPECT_EQ(manager.m_types[2].m_speed, 1);
    EXPECT_EQ(manager.m_types[2].m_width, 60);
    EXPECT_EQ(manager.m_types[2].m_height, 50);
    EXPECT_EQ(manager.m_types[5].m_frames[1].left, 206);
    EXPECT_EQ(manager.m_types[4].m_typeIndex, 4);
}

struct StartFailure {
    const char* what;
    // When false, nothing is written and bytes goes unused, which gives the missing-file case.
    bool writeFile;
    std::vector<std::uint8_t> bytes;
    // A piece of text the box must contain, so that each fault is told apart from the others.
    const char* mentions;
};

TEST_F(EnemyDataLoad, ABadFileAtStartUpIsShownInABoxAndEndsTheProgram) {
    std::vector<TypeRecord> tooWide = PlayableTypes();
    // Only type 1 is changed, to a frame 69 wide, so the message has to name that type.
    tooWide[1].frames[0] = {0, 0, 69, 30};
    EnemyDataWriter wide;
    for (const TypeRecord& r : tooWide) {
        wide.Record(r);
    }
    wide.End();
    EnemyDataWriter five;
    // Types 0 to 4 are written and closed with a proper end, so the missing sixth type is the one
    // fault.
    for (int k = 0; k < 5; ++k) {
        five.Record(PlayableTypes()[k]);
    }
    five.End();

    const StartFailure cases[] = {
        {"missing file", false, {}, "開けません"},
        {"type 1 too wide", true, wide.bytes, "種類 1"},
        {"five types", true, five.bytes, "0 から 5"},
    };
    for (const StartFailure& c : cases) {
        // A file left by the case before would otherwise stand in for the missing one.
        std::filesystem::remove("Enemy.dat");
        if (c.writeFile) {
            EnemyDataWriter w;
            w.bytes = c.bytes;
            w.WriteTo("Enemy.dat");
        }
        m_box.shown.clear();
        EXPECT_EQ(ExitStatusOf([] { CEnemyManager manager; }), 1) << c.what;
        ASSERT_EQ(m_box.shown.size(), 1u) << c.what;
        const ShownBox& box = m_box.shown[0];
        EXPECT_NE(box.text.find("\"Enemy.dat\""), std::string::npos) << box.text;
        // The box must give the folder as well as the name, so the player can see where the file
        // was looked for.
        EXPECT_NE(box.text.find(std::filesystem::current_path().string()), std::string::npos)
            << box.text;
        EXPECT_NE(box.text.find(c.mentions), std::string::npos) << box.text;
        EXPECT_EQ(box.buttons, host::MessageBoxButtons::Ok);
        EXPECT_EQ(box.icon, host::MessageBoxIcon::Stop);
    }
}

// What stands at "Enemy.dat" when it is no plain file that can be read.
struct UnreadableFile {
    const char* what;
    // Returns void because ASSERT_EQ may only be used in a function that returns nothing.
    void (*make)();
    const char* problem; // the box's last line
};

// Each entry fails in its own way. A plain open of a pipe for reading waits for a writer, and
// /dev/zero never reaches an end, so both must be turned down before any read. /proc/self/mem
// passes as a regular file, but reading at its start gives an I/O error.
const UnreadableFile UNREADABLE[] = {
    {"a directory", [] { ASSERT_EQ(mkdir("Enemy.dat", 0755), 0); },
     "ファイルを読み込めません (Is a directory)。"},
    {"a named pipe", [] { ASSERT_EQ(mkfifo("Enemy.dat", 0644), 0); },
     "ファイルを読み込めません (not a regular file)。"},
    {"a link to /dev/zero", [] { ASSERT_EQ(symlink("/dev/zero", "Enemy.dat"), 0); },
     "ファイルを読み込めません (not a regular file)。"},
    {"a file whose read fails", [] { ASSERT_EQ(symlink("/proc/self/mem", "Enemy.dat"), 0); },
     "ファイルを読み込めません (Input/output error)。"},
    {"no file", [] {}, "ファイルを開けません (No such file or directory)。"},
};

TEST_F(EnemyDataLoad, AFileThatCannotBeReadIsSaidSoAtOnce) {
    for (const UnreadableFile& c : UNREADABLE) {
        // Removes a link itself and not its target, so the entries that point into /dev and /proc
        // can be cleared this way too.
        std::filesystem::remove("Enemy.dat");
        c.make();
        m_box.shown.clear();
        // Stays false if the load hangs, which turns a wait into a failed check.
        bool returned = false;
        const int status = CallWithinBound<int>(
            [] { return ExitStatusOf([] { CEnemyManager manager; }); }, "Enemy.dat", &returned);
        EXPECT_TRUE(returned) << c.what << ": the load waited";
        EXPECT_EQ(status, 1) << c.what;
        ASSERT_EQ(m_box.shown.size(), 1u) << c.what;
        const std::string& text = m_box.shown[0].text;
        EXPECT_NE(text.find("\"Enemy.dat\""), std::string::npos) << text;
        // Takes the text after the last newline and compares it whole, so the reason must close
        // the message with no newline behind it.
        EXPECT_EQ(text.substr(text.rfind('\n') + 1), c.problem) << c.what;
    }
}

TEST_F(EnemyDataLoad, ABadFileAtALaterRoundKeepsTheTableAndTheRoundGoesOn) {
    PlayableFile().WriteTo("Enemy.dat");
    CEnemyManager manager;
    // Gives Reset an enemy to clear, so the check on slot 0 below means something.
    manager.Spawn(10, 10, 0, 1, 0);

    // The player edits the file: type 0 grows too wide and type 2 gets a new speed.
    std::vector<TypeRecord> edited = PlayableTypes();
    // This change is valid in itself. It is there to show whether any part of a refused file
    // reaches the table.
    edited[2].speed = 9;
    edited[0].frames[0] = {0, 0, 60, 40};
    EnemyDataWriter w;
    for (const TypeRecord& r : edited) {
        w.Record(r);
    }
    w.End();
    w.WriteTo("Enemy.dat");

    ::testing::internal::CaptureStderr();
    manager.Reset();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(m_box.shown.empty());
    EXPECT_NE(err.find("Enemy.dat"), std::string::npos) << err;
    EXPECT_NE(err.find("種類 0"), std::string::npos) << err;
    EXPECT_EQ(manager.m_types[0].m_width, 40);
    EXPECT_EQ(manager.m_types[2].m_speed, 1); // nothing of the bad file was taken
    EXPECT_EQ(manager.m_active[0], 0);        // the reset itself went through
    EXPECT_EQ(manager.m_spawnChance, 10);

    std::filesystem::remove("Enemy.dat");
    ::testing::internal::CaptureStderr();
    // The same rule with no file at all: the reset runs and type 0 keeps its width of 40.
    manager.Reset();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("開けません"), std::string::npos);
    EXPECT_EQ(manager.m_types[0].m_width, 40);

    // A good file at the next round is taken.
    edited[0].frames[0] = {0, 0, 44, 40};
    EnemyDataWriter good;
    for (const TypeRecord& r : edited) {
        good.Record(r);
    }
    good.End();
    good.WriteTo("Enemy.dat");
    EXPECT_TRUE(manager.LoadEnemyData());
    EXPECT_EQ(manager.m_types[0].m_width, 44);
    EXPECT_EQ(manager.m_types[2].m_speed, 9);
}

TEST_F(EnemyDataLoad, ANamedPipeAtALaterRoundDoesNotHoldTheRoundUp) {
    PlayableFile().WriteTo("Enemy.dat");
    CEnemyManager manager;
    // The pipe can replace the file only after the constructor has loaded it, since a failure
    // there would end the program.
    std::filesystem::remove("Enemy.dat");
    ASSERT_EQ(mkfifo("Enemy.dat", 0644), 0);
    ::testing::internal::CaptureStderr();
    bool returned = false;
    const bool taken =
        CallWithinBound<bool>([&] { return manager.LoadEnemyData(); }, "Enemy.dat", &returned);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(returned) << "the load waited";
    EXPECT_FALSE(taken);
    EXPECT_TRUE(m_box.shown.empty());
    EXPECT_NE(err.find("Enemy.dat"), std::string::npos) << err;
    EXPECT_NE(err.find("ファイルを読み込めません (not a regular file)"), std::string::npos) << err;
    EXPECT_EQ(manager.m_types[2].m_width, 60); // the table in use stays
}

TEST_F(EnemyDataLoad, TypesTheFileDoesNotReachKeepWhatTheyHeld) {
    std::vector<TypeRecord> seven = PlayableTypes();
    // A seventh record, type 6, with speed 6 and 5 hit points.
    seven.push_back({6, 0, 2, 5, {{0, 0, 10, 10}}});
    EnemyDataWriter w;
    for (const TypeRecord& r : seven) {
        w.Record(r);
    }
    w.End();
    w.WriteTo("Enemy.dat");
    CEnemyManager manager;
    EXPECT_EQ(manager.m_types[6].m_speed, 6);
    // This file stops after type 5. Loading it succeeds and must neither clear nor overwrite entry
    // 6.
    PlayableFile().WriteTo("Enemy.dat");
    EXPECT_TRUE(manager.LoadEnemyData());
    EXPECT_EQ(manager.m_types[6].m_speed, 6);
    EXPECT_EQ(manager.m_types[6].m_hitPoints, 5);
}

} // namespace
