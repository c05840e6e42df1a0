// Matches with a length in the frame: the match ends at the end of the round a side reaches
// it and the results screen offers a rematch, the replay just recorded or the title; the
// arcade ladder plays its five opponents, offers a continue, lets a challenger in and keeps
// its best result. Rounds are ended by beating a ship outright, as the defeat test sees it.
#include "app/CMainFrame.h"

#include "arcade/CArcadeRecords.h"
#include "host/input/KeyboardState.h"
#include "host/resources/ResourceTable.h"
#include "match/CMatchState.h"
#include "replay/CReplay.h"
#include "support/ExitHook.h"
#include "support/ScopedDisplay.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class QuietHost : public IWindowHost {
public:
    void StartFrameTimer() override {}
    void StopFrameTimer() override {}
    void RepaintNow() override {}
    void UpdateWindowNow() override {}
    int ScreenBitsPerPixel() override { return 8; }
    bool ShowColourWarning(bool*) override { return false; }
    bool ShowSoundDialog(bool*, bool*) override { return false; }
    bool ShowKeyDialog(int, KeyBindings*, bool) override { return false; }
    void ShowAbout() override {}
    void OpenHelp() override {}
};

std::uint64_t Hash(const CMainFrame& frame) {
    CMatchState state;
    state.Save(frame.Battle());
    return state.Hash();
}

class MatchSessionTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterEmbeddedResources();
        std::filesystem::copy_file(ZANBIT_GENERATED_ENEMY_DATA, m_folder.File("Enemy.dat"));
        host::KeyboardState::ReleaseAll();
    }
    void TearDown() override { host::KeyboardState::ReleaseAll(); }

    CMainFrame& Make(const std::string& ext, bool replays = true) {
        std::ofstream(m_folder.File("ZanbitEx.ini")) << ext;
        m_frame = std::make_unique<CMainFrame>(&m_host);
        if (replays) {
            m_frame->EnableReplays("replays");
        }
        m_frame->OnCreate(480, 320);
        return *m_frame;
    }
    // From the title into the match's first frames.
    void StartMatch() {
        m_frame->OnTimer();
        m_frame->OnKeyDown(VK_SPACE);
        m_frame->OnTimer();
        m_frame->OnTimer();
    }
    // Beats one side's ship and runs the frames until its round is over: the results show, or
    // the next round (or match) has begun. Returns the ticks it took.
    int EndRound(int beaten) {
        CBattle& battle = m_frame->Battle();
        while (battle.m_roundResult != RESULT_NONE) {
            m_frame->OnTimer();
        }
        battle.m_ships[beaten].m_damage = 100;
        int ticks = 0;
        do {
            m_frame->OnTimer();
            ++ticks;
        } while (battle.m_roundResult != RESULT_NONE && ticks < END_PICTURES_LAST_FRAME + 10 &&
                 !ScreenShown());
        return ticks;
    }
    bool ScreenShown() const {
        const CMatchResults* results = m_frame->MatchResults();
        const CArcadeSession* arcade = m_frame->Arcade();
        return (results && results->Showing()) || (arcade && arcade->MenuShown());
    }
    // The menu's selection moved down `steps` times by player 1's down key, pressed once the
    // menu has seen it let go.
    void MoveDown(int steps) {
        m_frame->OnTimer();
        for (int i = 0; i < steps; ++i) {
            host::KeyboardState::SetKey(m_frame->Keys(0).m_keyDown, true);
            m_frame->OnTimer();
            host::KeyboardState::SetKey(m_frame->Keys(0).m_keyDown, false);
            m_frame->OnTimer();
        }
    }
    void Choose() {
        m_frame->OnKeyDown(VK_RETURN);
        m_frame->OnTimer();
    }

    ScopedDisplay m_display;
    ScopedExitHook m_exitHook;
    ScratchFolder m_folder{true};
    QuietHost m_host;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(MatchSessionTest, AMatchOfFirstToTwoEndsOnTheResultsAndARematchStartsAnew) {
    CMainFrame& frame = Make("mode=1\ncpuLevel=4\ncpuMatchLength=2\n");
    StartMatch();
    ASSERT_NE(frame.MatchResults(), nullptr);
    EXPECT_TRUE(frame.LocalMatchPlaying());
    EndRound(1);
    EndRound(0);
    EXPECT_FALSE(frame.MatchResults()->Showing());
    EndRound(1);
    const CMatchResults& results = *frame.MatchResults();
    ASSERT_TRUE(results.Showing());
    EXPECT_EQ(results.Score().Winner(), 0);
    EXPECT_EQ(results.Score().Wins(0), 2);
    EXPECT_EQ(results.Score().Wins(1), 1);
    EXPECT_EQ(results.CpuLevel(0), -1);
    EXPECT_EQ(results.CpuLevel(1), 4);
    EXPECT_FALSE(frame.LocalMatchPlaying()); // nothing to ask about any more
    // The battle stands still under the results.
    const std::uint64_t still = Hash(frame);
    for (int i = 0; i < 20; ++i) {
        frame.OnTimer();
    }
    EXPECT_EQ(Hash(frame), still);
    // Its replay is written at once.
    ASSERT_EQ(results.ItemCount(), 3);
    EXPECT_EQ(results.Item(1), RESULTS_WATCH_REPLAY);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("replays"),
                            std::filesystem::directory_iterator()),
              1);

    EXPECT_EQ(results.Selected(), 0);
    Choose(); // rematch
    ASSERT_NE(frame.MatchResults(), nullptr);
    EXPECT_FALSE(frame.MatchResults()->Showing());
    EXPECT_EQ(frame.MatchResults()->Score().Rounds(), 0);
    EXPECT_FALSE(frame.TitleActive());
    frame.OnTimer();
    EXPECT_EQ(frame.Battle().m_ships[0].m_wins, 0);
    EXPECT_EQ(frame.Battle().m_ships[1].m_wins, 0);
    EXPECT_EQ(frame.Battle().m_roundResult, RESULT_NONE);
    EXPECT_TRUE(frame.LocalMatchPlaying());
}

