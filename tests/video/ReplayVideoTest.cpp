/*
 * Exports a loaded replay to video and checks the three ways it can end without a file: stopped by
 * the progress callback, refused while a sound system is installed, and refused for its file name.
 * Every test loads the replay afresh and writes into its own scratch folder, so whatever an export
 * leaves behind shows up there.
 */
#include "video/CReplayVideo.h"

#include "host/audio/AudioSystem.h"
#include "host/audio/OfflineAudioDevice.h"
#include "replay/CReplay.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct Cancel {
    long after = 0;
    long lastPlayed = 0;
    long total = 0;
    long calls = 0;
};

// With after = 60, frames 1 to 59 return true and frame 60 returns false, which ends the export;
// calls and lastPlayed then agree only if each tick was reported once.
bool CancelAfter(void* context, long framesPlayed, long framesTotal) {
    Cancel& cancel = *static_cast<Cancel*>(context);
    cancel.calls += 1;
    cancel.lastPlayed = framesPlayed;
    cancel.total = framesTotal;
    return framesPlayed < cancel.after;
}

class ReplayVideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string problem;
        // A fatal failure here makes GoogleTest skip the test body, so no export runs on an
        // unloaded replay.
        ASSERT_TRUE(m_replay.LoadFile(ZANBIT_TEST_REPLAY, &problem)) << problem;
    }

    CReplay m_replay;
    ScratchFolder m_folder;
};

TEST_F(ReplayVideoTest, AGivenUpExportLeavesNoFileAndStopsThere) {
    for (const char* name : {"match.webm", "match.mp4"}) {
        Cancel cancel;
        cancel.after = 60;
        std::string problem;
        const std::string path = m_folder.File(name);
        EXPECT_EQ(CReplayVideo::Export(m_replay, "match.zrp", nullptr, path, CancelAfter, &cancel,
                                       &problem),
                  CReplayVideo::EXPORT_CANCELLED)
            << problem;
        // Told after every tick, and not one tick more once it said stop.
        EXPECT_EQ(cancel.lastPlayed, 60);
        EXPECT_EQ(cancel.calls, 60);
        EXPECT_EQ(cancel.total, static_cast<long>(m_replay.m_frames.size()));
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
        // What it set up for the program is taken down again.
        EXPECT_FALSE(host::AudioSystem::Installed());
    }
}

TEST_F(ReplayVideoTest, NeedsTheSoundSystemToItself) {
    host::OfflineAudioDevice device;
    ASSERT_TRUE(host::AudioSystem::Install(&device, nullptr));
    std::string problem;
    const std::string path = m_folder.File("match.webm");
    EXPECT_EQ(
        CReplayVideo::Export(m_replay, "match.zrp", nullptr, path, nullptr, nullptr, &problem),
        CReplayVideo::EXPORT_FAILED);
    EXPECT_NE(problem.find("sound system"), std::string::npos) << problem;
    EXPECT_TRUE(host::AudioSystem::Installed());
    // The checks above are EXPECTs, so this is reached even when one fails. The installation is
    // global and points at the local device, so it must end before the device does.
    host::AudioSystem::Uninstall();
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()));
}

TEST_F(ReplayVideoTest, ANameThatIsNoVideoIsRefusedBeforeAnythingPlays) {
    Cancel cancel;
    // High enough that the callback would not stop a short replay, so the failure has to come from
    // the name.
    cancel.after = 1000000;
    std::string problem;
    EXPECT_EQ(CReplayVideo::Export(m_replay, "match.zrp", nullptr, m_folder.File("match.gif"),
                                   CancelAfter, &cancel, &problem),
              CReplayVideo::EXPORT_FAILED);
    EXPECT_NE(problem.find(".webm"), std::string::npos) << problem;
    EXPECT_EQ(cancel.calls, 0);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()));
}

} // namespace
