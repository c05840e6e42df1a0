// The frame records every match into its replays folder and plays replays back: the same
// frames as were played, the players' keys doing nothing, Space pausing, F and S stepping the
// speed, the seek keys going back and on, Escape back to the title; a folder that cannot be written
// turns the recording off with one line and nothing else.
#include "app/CMainFrame.h"

#include "enemies/CEnemyManager.h"
#include "host/input/KeyboardState.h"
#include "host/resources/ResourceTable.h"
#include "host/system/FileAccess.h"
#include "host/system/Folder.h"
#include "support/ExitHook.h"
#include "support/RecordingMessageBox.h"
#include "support/ScopedDisplay.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the window: it notes what the frame asks for and shows no dialog. The tests read
// timerRunning and playback to see what the frame told its window.
class PlaybackHost : public IWindowHost {
public:
    void StartFrameTimer() override { timerRunning = true; }
    void StopFrameTimer() override { timerRunning = false; }
    // Paints at once, inside the call. The null check covers the first frame's constructor, which
    // runs before Make can store the pointer here.
    void RepaintNow() override {
        if (frame) {
            frame->OnPaint();
        }
    }
    void UpdateWindowNow() override {}
    int ScreenBitsPerPixel() override { return 8; }
    // The three dialogs answer false and leave the values behind their pointers untouched.
    bool ShowColourWarning(bool*) override { return false; }
    bool ShowSoundDialog(bool*, bool*) override { return false; }
    bool ShowKeyDialog(int, KeyBindings*, bool) override { return false; }
    void ShowAbout() override {}
    void OpenHelp() override {}
    // Keeps every call in order, so a test can tell a playback begun, {true}, from one begun and
    // ended, {true, false}. Make does not clear the list.
    void ShowPlayback(bool playing) override { playback.push_back(playing); }

    // Not owned: the fixture's m_frame holds the frame, and Make points this at the new one after
    // constructing it.
    CMainFrame* frame = nullptr;
    bool timerRunning = false;
    std::vector<bool> playback;
};

// Saves the match into a CMatchState and hashes that, so a whole state compares as one number.
// Tests keep one hash per frame and can name the first frame that differs.
std::uint64_t MatchHash(const CMainFrame& frame) {
    CMatchState state;
    state.Save(frame.Battle());
    return state.Hash();
}

class ReplayFrameTest : public testing::Test {
protected:
    // The keyboard state is shared by the whole process, so keys are released both before and
    // after each test; a key left held would steer the next test's match.
    void SetUp() override {
        RegisterEmbeddedResources();
        std::filesystem::copy_file(ZANBIT_GENERATED_ENEMY_DATA, m_folder.File("Enemy.dat"));
        host::KeyboardState::ReleaseAll();
    }
    void TearDown() override { host::KeyboardState::ReleaseAll(); }

    // Starts a new run of the game in the same folder, with replays on unless told otherwise. The
    // path "replays" is relative while the tests look in m_folder, so the two agree only while the
    // working directory is the scratch folder.
    CMainFrame& Make(bool replays = true) {
        // Destroys the old frame before the new one is built; assigning alone would construct the
        // second while the first was still alive.
        m_frame.reset();
        m_frame = std::make_unique<CMainFrame>(&m_host);
        m_host.frame = m_frame.get();
        if (replays) {
            m_frame->EnableReplays("replays");
        }
        m_frame->OnCreate(480, 320);
        m_frame->OnActivate(true);
        return *m_frame;
    }

    // A tick as the window gives it: nothing runs while the frame timer is off.
    void Tick() {
        // Follows the host's flag, so a frame that stops its timer gets no ticks until it starts
        // it again.
        if (m_host.timerRunning) {
            m_frame->OnTimer();
        }
    }

