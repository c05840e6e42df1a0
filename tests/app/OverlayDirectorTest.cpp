// What the window shows over the picture, chosen from the frame's state: the pause menu only
// for the Escape pause and its commands through the frame, who flies which ship at a round's
// start, the playback's bar, the net match's round trip and waiting mark.
#include "app/CMainFrame.h"
#include "app/CNetMarkText.h"
#include "app/COverlayDirector.h"

#include "cpu/CpuLevel.h"
#include "host/input/KeyboardState.h"
#include "host/resources/ResourceTable.h"
#include "host/system/Folder.h"
#include "support/ExitHook.h"
#include "support/RecordingMessageBox.h"
#include "support/ScopedDisplay.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Stands in for the window. It answers the dialogs with false, ignores repaints and keeps one
// fact, whether the frame timer is on. The tests read that flag where a real window would simply
// get no more timer messages.
class OverlayHost : public IWindowHost {
public:
    void StartFrameTimer() override { timerRunning = true; }
    void StopFrameTimer() override { timerRunning = false; }
    void RepaintNow() override {}
    void UpdateWindowNow() override {}
    int ScreenBitsPerPixel() override { return 8; }
    bool ShowColourWarning(bool*) override { return false; }
    bool ShowSoundDialog(bool*, bool*) override { return false; }
    bool ShowKeyDialog(int, KeyBindings*, bool) override { return false; }
    void ShowAbout() override {}
    void OpenHelp() override {}

    bool timerRunning = false;
};

// Copies only the first itemCount entries, so a comparison checks the number and order of the
// items and ignores whatever lies behind them.
std::vector<int> Items(const OverlayPause& pause) {
    return std::vector<int>(pause.items, pause.items + pause.itemCount);
}

// Drives one frame and one director by hand, without a window. Make writes the settings and
// creates the frame, Tick runs frames as long as the host's timer is on, and Model and Command ask
// the director about the state reached. The scratch folder holds the settings, the enemy data and
// the replays of a single test.
class OverlayDirectorTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterEmbeddedResources();
        std::filesystem::copy_file(ZANBIT_GENERATED_ENEMY_DATA, m_folder.File("Enemy.dat"));
        // The key state is shared by the whole process, so it is cleared before and after each
        // test; a key left down would steer the next test's ship.
        host::KeyboardState::ReleaseAll();
    }
    void TearDown() override { host::KeyboardState::ReleaseAll(); }

    // The mode (MODE_*) and the CPU's strength kept from the last run (both sides').
    CMainFrame& Make(int mode, int cpuLevel = 3, bool replays = false) {
        // The stream is a temporary, closed at the end of this statement, so the settings are on
        // disk before the frame below is created. A second Make in the same test replaces the
        // file.
        std::ofstream(m_folder.File("ZanbitEx.ini"))
            << "mode=" << mode << "\ncpuLevel=" << cpuLevel << "\ncpuLevel1=" << cpuLevel << "\n";
        // The new frame is built before the old one is destroyed. References into the old frame,
        // such as its Battle(), are dead after this line.
        m_frame = std::make_unique<CMainFrame>(&m_host);
        if (replays) {
            m_frame->EnableReplays("replays");
        }
        m_frame->OnCreate(480, 320);
        // The host's timer has to be on when Make returns, since Tick does nothing otherwise.
        m_frame->OnActivate(true);
        return *m_frame;
    }
    // A tick as the window gives it: nothing runs while the frame timer is off; the overlay
    // follows each tick that ran.
    void Tick(int ticks = 1) {
        // The timer is looked at before each tick, not once for all, so a tick that stops it also
        // ends the rest of the run. Callers can therefore ask for ticks during a pause and check
        // that nothing moved.
        for (int t = 0; t < ticks; ++t) {
            if (m_host.timerRunning) {
                m_frame->OnTimer();
                m_director.Follow(*m_frame);
            }
        }
    }
    // The model is returned by value: it is a snapshot, and a test has to ask again after each
    // tick or command. The timer's state goes in beside the frame because the pause flag alone
    // does not tell whether the game stands still.
    OverlayModel Model() const { return m_director.Model(*m_frame, m_host.timerRunning); }
    // True means that the director took the key; false leaves it to the game.
    bool Command(int command) { return m_director.Command(*m_frame, m_host.timerRunning, command); }
    // Space on the title, and the match's first frames.
    void StartMatch() {
        Tick();
        m_frame->OnKeyDown(VK_SPACE);
        Tick(2);
        ASSERT_FALSE(m_frame->TitleActive());
        ASSERT_GT(m_frame->Battle().m_started, 0);
    }
    // Counts the files on disk, so a test can tell at which call a match was written.
    std::size_t Replays() const {
        std::vector<std::string> names;
        host::ListFiles(m_folder.File("replays"), ".zrp", &names);
        return names.size();
    }

    ScopedDisplay m_display;
    ScopedExitHook m_exitHook;
    RecordingMessageBox m_messageBox;
    ScratchFolder m_folder{true};
    // Declared before m_frame and so destroyed after it: the frame holds a pointer to this host
    // and may still call it while it is being torn down.
    OverlayHost m_host;
    std::unique_ptr<CMainFrame> m_frame;
    // Carries the menu's selection and the labels' timing from call to call. A test that makes a
    // second frame and looks at either gives it a fresh director, or the first frame's state would
    // show through.
    COverlayDirector m_director;
};