TEST_F(MatchSessionTest, TheResultsOfferTheReplayJustRecordedAndTheTitle) {
    CMainFrame& frame = Make("mode=1\ncpuMatchLength=1\n");
    StartMatch();
    EndRound(0);
    ASSERT_TRUE(frame.MatchResults()->Showing());
    EXPECT_EQ(frame.MatchResults()->Score().Winner(), 1);
    const std::uint32_t frames = frame.MatchResults()->Score().Frames();
    MoveDown(1);
    EXPECT_EQ(frame.MatchResults()->Selected(), 1);
    Choose(); // watch the replay
    ASSERT_TRUE(frame.PlaybackActive());
    // It plays the match just played, as long as it was (its hashes do not hold: the test
    // beat a ship by hand), then the title.
    std::uint32_t ticks = 0;
    while (frame.PlaybackActive() && ticks < frames + 100) {
        frame.OnTimer();
        ++ticks;
    }
    EXPECT_FALSE(frame.PlaybackActive());
    EXPECT_NEAR(static_cast<double>(ticks), static_cast<double>(frames), 2.0);
    EXPECT_TRUE(frame.TitleActive());

    StartMatch();
    EndRound(1);
    ASSERT_TRUE(frame.MatchResults()->Showing());
    MoveDown(2);
    Choose();
    EXPECT_TRUE(frame.TitleActive());
}

TEST_F(MatchSessionTest, WithoutRecordingTheResultsOfferNoReplay) {
    CMainFrame& frame = Make("mode=1\ncpuMatchLength=1\n", false);
    StartMatch();
    EndRound(1);
    const CMatchResults& results = *frame.MatchResults();
    ASSERT_TRUE(results.Showing());
    ASSERT_EQ(results.ItemCount(), 2);
    EXPECT_EQ(results.Item(0), RESULTS_REMATCH);
    EXPECT_EQ(results.Item(1), RESULTS_TITLE);
}

TEST_F(MatchSessionTest, TwoPlayersWithTheDefaultsPlayRoundAfterRound) {
    CMainFrame& frame = Make("");
    StartMatch();
    for (int i = 0; i < 3; ++i) {
        EndRound(i % 2);
    }
    EXPECT_FALSE(frame.MatchResults()->Showing());
    EXPECT_EQ(frame.MatchResults()->Score().Target(), MATCH_ENDLESS);
    EXPECT_EQ(frame.MatchResults()->Score().Rounds(), 3);
    EXPECT_TRUE(frame.LocalMatchPlaying());
}

TEST_F(MatchSessionTest, TheArcadeClimbsFiveOpponentsAndKeepsItsBestResult) {
    CMainFrame& frame = Make("");
    frame.OnTimer();
    frame.OnArcade();
    ASSERT_NE(frame.Arcade(), nullptr);
    const CArcadeSession& arcade = *frame.Arcade();
    EXPECT_TRUE(frame.LocalMatchPlaying());
    for (int stage = 0; stage < LADDER_OPPONENTS; ++stage) {
        ASSERT_EQ(arcade.Ladder().Stage(), stage);
        EXPECT_EQ(frame.CpuLevelOf(1), stage + 1);
        EXPECT_EQ(frame.CpuLevelOf(0), -1);
        if (stage > 0) {
            // Each match sounds from its first frame, though the one before ran as many.
            frame.OnTimer();
            EXPECT_EQ(frame.Battle().m_music->m_song, SONG_MATCH) << "stage " << stage;
        }
        if (stage == 1) {
            // Lost once: the continue is offered and taken.
            EndRound(0);
            EndRound(0);
            ASSERT_TRUE(arcade.MenuShown());
            EXPECT_EQ(arcade.Ladder().Phase(), LadderPhase::Lost);
            EXPECT_EQ(arcade.Item(arcade.Selected()), ARCADE_CONTINUE);
            Choose();
            EXPECT_EQ(arcade.Ladder().Phase(), LadderPhase::Match);
            EXPECT_EQ(arcade.Ladder().Stage(), 1);
        }
        EndRound(1);
        EndRound(1);
    }
    ASSERT_EQ(arcade.Ladder().Phase(), LadderPhase::Finished);
    ASSERT_TRUE(arcade.MenuShown());
    EXPECT_EQ(arcade.Ladder().Continues(), 1);
    EXPECT_EQ(arcade.Ladder().RoundsLost(), 2);
    EXPECT_TRUE(arcade.NewRecord());
    EXPECT_TRUE(arcade.Best().set);
    EXPECT_EQ(arcade.Best().frames, arcade.Ladder().Frames());

    // Written, and read back.
    CArcadeRecords records;
    ASSERT_EQ(records.Load(ARCADE_RECORDS_FILE_NAME), ArcadeRecordsRead::Read);
    EXPECT_EQ(records.Best(frame.GameLevel()).continues, 1);
    EXPECT_EQ(records.Best(frame.GameLevel()).frames, arcade.Ladder().Frames());

    Choose(); // the title
    EXPECT_TRUE(frame.TitleActive());
    EXPECT_EQ(frame.Arcade(), nullptr);
    EXPECT_EQ(frame.CpuLevelOf(1), -1) << "the mode's players again";
}