    // Space at the title, then a match with keys held in turns and a pause in the middle.
    // The match's state hash after every match frame goes into hashes.
    void PlayAMatch(int ticks, std::vector<std::uint64_t>* hashes) {
        CMainFrame& frame = *m_frame;
        Tick();
        frame.OnKeyDown(VK_SPACE);
        Tick(); // the title ends
        // A failed ASSERT leaves only this helper; the calling test goes on, which is why callers
        // check the number of hashes themselves.
        ASSERT_EQ(frame.TitleActive(), 0);
        // Two keys are picked from t alone, so each run gets the same input. At t = 20 they are
        // keys[1] and keys[4]; at t = 0 both picks are keys[0], a single key held.
        const int keys[] = {0x11, 0x1E, 0x20, 0x30, 0x2F, 0xC8, 0xCB, 0x35, 0x34};
        for (int t = 0; t < ticks; ++t) {
            host::KeyboardState::ReleaseAll();
            host::KeyboardState::SetKey(keys[(t / 17) % 9], true);
            host::KeyboardState::SetKey(keys[(t / 5) % 9], true);
            // Escape toggles the pause before the tick runs, so ticks 300 to 339 play nothing: 700
            // ticks give 660 frames and 400 give 360. Matches of 300 ticks or fewer never pause,
            // and a count from 301 to 340 would end paused.
            if (t == 300 || t == 340) {
                frame.OnKeyDown(VK_ESCAPE); // a pause of 40 ticks: no frame, nothing recorded
            }
            // Reached only by the 700-tick matches, whose replays must therefore carry a change of
            // level made in mid-match.
            if (t == 500) {
                frame.OnGameLevel(ID_GAME_LEVEL_HARD);
            }
            // Compares the frame counter instead of counting ticks, so a paused tick adds no hash
            // and hashes[n - 1] stays the state after match frame n. The list is appended to, not
            // cleared.
            const int before = frame.Battle().m_frames;
            Tick();
            if (frame.Battle().m_frames != before) {
                hashes->push_back(MatchHash(frame));
            }
        }
        host::KeyboardState::ReleaseAll();
    }

    // The tests rely on the names coming sorted: a name begins with its date and time, so the
    // first is the oldest and the last the newest.
    std::vector<std::string> Replays() {
        std::vector<std::string> names;
        host::ListFiles(m_folder.File("replays"), ".zrp", &names);
        return names;
    }