// The menu needs two things at once, the pause flag down and the ticks stopped. The steps go
// through all four pairs: flag up and running, flag down and stopped (the only one with a menu),
// flag down and running after the click, flag up and stopped under the menu bar.
TEST_F(OverlayDirectorTest, PauseShowsForTheEscapePauseOnlyWhileNoTickRuns) {
    Make(MODE_TWO_PLAYERS);
    StartMatch();
    EXPECT_FALSE(Model().pause.shown) << "running";
    m_frame->OnKeyDown(VK_ESCAPE);
    ASSERT_FALSE(m_host.timerRunning);
    EXPECT_TRUE(Model().pause.shown);
    // Two players: nothing to say of a CPU.
    EXPECT_EQ(Items(Model().pause), (std::vector<int>{PAUSE_RESUME, PAUSE_RESTART, PAUSE_TITLE}));
    // A click starts the ticks again with the flag left down: the game runs, no menu.
    m_frame->OnLButtonDown();
    EXPECT_FALSE(Model().pause.shown);
    EXPECT_FALSE(Command(MENU_DOWN)) << "a key for the game while it runs";
    // A menu of the menu bar stops the ticks with the flag up: no pause menu either.
    m_frame->OnKeyDown(VK_ESCAPE); // the flag up again
    m_frame->OnInitMenu();
    ASSERT_FALSE(m_host.timerRunning);
    EXPECT_FALSE(Model().pause.shown);
    EXPECT_FALSE(Command(MENU_CHOOSE));
}

// Restart and title are offered only in a match, the strength only in a mode with a CPU player.
// The lists are compared in order, because the selection is an index into them.
TEST_F(OverlayDirectorTest, TheMenuHoldsWhatAppliesWhereItIsOpened) {
    const struct {
        int mode;
        bool match;
        std::vector<int> items;
    } cases[] = {
        {MODE_TWO_PLAYERS, false, {PAUSE_RESUME}},
        {MODE_VERSUS_CPU, false, {PAUSE_RESUME, PAUSE_CPU_LEVEL}},
        {MODE_VERSUS_CPU, true, {PAUSE_RESUME, PAUSE_RESTART, PAUSE_CPU_LEVEL, PAUSE_TITLE}},
        {MODE_CPU_WATCH, true, {PAUSE_RESUME, PAUSE_RESTART, PAUSE_CPU_LEVEL, PAUSE_TITLE}},
    };
    for (const auto& c : cases) {
        Make(c.mode, 2);
        if (c.match) {
            StartMatch();
        } else {
            // No tick has run on this frame yet, so on the title the menu must come right without
            // the director having followed it once.
            ASSERT_TRUE(m_frame->TitleActive());
        }
        m_frame->OnKeyDown(VK_ESCAPE);
        const OverlayPause pause = Model().pause;
        ASSERT_TRUE(pause.shown) << c.mode << " " << c.match;
        EXPECT_EQ(Items(pause), c.items) << c.mode << " " << c.match;
        EXPECT_EQ(pause.selected, 0);
        EXPECT_EQ(pause.cpuLevel, 2);
    }
}