TEST_F(MatchSessionTest, AChallengerPlaysAMatchAndTheLadderGoesOnFromTheFrameItWasLeftAt) {
    CMainFrame& frame = Make("");
    frame.OnTimer();
    frame.OnArcade();
    const CArcadeSession& arcade = *frame.Arcade();
    for (int i = 0; i < 150; ++i) {
        frame.OnTimer();
    }
    const std::uint64_t left = Hash(frame);
    const std::uint32_t frames = arcade.Score().Frames();
    frame.OnKeyDown(VK_SPACE); // "乱入"
    EXPECT_EQ(arcade.Ladder().Phase(), LadderPhase::Challenge);
    EXPECT_EQ(frame.CpuLevelOf(1), -1) << "player 2 is the challenger's";
    EXPECT_EQ(arcade.Score().Frames(), 0u);
    EndRound(0);
    EndRound(0);
    EXPECT_EQ(arcade.Ladder().Phase(), LadderPhase::Match);
    EXPECT_EQ(Hash(frame), left);
    // The ladder match's song again, not the challenger's last jingle.
    EXPECT_EQ(frame.Battle().m_music->m_song, SONG_MATCH);
    EXPECT_EQ(arcade.Score().Frames(), frames);
    EXPECT_EQ(frame.CpuLevelOf(1), 1);
    EXPECT_EQ(arcade.Ladder().RoundsLost(), 0) << "the challenger's rounds are not the ladder's";
    EXPECT_EQ(arcade.Ladder().Stage(), 0);

    // The ladder match's part before the challenger, the challenger's match, and (once the
    // window closes) the ladder match's rest: each says who played.
    frame.OnTimer();
    frame.OnClose();
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("replays")) {
        files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 3u);
    int arcadeParts = 0;
    int twoPlayers = 0;
    for (const std::string& file : files) {
        CReplay::Facts facts;
        std::string problem;
        ASSERT_TRUE(CReplay::ReadFacts(file, &facts, &problem)) << problem;
        arcadeParts += facts.mode == REPLAY_MODE_ARCADE ? 1 : 0;
        twoPlayers += facts.mode == REPLAY_MODE_TWO_PLAYERS ? 1 : 0;
    }
    EXPECT_EQ(arcadeParts, 2);
    EXPECT_EQ(twoPlayers, 1);
}

TEST_F(MatchSessionTest, TheModeMenuDuringTheLadderLeavesItsSidesUntilItEnds) {
    CMainFrame& frame = Make("");
    frame.OnTimer();
    frame.OnArcade();
    frame.OnGameMode(ID_MODE_CPU_WATCH);
    frame.OnCpuLevel(ID_CPU_LEVEL_1 + 4);
    EXPECT_EQ(frame.CpuLevelOf(0), -1) << "player 1 stays at the keys";
    EXPECT_EQ(frame.CpuLevelOf(1), 1) << "the first opponent stays";
    frame.LeaveMatch();
    EXPECT_TRUE(frame.TitleActive());
    EXPECT_GE(frame.CpuLevelOf(0), 1) << "the mode chosen meanwhile: watching";
    EXPECT_EQ(frame.CpuLevelOf(1), 5);
}

TEST_F(MatchSessionTest, GivingUpEndsOnTheFinalScreenWithoutARecord) {
    CMainFrame& frame = Make("");
    frame.OnTimer();
    frame.OnArcade();
    const CArcadeSession& arcade = *frame.Arcade();
    EndRound(0);
    EndRound(0);
    ASSERT_TRUE(arcade.MenuShown());
    MoveDown(1);
    Choose(); // give up
    EXPECT_EQ(arcade.Ladder().Phase(), LadderPhase::GaveUp);
    ASSERT_TRUE(arcade.MenuShown());
    EXPECT_EQ(arcade.Item(0), ARCADE_TITLE);
    EXPECT_FALSE(arcade.NewRecord());
    EXPECT_FALSE(std::filesystem::exists(ARCADE_RECORDS_FILE_NAME));
    Choose();
    EXPECT_TRUE(frame.TitleActive());
}

} // namespace