    // Members are destroyed in reverse order, so m_frame goes first, while the host it points to,
    // the folder and the display still exist. Keep it last.
    ScopedDisplay m_display;
    ScopedExitHook m_exitHook;
    RecordingMessageBox m_messageBox;
    ScratchFolder m_folder{true};
    PlaybackHost m_host;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(ReplayFrameTest, AMatchPlayedIsWrittenOnCloseAndPlaysBackTheSameFrames) {
    Make();
    std::vector<std::uint64_t> played;
    PlayAMatch(700, &played);
    ASSERT_EQ(played.size(), 660u) << "the paused ticks ran no frame";
    m_frame->OnClose();
    const std::vector<std::string> names = Replays();
    ASSERT_EQ(names.size(), 1u);
    // YYYYMMDD-HHMMSS.zrp
    ASSERT_EQ(names[0].size(), 19u);
    // The date takes characters 0 to 7, the dash is character 8, the time takes 9 to 14 and the
    // extension starts at 15.
    EXPECT_EQ(names[0][8], '-');
    EXPECT_EQ(names[0].substr(15), ".zrp");

    // Another run of the game, whose "Enemy.dat" has changed since: the replay plays with its
    // own, every frame as played, whatever keys are held.
    std::filesystem::remove(m_folder.File("Enemy.dat"));
    // copy_file refuses to overwrite an existing file, hence the removal just before.
    std::filesystem::copy_file(ZANBIT_GENERATED_ENEMY_DATA, m_folder.File("Enemy.dat"));
    {
        // Opening for both reading and writing keeps the file's contents, so only the byte at
        // offset 3 changes, to 0x90. The block closes the stream, and so flushes it, before the
        // next frame is made.
        std::fstream data(m_folder.File("Enemy.dat"),
                          std::ios::in | std::ios::out | std::ios::binary);
        data.seekp(3);
        data.put(static_cast<char>(0x5A ^ 0xC3 ^ 9)); // the first type's speed becomes 9
    }
    CMainFrame& frame = Make();
    Tick();
    ASSERT_TRUE(frame.OnPlayReplay(m_folder.File("replays/" + names[0])));
    EXPECT_TRUE(frame.PlaybackActive());
    EXPECT_EQ(m_host.playback, std::vector<bool>{true});
    host::KeyboardState::SetKey(0x11, true);
    host::KeyboardState::SetKey(0x2F, true);
    std::vector<std::uint64_t> replayed;
    // The limit of 2000 ticks, well above the 660 frames, turns a playback that never ends into a
    // failure instead of a hang.
    for (int t = 0; t < 2000 && frame.PlaybackActive(); ++t) {
        Tick();
        // The tick that ends the playback returns to the title, so its state is left out; counting
        // it would give 661 hashes against 660 played.
        if (frame.PlaybackActive()) {
            replayed.push_back(MatchHash(frame));
        }
    }
    EXPECT_FALSE(frame.PlaybackActive()) << "the playback ends by itself";
    ASSERT_EQ(replayed.size(), played.size());
    for (std::size_t i = 0; i < replayed.size(); ++i) {
        ASSERT_EQ(replayed[i], played[i]) << "frame " << i + 1;
    }
    EXPECT_EQ(frame.TitleActive(), 1) << "back to the title";
    EXPECT_EQ(m_host.playback, (std::vector<bool>{true, false}));
    // The playback is not recorded as a match of its own.
    m_frame->OnClose();
    EXPECT_EQ(Replays().size(), 1u);
}

TEST_F(ReplayFrameTest, SpacePausesFAndSStepTheSpeedAndEscapeReturnsToTheTitle) {
    Make();
    std::vector<std::uint64_t> played;
    PlayAMatch(400, &played);
    m_frame->OnClose();
    const std::vector<std::string> names = Replays();
    ASSERT_EQ(names.size(), 1u);

    CMainFrame& frame = Make();
    ASSERT_TRUE(frame.OnPlayReplay("replays/" + names[0]));
    Tick();
    // The counts below are relative to this one, taken while the playback runs at its starting
    // speed.
    const int first = frame.Battle().m_frames;
    frame.OnKeyDown(VK_SPACE);
    EXPECT_TRUE(frame.PlaybackPaused());
    Tick();
    Tick();
    EXPECT_EQ(frame.Battle().m_frames, first) << "paused";
    frame.OnKeyDown(VK_SPACE);
    Tick();
    EXPECT_EQ(frame.Battle().m_frames, first + 1);
    // F steps the speed up to 8 frames a tick and no further; S down to a frame every 4 ticks.
    struct SpeedCase {
        int key;
        int ticks;
        int frames; // played in those ticks
    };
    // Each row presses one key, then counts frames over some ticks. From 1 a tick, F gives 2, 4, 8
    // and 8 again; S goes back through 4, 2 and 1 to one frame in 2 ticks, then in 4, where it
    // stays. The tick counts are whole multiples of the ticks per frame, so no row ends partway
    // through one.
    const SpeedCase speeds[] = {{VK_KEY_F, 1, 2}, {VK_KEY_F, 1, 4}, {VK_KEY_F, 1, 8},
                                {VK_KEY_F, 1, 8}, {VK_KEY_S, 1, 4}, {VK_KEY_S, 2, 4},
                                {VK_KEY_S, 2, 2}, {VK_KEY_S, 2, 1}, {VK_KEY_S, 4, 1},
                                {VK_KEY_S, 8, 2}, {VK_KEY_F, 4, 2}, {VK_KEY_F, 1, 1}};
    int expected = first + 1;
    for (const SpeedCase& speed : speeds) {
        frame.OnKeyDown(speed.key);
        const int before = frame.Battle().m_frames;
        for (int t = 0; t < speed.ticks; ++t) {
            Tick();
        }
        EXPECT_EQ(frame.Battle().m_frames, before + speed.frames)
            << speed.key << " at " << frame.Playback().SpeedFrames() << "/"
            << frame.Playback().SpeedTicks();
        // The rows add up to 39 frames, so the playback should stand at first + 40.
        expected += speed.frames;
    }
    // Frame n of the playback is frame n of the match.
    ASSERT_EQ(frame.Battle().m_frames, expected);
    // The list starts with the state after frame 1, hence the - 1.
    EXPECT_EQ(MatchHash(frame), played[static_cast<std::size_t>(frame.Battle().m_frames) - 1])
        << "fast frames are the same frames";
    // In a playback Escape leaves for the title, whereas in a match it pauses.
    frame.OnKeyDown(VK_ESCAPE);
    EXPECT_FALSE(frame.PlaybackActive());
    EXPECT_EQ(frame.TitleActive(), 1);
    EXPECT_TRUE(m_host.timerRunning);
    // From the title a new match starts afresh and is recorded.
    Tick();
    frame.OnKeyDown(VK_SPACE);
    Tick();
    Tick();
    EXPECT_EQ(frame.TitleActive(), 0);
    // No win is carried over from the playback just left.
    EXPECT_EQ(frame.Battle().m_ships[0].m_wins + frame.Battle().m_ships[1].m_wins, 0);
    for (int t = 0; t < 50; ++t) {
        Tick();
    }
    frame.OnClose();
    // The first match and this one; the playback between them wrote no file.
    EXPECT_EQ(Replays().size(), 2u);
}

// Both fields' pixels, as the last frame drew them.
std::uint64_t PictureHash(const CMainFrame& frame) {
    // One running value passes through both fields, a byte per pixel. Each byte is mixed in before
    // a multiplication, so the order of the pixels counts as well as their values; the unsigned
    // product wraps by definition.
    std::uint64_t hash = 1469598103934665603ull;
    for (int side = 0; side < 2; ++side) {
        const host::PixelSurface* surface = frame.Battle().m_playfields[side].Surface();
        const std::size_t bytes = static_cast<std::size_t>(surface->Width()) * surface->Height();
        for (std::size_t i = 0; i < bytes; ++i) {
            hash = (hash ^ surface->Pixels()[i]) * 1099511628211ull;
        }
    }
    return hash;
}

TEST_F(ReplayFrameTest, ASeekShowsAndPlaysOnFromTheStateAndPictureOfPlayingStraightThere) {
    Make();
    std::vector<std::uint64_t> played;
    PlayAMatch(700, &played);
    m_frame->OnClose();
    const std::vector<std::string> names = Replays();
    ASSERT_EQ(names.size(), 1u);

    // Straight through: the state and the picture after every frame.
    CMainFrame& straight = Make(false);
    ASSERT_TRUE(straight.OnPlayReplay("replays/" + names[0]));
    const std::size_t length = straight.Playback().Length();
    // The first seek goes to 2 * period + 7 and plays on 3 frames, to 2 * period + 10, which must
    // still lie within the replay.
    ASSERT_GT(length, 2 * PLAYBACK_SNAPSHOT_FRAMES + 10);
    // Indexed by the number of frames played, hence one extra element. Entry 0 is never filled, so
    // nothing may be compared against it.
    std::vector<std::uint64_t> states(length + 1), pictures(length + 1);
    // Stops at the last frame without the further tick that would end the playback and replace the
    // match with the title.
    while (straight.Playback().Played() < length) {
        Tick();
        const std::size_t at = straight.Playback().Played();
        states[at] = MatchHash(straight);
        pictures[at] = PictureHash(straight);
    }
    // Ties the reference to the match itself: states[n] here is played[n - 1] there.
    ASSERT_EQ(states[length], played[length - 1]);
    straight.OnKeyDown(VK_ESCAPE);

    // Seeks in turns: ahead of what was played (building snapshots on the way), back, on
    // the snapshots' frames and either side of them, and to the end. Each plays on a few
    // frames, as it would have straight.
    CMainFrame& frame = Make(false);
    ASSERT_TRUE(frame.OnPlayReplay("replays/" + names[0]));
    Tick();
    const std::size_t period = PLAYBACK_SNAPSHOT_FRAMES;
    // The order matters: the first seek runs ahead of everything played, and later ones jump back
    // over snapshots already made. period - 1, period and period + 1 test the frame before a
    // snapshot, on it and after it.
    const std::size_t seeks[] = {2 * period + 7, period,     period + 1, period - 1, 1,
                                 2 * period,     3,          length - 3, period + 2, 2 * period + 1,
                                 length,         length / 2, 1};
    for (std::size_t target : seeks) {
        frame.SeekPlayback(target);
        ASSERT_EQ(frame.Playback().Played(), target);
        EXPECT_EQ(MatchHash(frame), states[target]) << "the state after a seek to " << target;
        EXPECT_EQ(PictureHash(frame), pictures[target]) << "the picture after a seek to " << target;
        bool loop = false;
        const int song = frame.Battle().WantedSong(&loop);
        // A wanted song of 0 is not compared; otherwise the music must have followed the jump too.
        if (song != 0) {
            EXPECT_EQ(frame.Battle().m_music->m_song, song) << "the song at " << target;
        }
        // Bounded by length, so a seek to length - 3 plays on three frames and one to length plays
        // none, leaving the playback active for the next seek.
        for (std::size_t on = target + 1; on <= target + 3 && on <= length; ++on) {
            Tick();
            ASSERT_EQ(frame.Playback().Played(), on);
            EXPECT_EQ(MatchHash(frame), states[on]) << "played on to " << on << " from " << target;
            EXPECT_EQ(PictureHash(frame), pictures[on]) << "drawn at " << on << " from " << target;
        }
    }
    // The count fits one snapshot at frame 0 and one at each multiple of the period below the
    // length, none made twice however often seeks cross it. For 660 frames and a period of 300,
    // say, that is 659 / 300 + 1 = 3.
    EXPECT_EQ(frame.Playback().Snapshots(), (length - 1) / period + 1);

    // The keys: back and on by 5 s and 30 s, clamped at either end; a frame each way while
    // paused; every stored hash still matched.
    frame.OnKeyDown(VK_END);
    EXPECT_EQ(frame.Playback().Played(), length);
    frame.OnKeyDown(VK_LEFT);
    EXPECT_EQ(frame.Playback().Played(), length - PLAYBACK_SEEK_SHORT);
    EXPECT_EQ(MatchHash(frame), states[length - PLAYBACK_SEEK_SHORT]);
    // Reaches 0 only because the long step is at least as long as what remains after the short
    // one; a much longer match would need other expectations here.
    frame.OnKeyDown(VK_PRIOR);
    EXPECT_EQ(frame.Playback().Played(), 0u);
    frame.OnKeyDown(VK_RIGHT);
    EXPECT_EQ(frame.Playback().Played(), static_cast<std::size_t>(PLAYBACK_SEEK_SHORT));
    EXPECT_EQ(MatchHash(frame), states[PLAYBACK_SEEK_SHORT]);
    frame.OnKeyDown(VK_NEXT);
    EXPECT_EQ(frame.Playback().Played(), length);
    frame.OnKeyDown(VK_HOME);
    EXPECT_EQ(frame.Playback().Played(), 0u);
    frame.SeekPlayback(300);
    frame.OnKeyDown(VK_OEM_PERIOD);
    EXPECT_EQ(frame.Playback().Played(), 300u) << "no frame step while playing";
    frame.OnKeyDown(VK_SPACE);
    frame.OnKeyDown(VK_OEM_PERIOD);
    EXPECT_EQ(frame.Playback().Played(), 301u);
    EXPECT_EQ(PictureHash(frame), pictures[301]);
    // Two steps back from 301 give 299, and both the state and the picture must match those of
    // playing straight there.
    frame.OnKeyDown(VK_OEM_COMMA);
    frame.OnKeyDown(VK_OEM_COMMA);
    EXPECT_EQ(frame.Playback().Played(), 299u);
    EXPECT_EQ(MatchHash(frame), states[299]);
    EXPECT_EQ(PictureHash(frame), pictures[299]);
    EXPECT_TRUE(frame.PlaybackPaused());
    EXPECT_EQ(frame.CheckPlayback(), 0u);
}

TEST_F(ReplayFrameTest, AFrameGoneDuringAPlaybackLeavesNoEnemyDataOfTheReplayInUse) {
    Make();
    std::vector<std::uint64_t> played;
    PlayAMatch(60, &played);
    m_frame->OnClose();
    const std::vector<std::string> names = Replays();
    ASSERT_EQ(names.size(), 1u);
    CMainFrame& frame = Make(false);
    ASSERT_TRUE(frame.OnPlayReplay("replays/" + names[0]));
    Tick();
    // The data in use is asked of the class, not of a frame, so it outlives any one frame. The
    // replay owns the bytes, and a pointer kept after the frame has gone would dangle.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    CEnemyManager::EnemyDataInUse(&data, &size);
    ASSERT_NE(data, nullptr) << "the replay's own enemy data plays";
    // Destroys the frame in mid-playback, with neither Escape nor OnClose, so the destructor alone
    // has to give the data up.
    m_frame.reset();
    CEnemyManager::EnemyDataInUse(&data, &size);
    EXPECT_EQ(data, nullptr) << "the replay that held it is gone: \"Enemy.dat\" again";
}

TEST_F(ReplayFrameTest, ALongMatchIsWrittenInPartsThatEachPlayOnTheirOwn) {
    // Parts of 150 frames instead of an hour's.
    m_frame = std::make_unique<CMainFrame>(&m_host);
    m_host.frame = m_frame.get();
    // Set up by hand because Make has no way to pass the length of a part.
    m_frame->EnableReplays("replays", 150);
    m_frame->OnCreate(480, 320);
    m_frame->OnActivate(true);
    std::vector<std::uint64_t> played;
    PlayAMatch(400, &played); // 360 frames: parts of 150, 150 and 60
    ASSERT_EQ(played.size(), 360u);
    m_frame->OnClose();
    const std::vector<std::string> names = Replays();
    ASSERT_EQ(names.size(), 3u);
    std::size_t first = 0;
    for (const std::string& name : names) {
        CReplay part;
        std::string problem;
        ASSERT_TRUE(part.LoadFile(m_folder.File("replays/" + name), &problem)) << problem;
        const std::size_t frames = part.m_frames.size();
        EXPECT_EQ(frames, first == 300 ? 60u : 150u) << name;
        // Each part starts from the match's own frame count, 0, 150 and 300, not from zero again.
        EXPECT_EQ(part.m_start.frames, static_cast<std::int32_t>(first)) << name;
        // The last stored hash belongs to the part's last frame: played[149], played[299] and
        // played[359].
        EXPECT_EQ(part.m_hashes.back().hash, played[first + frames - 1]) << name;
        first += frames;
    }
    // The middle part plays on its own and matches the match.
    CMainFrame& frame = Make();
    ASSERT_TRUE(frame.OnPlayReplay("replays/" + names[1]));
    std::vector<std::uint64_t> replayed;
    while (frame.PlaybackActive()) {
        Tick();
        if (frame.PlaybackActive()) {
            replayed.push_back(MatchHash(frame));
        }
    }
    ASSERT_EQ(replayed.size(), 150u);
    for (std::size_t i = 0; i < replayed.size(); ++i) {
        // The middle part begins after 150 frames, so its first hash is compared with that of
        // match frame 151.
        ASSERT_EQ(replayed[i], played[150 + i]) << "frame " << 151 + i;
    }
}

TEST_F(ReplayFrameTest, WhoPlaysChangingEndsAReplayAndEachSaysWhoPlayedAndTheLevel) {
    CMainFrame& frame = Make();
    frame.OnGameLevel(ID_GAME_LEVEL_EASY);
    frame.OnGameMode(ID_MODE_VERSUS_CPU);
    frame.OnCpuLevel(ID_CPU_LEVEL_1 + 3);
    frame.OnCpuLevel(ID_CPU_LEVEL1_1 + 1); // player 1's when watching
    // Taken before the match so that the recorded start can be bracketed between two readings of
    // the clock. Both are in whole seconds, so equal values must pass.
    const std::time_t before = std::time(nullptr);
    std::vector<std::uint64_t> played;
    // At 120 ticks the match reaches neither the pause nor the change of level, so every tick is a
    // frame and the level stays as chosen above.
    PlayAMatch(120, &played);
    ASSERT_EQ(Replays().size(), 0u);
    frame.OnGameMode(ID_MODE_CPU_WATCH);
    ASSERT_EQ(Replays().size(), 1u) << "the match so far is written at the change";
    const std::size_t first = played.size();
    for (int t = 0; t < 80; ++t) {
        Tick();
    }
    frame.OnGameMode(ID_MODE_CPU_WATCH); // no change: nothing written
    ASSERT_EQ(Replays().size(), 1u);
    m_frame->OnClose();
    const std::vector<std::string> names = Replays();
    ASSERT_EQ(names.size(), 2u);

    CReplay::Facts facts[2];
    for (int i = 0; i < 2; ++i) {
        std::string problem;
        ASSERT_TRUE(CReplay::ReadFacts(m_folder.File("replays/" + names[i]), &facts[i], &problem))
            << problem;
        EXPECT_TRUE(facts[i].known);
        EXPECT_GE(facts[i].began, static_cast<std::int64_t>(before));
        EXPECT_LE(facts[i].began, static_cast<std::int64_t>(std::time(nullptr)));
        EXPECT_EQ(facts[i].gameLevel, 1);
        // The stored winner must agree with the one worked out from the stored wins.
        EXPECT_EQ(facts[i].winner, CReplay::WinnerOf(facts[i].wins));
    }
    EXPECT_EQ(facts[0].mode, REPLAY_MODE_VERSUS_CPU);
    // Levels are stored counting from 1, so ID_CPU_LEVEL_1 + 3 reads back as 4 and ID_CPU_LEVEL1_1
    // + 1 as 2. Player 1 has 0 here because the computer does not play that side in this mode.
    EXPECT_EQ(facts[0].cpuLevel[0], 0);
    EXPECT_EQ(facts[0].cpuLevel[1], 4);
    EXPECT_EQ(facts[0].frames, first);
    EXPECT_EQ(facts[1].mode, REPLAY_MODE_CPU_WATCH);
    EXPECT_EQ(facts[1].cpuLevel[0], 2);
    EXPECT_EQ(facts[1].cpuLevel[1], 4);
    EXPECT_EQ(facts[1].frames, 80u);
}

TEST_F(ReplayFrameTest, OnlyTheNewestHundredAreKept) {
    std::filesystem::create_directory(m_folder.File("replays"));
    for (int i = 0; i < 105; ++i) {
        char name[40];
        // Padding with zeros keeps name order the same as number order. With the new replay there
        // are 106 files, so 000000 to 000005 must go. Their contents are no replays, yet they
        // still count towards the hundred.
        std::snprintf(name, sizeof name, "replays/20200101-%06d.zrp", i);
        std::ofstream(m_folder.File(name)) << "old";
    }
    std::ofstream(m_folder.File("replays/notes.txt")) << "not a replay";
    Make();
    std::vector<std::uint64_t> played;
    PlayAMatch(20, &played);
    m_frame->OnClose();
    const std::vector<std::string> names = Replays();
    ASSERT_EQ(names.size(), 100u);
    EXPECT_EQ(names.front(), "20200101-000006.zrp") << "the six oldest went";
    EXPECT_NE(names.back().substr(0, 8), "20200101") << "the new one stays";
    EXPECT_TRUE(host::FileExists(m_folder.File("replays/notes.txt")));
}

TEST_F(ReplayFrameTest, AFolderThatCannotBeWrittenTurnsReplaysOffOnceAndTheGamePlaysOn) {
    // A plain file holding the folder's name keeps the folder from being created.
    std::ofstream(m_folder.File("replays")) << "a file where the folder should be";
    std::ofstream(m_folder.File("Zanbit.ini")) << "0\n0\n1\n1\n";
    Make();
    testing::internal::CaptureStderr();
    std::vector<std::uint64_t> played;
    PlayAMatch(30, &played);
    m_frame->OnClose();
    PlayAMatch(30, &played); // the game goes on (after a close that failed, say)
    m_frame->OnClose();
    const std::string said = testing::internal::GetCapturedStderr();
    // The first and last occurrence being the same means the line was not said twice. That also
    // holds when it is absent, as both are then npos, so the next check is needed.
    EXPECT_EQ(said.find("replays are off"), said.rfind("replays are off"));
    EXPECT_NE(said.find("replays are off"), std::string::npos) << said;
    std::ifstream ini(m_folder.File("Zanbit.ini"));
    std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "0\n0\n1\n1\n") << "no setting is touched";
}

