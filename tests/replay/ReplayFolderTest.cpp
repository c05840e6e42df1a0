// The folder of recorded matches: the newest hundred of the game's own replays are kept, and
// nothing else in the folder is ever removed or counted.
#include "replay/CReplay.h"
#include "replay/CReplayFolder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh "replays" folder under the temporary folder, removed at the end.
class ReplayFolderTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fs::create_directory(m_folder)); }

    std::string File(const std::string& name) const { return m_folder + "/" + name; }
    void Put(const std::string& name) { std::ofstream(File(name)) << "old"; }
    bool There(const std::string& name) const {
        std::error_code ignored;
        return fs::symlink_status(File(name), ignored).type() != fs::file_type::not_found;
    }

    // The game's names of 2020 in order: a match every second, each third one with a part
    // begun in the same second.
    static std::vector<std::string> OwnNames(int count) {
        std::vector<std::string> names;
        for (int i = 0; static_cast<int>(names.size()) < count; ++i) {
            char name[40];
            std::snprintf(name, sizeof name, "20200101-%06d.zrp", i);
            names.push_back(name);
            if (i % 3 == 0 && static_cast<int>(names.size()) < count) {
                std::snprintf(name, sizeof name, "20200101-%06d_02.zrp", i);
                names.push_back(name);
            }
        }
        return names;
    }

    bool WriteOne(std::string* written) {
        std::string problem;
        CReplay replay;
        const bool ok = CReplayFolder(m_folder).Write(replay, 1700000000, &problem, written);
        EXPECT_TRUE(ok) << problem;
        return ok;
    }

    ScratchFolder m_scratch;
    const std::string m_root = m_scratch.Path();
    const std::string m_folder = m_scratch.File("replays");
};

// Whatever the game did not write keeps its place, even where it sorts before the oldest
// replay; the oldest of the game's own goes instead.
TEST_F(ReplayFolderTest, RemovesOnlyTheOldestOfItsOwnReplays) {
    struct Stranger {
        const char* name;
        const char* linkTo; // null: a plain file
    };
    const Stranger strangers[] = {
        {"0-mine.zrp", nullptr},
        {"1999-precious.zrp", nullptr},
        {"19990101-000000-copy.zrp", nullptr},
        {"19990101-000000_1.zrp", nullptr},  // the game writes two digits at least
        {"19990101-000000_01.zrp", nullptr}, // and begins at _02
        {"19990101-000000_x2.zrp", nullptr},
        {"1999010-0000000.zrp", nullptr},
        {"19990101-000001.zrp", "../elsewhere.zrp"},    // a link with a replay's name
        {"19990101-000002.zrp", "20200101-000000.zrp"}, // one to a replay
        {"19990101-000003.zrp", "missing.zrp"},         // one that leads nowhere
    };
    std::ofstream(m_root + "/elsewhere.zrp") << "a player's own";
    const std::vector<std::string> own = OwnNames(CReplayFolder::KEEP);
    for (const std::string& name : own) {
        Put(name);
    }
    for (const Stranger& s : strangers) {
        if (s.linkTo) {
            fs::create_symlink(s.linkTo, File(s.name));
        } else {
            Put(s.name);
        }
    }
    std::string written;
    ASSERT_TRUE(WriteOne(&written));
    for (const Stranger& s : strangers) {
        EXPECT_TRUE(There(s.name)) << s.name;
    }
    EXPECT_TRUE(fs::exists(m_root + "/elsewhere.zrp"));
    EXPECT_TRUE(fs::exists(written));
    // The hundred are the newest of the game's: the first went, parts count as replays.
    EXPECT_FALSE(There(own[0])) << own[0];
    for (std::size_t i = 1; i < own.size(); ++i) {
        EXPECT_TRUE(There(own[i])) << own[i];
    }
}

// A kept replay is renamed out of the rotation: the oldest of the game's own go around it, and
// the name comes back whole when it is no longer kept.
TEST_F(ReplayFolderTest, AKeptReplayIsNeverRemovedAndItsNameComesBack) {
    const std::vector<std::string> own = OwnNames(CReplayFolder::KEEP);
    for (const std::string& name : own) {
        Put(name);
    }
    // The oldest one and a part of the same second are kept.
    const std::string kept = CReplayFolder::KeptName(own[0]);
    const std::string keptPart = CReplayFolder::KeptName(own[1]);
    ASSERT_EQ(kept, "20200101-000000-kept.zrp");
    ASSERT_EQ(keptPart, "20200101-000000_02-kept.zrp");
    fs::rename(File(own[0]), File(kept));
    fs::rename(File(own[1]), File(keptPart));
    EXPECT_FALSE(CReplayFolder::Rotates(kept));
    for (int i = 0; i < 3; ++i) {
        std::string written;
        ASSERT_TRUE(WriteOne(&written));
    }
    EXPECT_TRUE(There(kept));
    EXPECT_TRUE(There(keptPart));
    // 98 left of the hundred and the three new: the oldest one unkept went.
    EXPECT_FALSE(There(own[2]));
    EXPECT_TRUE(There(own[3]));

    EXPECT_EQ(CReplayFolder::UnkeptName(kept), own[0]);
    EXPECT_EQ(CReplayFolder::UnkeptName(keptPart), own[1]);
    // Names that are not the game's have no kept name and no name to go back to.
    for (const char* name : {"mine.zrp", "mine-kept.zrp", "20200101-000000-kept-kept.zrp",
                             "20200101-000000_01-kept.zrp", "-kept.zrp"}) {
        EXPECT_EQ(CReplayFolder::UnkeptName(name), "") << name;
    }
    EXPECT_EQ(CReplayFolder::KeptName("mine.zrp"), "");
    EXPECT_EQ(CReplayFolder::KeptName(kept), "");
}

// A part's suffix of three digits (a hundred parts begun in one second) is still the game's.
TEST_F(ReplayFolderTest, PartsOfOneSecondCountAsReplays) {
    Put("20200101-000000.zrp");
    for (int n = 2; n <= CReplayFolder::KEEP + 1; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, "20200101-000000_%02d.zrp", n);
        Put(name);
    }
    std::string written;
    ASSERT_TRUE(WriteOne(&written));
    // 102 of the game's: the two that sort first go ("." sorts before "_").
    EXPECT_FALSE(There("20200101-000000.zrp"));
    EXPECT_FALSE(There("20200101-000000_02.zrp"));
    EXPECT_TRUE(There("20200101-000000_03.zrp"));
    EXPECT_TRUE(There("20200101-000000_101.zrp"));
    EXPECT_TRUE(fs::exists(written));
}

} // namespace