// Two players have three items, so up from 0 wraps to 2 and down from 2 wraps to 0.
TEST_F(OverlayDirectorTest, ArrowsGoRoundTheItemsAndResumeRunsTheGameAgain) {
    Make(MODE_TWO_PLAYERS);
    StartMatch();
    m_frame->OnKeyDown(VK_ESCAPE);
    EXPECT_TRUE(Command(MENU_UP));
    EXPECT_EQ(Model().pause.selected, 2) << "from the first item up to the last";
    EXPECT_TRUE(Command(MENU_DOWN));
    EXPECT_EQ(Model().pause.selected, 0);
    EXPECT_TRUE(Command(MENU_LEFT)) << "taken, though it changes nothing here";
    EXPECT_EQ(Model().pause.selected, 0);
    const int frames = m_frame->Battle().m_frames;
    // The host's timer is off, so these ticks never reach the frame and the counter must not move.
    Tick(3);
    EXPECT_EQ(m_frame->Battle().m_frames, frames) << "paused";
    EXPECT_TRUE(Command(MENU_CHOOSE));
    EXPECT_TRUE(m_host.timerRunning);
    // The host's flag and the frame's own idea of the timer must agree after resuming; the window
    // goes by the first, the game by the second.
    EXPECT_TRUE(m_frame->TimerRunning());
    EXPECT_FALSE(Model().pause.shown);
    Tick(3);
    EXPECT_EQ(m_frame->Battle().m_frames, frames + 3);
    // The next pause's menu begins at its first item again.
    m_frame->OnKeyDown(VK_ESCAPE);
    // Moves the selection to 1, so that the 0 expected below can only come from ResetMenu.
    Command(MENU_DOWN);
    m_director.ResetMenu();
    EXPECT_EQ(Model().pause.selected, 0);
}

TEST_F(OverlayDirectorTest, RestartWritesTheMatchAndBeginsAnotherWithItsLabels) {
    Make(MODE_VERSUS_CPU, 3, true);
    StartMatch();
    // Runs well past the labels' time. Labels seen after the restart can then only belong to the
    // new match, and its small frame count cannot be mistaken for the old one's.
    Tick(COverlayDirector::LABEL_TICKS + 50);
    EXPECT_EQ(Model().labels[0].kind, LABEL_NONE) << "the round's labels have gone";
    const int framesBefore = m_frame->Battle().m_frames;
    ASSERT_GT(framesBefore, COverlayDirector::LABEL_TICKS);
    m_frame->OnKeyDown(VK_ESCAPE);
    Command(MENU_DOWN);
    ASSERT_EQ(Model().pause.items[Model().pause.selected], PAUSE_RESTART);
    EXPECT_TRUE(Command(MENU_CHOOSE));
    EXPECT_TRUE(m_host.timerRunning);
    // Checked before any further tick: the replay is written within the command itself.
    EXPECT_EQ(Replays(), 1u) << "the match being left is recorded";
    Tick(2);
    EXPECT_FALSE(m_frame->TitleActive()) << "no title between";
    // Two ticks have run since the restart, so a counter begun anew is at most 2, while the old
    // match stood above LABEL_TICKS.
    EXPECT_LE(m_frame->Battle().m_frames, 2) << "from its first frame";
    EXPECT_EQ(Model().labels[0].kind, LABEL_PLAYER1);
    EXPECT_EQ(Model().labels[1].kind, LABEL_CPU);
    EXPECT_EQ(Model().labels[1].cpuLevel, 3);
    Tick(50);
    // Closing the window in mid-match writes the running match as well, which makes the second
    // file.
    m_frame->OnClose();
    EXPECT_EQ(Replays(), 2u) << "the new match is recorded too";
}

TEST_F(OverlayDirectorTest, BackToTheTitleWritesTheMatch) {
    Make(MODE_VERSUS_CPU, 3, true);
    StartMatch();
    Tick(30);
    m_frame->OnKeyDown(VK_ESCAPE);
    // Up from the first item wraps to the last, which is the title.
    Command(MENU_UP);
    ASSERT_EQ(Model().pause.items[Model().pause.selected], PAUSE_TITLE);
    EXPECT_TRUE(Command(MENU_CHOOSE));
    EXPECT_TRUE(m_frame->TitleActive());
    EXPECT_TRUE(m_host.timerRunning);
    EXPECT_EQ(Replays(), 1u);
    Tick();
    EXPECT_TRUE(Model().Empty()) << "no labels on the title";
}