// Takes the place of the file write and fails each call as a full disk does: -1, with errno giving
// the reason that must reach the message.
long DiskFull(int, const void*, unsigned long) {
    errno = ENOSPC;
    return -1;
}

// On a full disk the replay is said to be lost, with the reason, and no piece of it stays.
TEST_F(ReplayFrameTest, AFullDiskTurnsReplaysOffWithTheReasonAndLeavesNothing) {
    Make();
    std::vector<std::uint64_t> played;
    PlayAMatch(30, &played);
    // The hook applies to the whole process, so it is set after the match and cleared right after
    // the close, before any check.
    host::SetFileWriteHook(DiskFull);
    testing::internal::CaptureStderr();
    m_frame->OnClose();
    host::SetFileWriteHook(nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("replays are off"), std::string::npos) << said;
    EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
    // is_empty throws on a missing path, so this also requires the folder itself to be there.
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.File("replays")));
    EXPECT_TRUE(m_messageBox.shown.empty());
}

TEST_F(ReplayFrameTest, AReplayThatCannotBeReadSaysWhyAndTheGameGoesOn) {
    std::ofstream(m_folder.File("bad.zrp")) << "nothing like a replay";
    CMainFrame& frame = Make();
    EXPECT_FALSE(frame.OnPlayReplay(m_folder.File("bad.zrp")));
    EXPECT_FALSE(frame.PlaybackActive());
    // A replay the player asked for is answered with a message box, unlike failed recording, which
    // goes to stderr.
    ASSERT_EQ(m_messageBox.shown.size(), 1u);
    EXPECT_NE(m_messageBox.shown[0].text.find("not a replay"), std::string::npos);
    EXPECT_TRUE(m_host.timerRunning);
    EXPECT_FALSE(frame.OnPlayReplay("")) << "a dialog closed without a file";
}

TEST_F(ReplayFrameTest, WithoutAFolderNothingIsRecorded) {
    Make(false);
    std::vector<std::uint64_t> played;
    PlayAMatch(20, &played);
    m_frame->OnClose();
    // With replays off, not even the folder is created.
    EXPECT_FALSE(host::FileExists(m_folder.File("replays")));
}

} // namespace