TEST_F(OverlayDirectorTest, TheStrengthStepsWithinItsRangeAndTheGameStaysPaused) {
    Make(MODE_VERSUS_CPU, CPU_LEVEL_MAX - 1);
    StartMatch();
    m_frame->OnKeyDown(VK_ESCAPE);
    Command(MENU_DOWN);
    Command(MENU_DOWN);
    ASSERT_EQ(Model().pause.items[Model().pause.selected], PAUSE_CPU_LEVEL);
    // Starting one below the maximum, right reaches it and a second right stays there. Choose also
    // steps upwards but wraps, so it goes from the maximum to the minimum; left stays at the
    // minimum, and the last choose goes one up. Only choose goes round, the arrows stop at the
    // ends.
    const struct {
        int command;
        int level;
    } steps[] = {{MENU_RIGHT, CPU_LEVEL_MAX},
                 {MENU_RIGHT, CPU_LEVEL_MAX},
                 {MENU_CHOOSE, CPU_LEVEL_MIN},
                 {MENU_LEFT, CPU_LEVEL_MIN},
                 {MENU_CHOOSE, CPU_LEVEL_MIN + 1}};
    for (const auto& step : steps) {
        EXPECT_TRUE(Command(step.command));
        // The kept setting and the level the CPU plays at are separate values, and one step has to
        // change both while the game is still paused.
        EXPECT_EQ(m_frame->Ext().m_cpuLevel, step.level) << step.command;
        EXPECT_EQ(m_frame->CpuLevelOf(1), step.level) << "the CPU plays at it at once";
        EXPECT_FALSE(m_host.timerRunning) << "still paused";
        EXPECT_TRUE(Model().pause.shown);
        EXPECT_EQ(Model().pause.items[Model().pause.selected], PAUSE_CPU_LEVEL);
        EXPECT_EQ(Model().pause.cpuLevel, step.level);
    }
    // Read while the frame is still open and paused, so the strength must have been saved by the
    // steps themselves and not on closing. The '=' in the search keeps the cpuLevel1 line from
    // matching.
    std::ifstream saved(m_folder.File("ZanbitEx.ini"));
    // The extra parentheses round the first iterator are needed: without them this would declare a
    // function instead of a string.
    const std::string text((std::istreambuf_iterator<char>(saved)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("cpuLevel=" + std::to_string(CPU_LEVEL_MIN + 1)), std::string::npos)
        << text;
}

TEST_F(OverlayDirectorTest, LabelsShowAtEachRoundsStartAndAllAlongWhenWatching) {
    Make(MODE_VERSUS_CPU, 4);
    EXPECT_TRUE(Model().Empty()) << "the title";
    StartMatch();
    EXPECT_EQ(Model().labels[0].kind, LABEL_PLAYER1);
    EXPECT_EQ(Model().labels[1].kind, LABEL_CPU);
    EXPECT_EQ(Model().labels[1].cpuLevel, 4);
    // StartMatch has already run two ticks of the match, so this ends at LABEL_TICKS - 1, just
    // inside the labels' time. The five ticks below end at LABEL_TICKS + 4, just outside it.
    Tick(COverlayDirector::LABEL_TICKS - 3);
    EXPECT_EQ(Model().labels[1].kind, LABEL_CPU) << "still within the round's first seconds";
    Tick(5);
    EXPECT_EQ(Model().labels[0].kind, LABEL_NONE);
    EXPECT_EQ(Model().labels[1].kind, LABEL_NONE);

    // The round ends (player 1 beaten, its result pictures nearly over): no labels until the
    // next round begins, then they show again.
    CBattle& battle = m_frame->Battle();
    // Setting the result and the picture frame by hand skips the fight and most of the pictures.
    // Three ticks from five before the last frame still show the result; five more go past the end
    // and into the next round.
    battle.m_roundResult = RESULT_PLAYER1_BEATEN;
    battle.m_endFrame = END_PICTURES_LAST_FRAME - 5;
    Tick(3);
    EXPECT_EQ(Model().labels[0].kind, LABEL_NONE) << "the result shows";
    Tick(5);
    ASSERT_EQ(battle.m_roundResult, RESULT_NONE);
    EXPECT_EQ(battle.m_ships[1].m_wins, 1);
    EXPECT_EQ(Model().labels[0].kind, LABEL_PLAYER1) << "the next round";

    // Watching, both are the CPU, and their labels stay.
    Make(MODE_CPU_WATCH, 2);
    // The old director has timed the labels of the frame just replaced. The battle reference above
    // belongs to that frame too and must not be used from here on.
    m_director = COverlayDirector();
    // No Space here: when watching, the match begins by itself from the title.
    Tick(3);
    ASSERT_FALSE(m_frame->TitleActive());
    Tick(COverlayDirector::LABEL_TICKS + 10);
    for (const OverlayLabel& label : Model().labels) {
        EXPECT_EQ(label.kind, LABEL_CPU);
        EXPECT_EQ(label.cpuLevel, 2);
    }
}

// The two settings go crosswise: cpuLevel is the strength of side 1 and cpuLevel1 that of side 0.
// With 4 and 1 in the file, label 0 must say 1 and label 1 must say 4.
TEST_F(OverlayDirectorTest, WatchingTwoStrengthsLabelsEachFieldWithItsOwn) {
    // Written here rather than through Make, which gives both sides the same strength.
    std::ofstream(m_folder.File("ZanbitEx.ini")) << "mode=2\ncpuLevel=4\ncpuLevel1=1\n";
    m_frame = std::make_unique<CMainFrame>(&m_host);
    m_frame->OnCreate(480, 320);
    m_frame->OnActivate(true);
    Tick(3);
    ASSERT_FALSE(m_frame->TitleActive());
    Tick(COverlayDirector::LABEL_TICKS + 10);
    EXPECT_EQ(Model().labels[0].kind, LABEL_CPU);
    EXPECT_EQ(Model().labels[0].cpuLevel, 1);
    EXPECT_EQ(Model().labels[1].kind, LABEL_CPU);
    EXPECT_EQ(Model().labels[1].cpuLevel, 4);
}

// A first frame records a match of a little over 200 frames and writes it on closing; a second one
// plays it. The counts below add up tick by tick: 10 at normal speed, 18 after two ticks at speed
// 4, still 18 while paused, 20 after eight ticks in slow motion.
TEST_F(OverlayDirectorTest, PlaybackBarFollowsThePlayedFramesTheSpeedAndThePause) {
    Make(MODE_TWO_PLAYERS, 3, true);
    StartMatch();
    Tick(200);
    m_frame->OnClose();
    // The file's name is not known beforehand, so it is looked up in the folder; exactly one may
    // be there.
    std::vector<std::string> names;
    host::ListFiles(m_folder.File("replays"), ".zrp", &names);
    ASSERT_EQ(names.size(), 1u);

    Make(MODE_TWO_PLAYERS);
    // A fresh director, since the old one has followed the recorded match.
    m_director = COverlayDirector();
    ASSERT_TRUE(m_frame->OnPlayReplay("replays/" + names[0]));
    Tick(10);
    OverlayPlayback bar = Model().playback;
    ASSERT_TRUE(bar.shown);
    EXPECT_EQ(bar.played, 10u);
    EXPECT_EQ(bar.length, static_cast<std::uint32_t>(m_frame->Playback().Length()));
    EXPECT_GE(bar.length, 200u);
    EXPECT_EQ(bar.speed, 1);
    EXPECT_FALSE(bar.paused);
    EXPECT_EQ(Model().labels[0].kind, LABEL_NONE) << "no labels over a replay";

    // Two presses take the speed from 1 to 4, so each of the two ticks below plays four frames.
    m_frame->OnKeyDown(VK_KEY_F);
    m_frame->OnKeyDown(VK_KEY_F);
    Tick(2);
    bar = Model().playback;
    EXPECT_EQ(bar.played, 10u + 2 * 4);
    EXPECT_EQ(bar.speed, 4);
    EXPECT_EQ(bar.slow, 1);
    m_frame->OnKeyDown(VK_SPACE);
    Tick(2);
    bar = Model().playback;
    EXPECT_TRUE(bar.paused);
    EXPECT_EQ(bar.played, 10u + 2 * 4);
    EXPECT_EQ(bar.speed, 4) << "the speed it is to play at";
    EXPECT_FALSE(Model().pause.shown) << "a playback's pause is its own, with no menu";
    m_frame->OnKeyDown(VK_SPACE);
    // Slow motion: down to a frame every 4 ticks.
    for (int key = 0; key < 4; ++key) {
        m_frame->OnKeyDown(VK_KEY_S);
    }
    // A frame every 4 ticks makes 8 ticks play 2. Speed and slow are separate numbers: in slow
    // motion speed is back at 1 and slow holds the ticks per frame, while at normal speed or
    // faster slow is 1.
    Tick(8);
    bar = Model().playback;
    EXPECT_EQ(bar.played, 10u + 2 * 4 + 2);
    EXPECT_EQ(bar.speed, 1);
    EXPECT_EQ(bar.slow, 4);
    // Escape ends a playback instead of opening the pause menu.
    m_frame->OnKeyDown(VK_ESCAPE);
    Tick();
    EXPECT_FALSE(Model().playback.shown);
}

// The director compares each reading with the one before it, so the steps form one sequence and
// their order matters.
TEST(OverlayJoystickTest, ADirectionOrButtonCountsWhenItIsPushedNotWhileHeld) {
    COverlayDirector director;
    // Makes a reading with at most one button down; -1 stands for none. A negative y is up, a
    // negative x is left.
    const auto reading = [](int x, int y, int button) {
        host::JoystickReading r;
        r.x = x;
        r.y = y;
        if (button >= 0) {
            r.buttons[button] = true;
        }
        return r;
    };
    // A push counts once: -600 gives up, and pushing on to -900 gives nothing. Going straight from
    // down to left and on to right counts each time, without passing the centre. Stick and button
    // are told apart, so button 2 chooses while the stick is still held right, and stays silent
    // while it is held on.
    const struct {
        host::JoystickReading reading;
        int command;
    } steps[] = {
        {reading(0, 0, -1), MENU_NONE},    {reading(0, -600, -1), MENU_UP},
        {reading(0, -900, -1), MENU_NONE}, {reading(0, 0, -1), MENU_NONE},
        {reading(0, 500, -1), MENU_DOWN},  {reading(-300, 0, -1), MENU_LEFT},
        {reading(700, 0, -1), MENU_RIGHT}, {reading(700, 0, 2), MENU_CHOOSE},
        {reading(0, 0, 2), MENU_NONE},     {reading(0, 0, -1), MENU_NONE},
        {reading(0, 0, 0), MENU_CHOOSE},
    };
    int n = 0;
    for (const auto& step : steps) {
        EXPECT_EQ(director.JoystickCommand(step.reading), step.command) << "step " << n;
        ++n;
    }
    // The menu opens while the stick is held down (steering the ship): that is no command,
    // nor is holding it on; let go and pushed again, it is.
    director.ResetMenu();
    EXPECT_EQ(director.JoystickCommand(reading(0, 800, -1)), MENU_NONE);
    EXPECT_EQ(director.JoystickCommand(reading(0, 800, -1)), MENU_NONE);
    EXPECT_EQ(director.JoystickCommand(reading(0, 0, -1)), MENU_NONE);
    EXPECT_EQ(director.JoystickCommand(reading(0, 800, -1)), MENU_DOWN);
    // Without this reset the button below would count as newly pressed and choose. After a reset
    // the first reading only tells what is already held, for buttons as for the stick.
    director.ResetMenu();
    EXPECT_EQ(director.JoystickCommand(reading(0, 0, 1)), MENU_NONE) << "a button held";
    EXPECT_EQ(director.JoystickCommand(reading(0, 0, -1)), MENU_NONE);
    EXPECT_EQ(director.JoystickCommand(reading(0, 0, 1)), MENU_CHOOSE);
}

// What the net mark says for a net state, in the game's words and in others given to it.
struct NetMarkCase {
    const char* what;
    OverlayNet net;
    std::vector<std::string> lines;
};

// Fills in the state of a connection that is shown. A round trip or delay of -1 means that it is
// not known yet, which is not the same as 0.
OverlayNet NetState(int roundTripMs, int delay, std::uint64_t rollbacks, bool waiting,
                    int silentSeconds, int route = NET_ROUTE_DIRECT) {
    OverlayNet net;
    net.shown = true;
    net.roundTripMs = roundTripMs;
    net.delay = delay;
    net.rollbacks = rollbacks;
    net.waiting = waiting;
    net.silentSeconds = silentSeconds;
    net.route = route;
    return net;
}

TEST(NetMarkTextTest, SaysTheRoundTripTheDelayTheRollbacksAndAStall) {
    // The rules behind the lines: -1 is written as "--" but 0 as a number; the third line is there
    // only while waiting; its seconds are added only when above 0. The last count is 2^32 + 5,
    // which would read 5 if it were cut to 32 bits anywhere on the way.
    const NetMarkCase cases[] = {
        {"before anyone joined",
         NetState(-1, -1, 0, true, 0),
         {"直接 RTT --", "遅延 -- ﾛｰﾙﾊﾞｯｸ 0", "待機中"}},
        {"playing", NetState(42, 3, 17, false, 0), {"直接 RTT 42ms", "遅延 3 ﾛｰﾙﾊﾞｯｸ 17"}},
        {"no delay, a round trip under a millisecond",
         NetState(0, 0, 0, false, 0),
         {"直接 RTT 0ms", "遅延 0 ﾛｰﾙﾊﾞｯｸ 0"}},
        {"a stall just begun",
         NetState(120, 6, 5, true, 0),
         {"直接 RTT 120ms", "遅延 6 ﾛｰﾙﾊﾞｯｸ 5", "待機中"}},
        {"quiet for seconds",
         NetState(120, 6, 5, true, 14),
         {"直接 RTT 120ms", "遅延 6 ﾛｰﾙﾊﾞｯｸ 5", "待機中 14s"}},
        {"seconds of silence are not told once it is not waiting",
         NetState(80, 4, 9, false, 3),
         {"直接 RTT 80ms", "遅延 4 ﾛｰﾙﾊﾞｯｸ 9"}},
        {"through a relay, the largest delay, a long match's rollbacks",
         NetState(999, 16, 4294967301ull, false, 0, NET_ROUTE_RELAY),
         {"中継 RTT 999ms", "遅延 16 ﾛｰﾙﾊﾞｯｸ 4294967301"}},
    };
    for (const NetMarkCase& c : cases) {
        char lines[CNetMarkText::LINES][CNetMarkText::LINE_BYTES];
        const int count = CNetMarkText::Compose(c.net, NetMarkWords(), lines);
        // Only the lines that Compose says it wrote are compared, so a waiting line too many or
        // too few fails as well.
        EXPECT_EQ(std::vector<std::string>(lines, lines + count), c.lines) << c.what;
    }
    // The window's language: its words, the numbers as they are.
    NetMarkWords english;
    english.direct = "Direct";
    english.relay = "Relay";
    english.delay = "Delay";
    english.rollbacks = "Rollbacks";
    english.waiting = "Waiting";
    char lines[CNetMarkText::LINES][CNetMarkText::LINE_BYTES];
    // An ASSERT, because the lines read below are not initialised unless Compose has filled all
    // three.
    ASSERT_EQ(CNetMarkText::Compose(NetState(35, 2, 7, true, 3, NET_ROUTE_RELAY), english, lines),
              3);
    EXPECT_STREQ(lines[0], "Relay RTT 35ms");
    EXPECT_STREQ(lines[1], "Delay 2 Rollbacks 7");
    EXPECT_STREQ(lines[2], "Waiting 3s");
}

// Two frames of this process play a net match over the loopback address.
class OverlayNetTest : public OverlayDirectorTest {
protected:
    // Taken from the process id so that test processes running side by side rarely meet on a port.
    // The result is odd and lies between 20001 and 37999; process 12345, for example, gives 3345 *
    // 2 + 20001 = 26691.
    static int OwnPort() { return 20000 + static_cast<int>(::getpid() % 9000) * 2 + 1; }
    // Ticks both frames (the other one only with otherTicks) every few ms until done.
    bool TickUntil(const std::function<bool()>& done, int ms, bool otherTicks = true) {
        // Waits in real time, since the two frames talk over real sockets. The condition is
        // checked before the deadline and before the first tick, so one that already holds returns
        // true at once; false means that the time ran out. Both frames run on this one thread, and
        // they are ticked directly, whatever their hosts' timers say.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            m_frame->OnTimer();
            m_director.Follow(*m_frame);
            if (otherTicks) {
                m_other->OnTimer();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Declared before m_other so that it outlives the frame that points to it.
    OverlayHost m_otherHost;
    std::unique_ptr<CMainFrame> m_other;
};

TEST_F(OverlayNetTest, RoundTripOnceOnAndWaitingUntilTheOtherSideIsThereOrWhileItIsQuiet) {
    Make(MODE_TWO_PLAYERS);
    m_other = std::make_unique<CMainFrame>(&m_otherHost);
    m_other->OnCreate(480, 320);
    const int port = OwnPort();
    ASSERT_TRUE(m_frame->OnNetHost(port));
    // Hosting begins without a tick, so the director is shown the frame by hand before the model
    // is asked for.
    m_director.Follow(*m_frame);
    OverlayNet net = Model().net;
    EXPECT_TRUE(net.shown);
    EXPECT_TRUE(net.waiting) << "nobody there yet";
    EXPECT_EQ(net.roundTripMs, -1);
    EXPECT_EQ(net.route, NET_ROUTE_DIRECT);
    EXPECT_FALSE(Model().pause.shown);

    ASSERT_TRUE(m_other->OnNetJoin("127.0.0.1", port));
    ASSERT_TRUE(TickUntil([&] { return m_frame->NetPlaying() && m_other->NetPlaying(); }, 10000));
    // One side's Space is enough to start the match for both.
    m_frame->OnKeyDown(VK_SPACE);
    ASSERT_TRUE(TickUntil([&] { return m_frame->NetConfirmedFrame() > 100; }, 15000));
    net = Model().net;
    EXPECT_FALSE(net.waiting);
    EXPECT_GE(net.roundTripMs, 0);
    // No tick runs between taking the model and these comparisons, so the session's figures cannot
    // have moved on in the meantime.
    EXPECT_EQ(net.delay, m_frame->Net()->Session().Delay()) << "the delay both sides agreed";
    EXPECT_EQ(net.delay, m_other->Net()->Session().Delay());
    EXPECT_EQ(net.rollbacks, m_frame->Net()->Session().Stats().rollbacks);
    EXPECT_EQ(net.silentSeconds, 0);

    // The other side stops ticking: this side's confirmed frames stop, and it waits.
    const std::uint32_t confirmed = m_frame->NetConfirmedFrame();
    ASSERT_TRUE(TickUntil([&] { return Model().net.waiting; }, 5000, false));
    // The frame may confirm what had already arrived from the other side, but no more than a few
    // frames; after that it has nothing to confirm.
    EXPECT_LE(m_frame->NetConfirmedFrame(), confirmed + 10);
    ASSERT_TRUE(TickUntil([&] { return Model().net.silentSeconds >= 1; }, 5000, false))
        << "the seconds of silence are told while it waits";
    EXPECT_TRUE(Model().net.waiting);
    // The other frame is ticked again, and the wait must end by itself, without a new connection.
    ASSERT_TRUE(TickUntil([&] { return !Model().net.waiting; }, 5000));
    m_frame->CancelNet();
    m_director.Follow(*m_frame);
    EXPECT_FALSE(Model().net.shown);
    m_other->CancelNet();
}

// The joiner's clock, moved by the test.
std::int64_t g_joinerMs = 0;
// Handed over as the match's clock, so that time stands still until the test moves it. The whole
// timeout is gone through without waiting for it.
std::int64_t JoinerClock() {
    return g_joinerMs;
}

TEST_F(OverlayNetTest, AJoinerWaitsForTheHostAsLongAsItsHelloIsRetried) {
    // A host that never answers: its frame is never ticked, so its side of the connection
    // stays silent. The joiner's hello goes out again until the start's timeout, and the
    // joiner waits as long, showing that it waits.
    Make(MODE_TWO_PLAYERS);
    m_other = std::make_unique<CMainFrame>(&m_otherHost);
    m_other->OnCreate(480, 320);
    // Another port than the test above uses, as both may run in the same process.
    const int port = OwnPort() + 2;
    ASSERT_TRUE(m_other->OnNetHost(port));
    NetMatchOptions options;
    options.clockMs = JoinerClock;
    // Set back before joining, because the joiner's wait is measured on this clock.
    g_joinerMs = 0;
    ASSERT_TRUE(m_frame->JoinNet("127.0.0.1", port, options));
    // The last two moments tried lie 100 ms before the timeout and, after the loop, 100 ms past
    // it, so giving up is pinned to a span of 200 ms. The times only rise, as a clock's would.
    const std::int64_t times[] = {0, 100, 5000, NET_START_TIMEOUT_MS - 3000,
                                  NET_START_TIMEOUT_MS - 100};
    for (const std::int64_t ms : times) {
        g_joinerMs = ms;
        // A few ticks at each moment let the joiner see the new time and act on it.
        Tick(3);
        ASSERT_TRUE(m_frame->NetActive()) << "gave up after " << ms << " ms";
        EXPECT_TRUE(Model().net.waiting);
    }
    g_joinerMs = NET_START_TIMEOUT_MS + 100;
    Tick(3);
    EXPECT_FALSE(m_frame->NetActive()) << "gave up once the start's timeout had passed";
    std::string message;
    ASSERT_TRUE(m_frame->TakeNetMessage(&message));
    EXPECT_NE(message.find("ﾎｽﾄに接続できませんでした"), std::string::npos) << message;
    // The message names the timeout in whole seconds, worked out from the constant so that the
    // text cannot drift from it.
    EXPECT_NE(message.find(std::to_string(NET_START_TIMEOUT_MS / 1000)), std::string::npos)
        << message;
    m_other->CancelNet();
}

} // namespace
