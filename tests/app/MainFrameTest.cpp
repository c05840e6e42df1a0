/*
 * Drives a CMainFrame through its window events with a scripted host in place of a real window,
 * and checks what comes out. A test writes its settings files into a scratch folder first, because
 * the frame reads them while it is being constructed; then it builds the frame and calls the
 * handlers by hand. Nothing ticks by itself: time passes when a test calls OnTimer or Tick.
 * Results are read from three places: the host's event list, the frame's own state and pixels, and
 * the files on disk. The last part paints through CScreenPresenter into plain pixel buffers and
 * compares them.
 */
#include "app/CGameState.h"
#include "app/CMainFrame.h"
#include "app/CScreenPresenter.h"
#include "host/audio/AudioSystem.h"

#include "host/input/KeyboardState.h"
#include "host/resources/ResourceTable.h"
#include "lobby/RoomCode.h"
#include "support/ExitHook.h"
#include "support/RecordingMessageBox.h"
#include "support/ScopedDisplay.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The frame back in its title flags, whatever ran: the saved game state puts the frame's
// flags back as saved, here with the title's set.
void ForceTitle(CMainFrame& frame) {
    CGameState state;
    // Save fills the state with the frame's current values first, so Restore changes nothing but
    // the title flag set in between.
    state.Save(frame);
    state.titleActive = 1;
    state.Restore(frame);
}

// A window that records what the frame asks of it and answers its dialogs from the test.
class RecordingHost : public IWindowHost {
public:
    // The timer calls are only noted down. timerRunning shows what the window's timer would be
    // doing, which can differ from the frame's own TimerRunning() flag; the Escape tests rest on
    // that difference.
    void StartFrameTimer() override {
        events.push_back("start");
        timerRunning = true;
    }
    void StopFrameTimer() override {
        events.push_back("stop");
        timerRunning = false;
    }
    // Paints at once, inside the call, so after OnTimer the pixels can be checked without a
    // message loop. While the first frame is being constructed the pointer is still null and the
    // request is only recorded.
    void RepaintNow() override {
        events.push_back("repaint");
        if (frame) {
            frame->OnPaint();
        }
    }
    void UpdateWindowNow() override { events.push_back("update"); }
    int ScreenBitsPerPixel() override { return bitsPerPixel; }
    // Returning true means the player chose to quit. The tick is handed back in either case, since
    // a ticked box is saved even when the game then ends.
    bool ShowColourWarning(bool* dontShowAgain) override {
        events.push_back("warning");
        *dontShowAgain = warningTicked;
        return warningQuit;
    }
    // The values passed in are kept before they are overwritten, so a test can check what the
    // dialog would have shown. The answers are written even when dialogOk is false; a cancelled
    // dialog thus proves that the frame ignores them.
    bool ShowSoundDialog(bool* effectsOn, bool* musicOn) override {
        events.push_back("sound");
        shownEffects = *effectsOn;
        shownMusic = *musicOn;
        *effectsOn = answerEffects;
        *musicOn = answerMusic;
        return dialogOk;
    }
    // The player number is recorded as the frame passes it, counted from 1: ID_INPUT_PLAYER2
    // leaves "keys 2" in the list.
    bool ShowKeyDialog(int player, KeyBindings* bindings, bool joystickAvailable) override {
        events.push_back("keys " + std::to_string(player));
        shownKeys = *bindings;
        shownJoystick = joystickAvailable;
        *bindings = answerKeys;
        return dialogOk;
    }
    void ShowAbout() override { events.push_back("about"); }
    void OpenHelp() override { events.push_back("help"); }
    bool ShowVolumeDialog(int* effectsVolume, int* musicVolume) override {
        events.push_back("volume");
        *effectsVolume = answerEffectsVolume;
        *musicVolume = answerMusicVolume;
        return dialogOk;
    }
    int answerEffectsVolume = 100;
    int answerMusicVolume = 100;

    // An empty list gives an empty string, because back() on an empty vector is undefined; the
    // comparison in the test then simply fails.
    std::string Last() const { return events.empty() ? "" : events.back(); }

    // Not owned. Make sets it once the constructor has returned.
    CMainFrame* frame = nullptr;
    std::vector<std::string> events;
    bool timerRunning = false;
    // With 8 bits the colour warning is not asked, so tests that are not about it get through
    // construction without a dialog.
    int bitsPerPixel = 8;
    bool warningTicked = false;
    bool warningQuit = false;
    bool dialogOk = true;
    bool answerEffects = true;
    bool answerMusic = true;
    bool shownEffects = false;
    bool shownMusic = false;
    KeyBindings answerKeys;
    KeyBindings shownKeys;
    bool shownJoystick = false;
};

// Reads in binary, so line ends are compared byte for byte. A file that does not exist gives an
// empty string, the same as an empty file.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One decimal number on each line, the last one ended by a newline too: {1, 7} becomes "1\n7\n".
// The tests compare whole files against this text, so it has to match the frame's own output
// exactly.
std::string SettingsText(const std::vector<int>& values) {
    std::string text;
    for (int v : values) {
        text += std::to_string(v) + "\n";
    }
    return text;
}

// The defaults with a few lines changed: (line number, value).
std::vector<int> Settings(std::initializer_list<std::pair<int, int>> changes = {}) {
    std::vector<int> values(DEFAULT_SETTINGS, DEFAULT_SETTINGS + SETTINGS_COUNT);
    for (const auto& [line, value] : changes) {
        // Lines count from 1 and the vector from 0, so {21, 3} sets values[20]. The line number is
        // not checked; it has to lie between 1 and SETTINGS_COUNT.
        values[static_cast<std::size_t>(line - 1)] = value;
    }
    return values;
}

// Gives each test a fresh folder, host and exit hook. The order of the members matters: they are
// destroyed from last to first, so the frame goes while the host it points to and the folder it
// writes to still exist.
class MainFrameTest : public testing::Test {
protected:
    // The enemy data has to be in the folder before a frame is built, so it is copied here and not
    // in the tests. copy_file throws when it cannot copy, which fails the test at once.
    void SetUp() override {
        RegisterEmbeddedResources();
        std::filesystem::copy_file(ZANBIT_GENERATED_ENEMY_DATA, m_folder.File("Enemy.dat"));
    }

    // Has to run before Make, because the frame reads the settings in its constructor. The stream
    // is a temporary, so the file is flushed and closed by the end of the statement.
    void WriteSettings(const std::vector<int>& values) {
        std::ofstream(m_folder.File("Zanbit.ini"), std::ios::binary) << SettingsText(values);
    }
    std::string SettingsOnDisk() const { return ReadText(m_folder.File("Zanbit.ini")); }

    // A second call would construct the new frame before the old one is destroyed. Tests that play
    // a restart therefore reset m_frame first.
    CMainFrame& Make() {
        m_frame = std::make_unique<CMainFrame>(&m_host);
        m_host.frame = m_frame.get();
        return *m_frame;
    }
    CMainFrame& MakeCreated() {
        CMainFrame& frame = Make();
        frame.OnCreate(480, 320);
        // Drops the "start" that OnCreate records, so a test sees only what its own calls cause.
        // timerRunning stays true.
        m_host.events.clear();
        return frame;
    }

    ScopedDisplay m_display;
    ScopedExitHook m_exitHook;
    ScratchFolder m_folder{true};
    RecordingHost m_host;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(MainFrameTest, ReadsEveryLineIntoItsField) {
    WriteSettings({1, 7, 2, 1, 10, 11, 12, 13, 14, 15, 16, 1, 20, 21, 22, 23, 24, 25, 26, 0, 3, 0});
    CMainFrame& frame = Make();
    EXPECT_EQ(frame.Setting(SETTING_SCREEN_MODE), 1);
    EXPECT_EQ(frame.Setting(SETTING_UNUSED), 7);
    EXPECT_EQ(frame.Setting(SETTING_SOUND), 2);
    EXPECT_EQ(frame.Setting(SETTING_MUSIC), 1);
    // The file's order is up, left, right, down; the record's is up, down, left, right.
    const KeyBindings& p1 = frame.Battle().m_keys[0];
    EXPECT_EQ(p1.m_keyUp, 10);
    EXPECT_EQ(p1.m_keyLeft, 11);
    EXPECT_EQ(p1.m_keyRight, 12);
    EXPECT_EQ(p1.m_keyDown, 13);
    EXPECT_EQ(p1.m_keyActivate, 14);
    EXPECT_EQ(p1.m_keyAttack, 15);
    EXPECT_EQ(p1.m_keyDefend, 16);
    EXPECT_EQ(p1.m_useJoystick, 1);
    const KeyBindings& p2 = frame.Battle().m_keys[1];
    EXPECT_EQ(p2.m_keyUp, 20);
    EXPECT_EQ(p2.m_keyDown, 23);
    EXPECT_EQ(p2.m_keyDefend, 26);
    EXPECT_EQ(p2.m_useJoystick, 0);
    EXPECT_EQ(frame.GameLevel(), 3);
    EXPECT_EQ(frame.Setting(SETTING_HIDE_WARNING), 0);
    // Screen mode 1 gives a window 480 wide, while the default settings give a right edge of 960.
    EXPECT_EQ(frame.WindowRect().right - frame.WindowRect().left, 480);
}

TEST_F(MainFrameTest, KeyCodesOutsideTheKeyStateAreUnassigned) {
    WriteSettings(Settings({{5, 256}, {6, -1}, {7, 255}, {13, 100000}}));
    CMainFrame& frame = Make();
    EXPECT_EQ(frame.Battle().m_keys[0].m_keyUp, 0);
    EXPECT_EQ(frame.Battle().m_keys[0].m_keyLeft, 0);
    EXPECT_EQ(frame.Battle().m_keys[0].m_keyRight, 255);
    EXPECT_EQ(frame.Battle().m_keys[1].m_keyUp, 0);
}

TEST_F(MainFrameTest, MissingFileMeansTheDefaultsAndWritesNothing) {
    CMainFrame& frame = Make();
    EXPECT_EQ(frame.Setting(SETTING_SOUND), 1);
    EXPECT_EQ(frame.Battle().m_keys[0].m_keyUp, 17);
    EXPECT_EQ(frame.Battle().m_keys[1].m_keyDown, 208);
    EXPECT_EQ(frame.GameLevel(), 2);
    EXPECT_EQ(frame.Setting(SETTING_HIDE_WARNING), 1);
    EXPECT_EQ(frame.WindowRect().right, 960);
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("Zanbit.ini")));
}

struct WarningCase {
    const char* name;
    int bits;
    int hide;
    bool ticked;
    bool quit;
    bool shown;
    int exitStatus; // -1: construction goes on
    bool saved;
};

class ColourWarningTest : public MainFrameTest, public testing::WithParamInterface<WarningCase> {};

TEST_P(ColourWarningTest, ShowsSavesAndQuitsAsAnswered) {
    const WarningCase& c = GetParam();
    const std::vector<int> before = Settings({{22, c.hide}});
    WriteSettings(before);
    m_host.bitsPerPixel = c.bits;
    m_host.warningTicked = c.ticked;
    m_host.warningQuit = c.quit;
    // The frame is built inside the hook because quitting ends the program from within the
    // constructor. ExitStatusOf turns that into a number the test can compare, and -1 stands for a
    // constructor that returned.
    EXPECT_EQ(ExitStatusOf([&] { Make(); }), c.exitStatus);
    // The warning has to be the first thing the host is asked for. The check for an empty list
    // comes first, since the cases that never ask may record nothing.
    const bool shown = !m_host.events.empty() && m_host.events[0] == "warning";
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(SettingsOnDisk(), SettingsText(c.saved ? Settings({{22, 1}}) : before));
}

// In the two cases that must not ask, the answers are set to tick and quit. If the dialog were
// shown after all, the exit status would give it away, not only the event list.
INSTANTIATE_TEST_SUITE_P(
    Answers, ColourWarningTest,
    testing::Values(WarningCase{"EightBitsNeverAsks", 8, 0, true, true, false, -1, false},
                    WarningCase{"SilencedNeverAsks", 32, 1, true, true, false, -1, false},
                    WarningCase{"ContinueKeepsAsking", 32, 0, false, false, true, -1, false},
                    WarningCase{"ContinueTicked", 24, 0, true, false, true, -1, true},
                    WarningCase{"QuitEndsWithZero", 32, 0, false, true, true, 0, false},
                    WarningCase{"QuitTickedStillSaves", 16, 0, true, true, true, 0, true}),
    [](const testing::TestParamInfo<WarningCase>& p) { return p.param.name; });

// A save cut short leaves its temporary file beside the settings; the next start removes the
// game's own and nothing else (a link, a folder, another name is the player's).
TEST_F(MainFrameTest, StartRemovesTheTemporaryFilesOfCutSaves) {
    WriteSettings(Settings({}));
    namespace fs = std::filesystem;
    // kind says what to put in the folder before the start and, if the entry is to stay, what must
    // still be there afterwards.
    struct Leftover {
        const char* name;
        fs::file_type kind;
        bool removed;
    };
    // The last name differs from the first only in the case of its first letter, so the table
    // needs a file system that tells the two apart.
    const Leftover leftovers[] = {
        {"Zanbit.ini.tmp", fs::file_type::regular, true},
        {"ZanbitEx.ini.tmp", fs::file_type::regular, true},
        {"Enemy.dat.tmp", fs::file_type::regular, false},
        {"Zanbit.tmp", fs::file_type::regular, false},
        {"zanbit.ini.tmp", fs::file_type::regular, false},
    };
    // Then the game's names, but no plain files.
    const Leftover strangers[] = {
        {"Zanbit.ini.tmp", fs::file_type::symlink, false},
        {"ZanbitEx.ini.tmp", fs::file_type::directory, false},
    };
    // The link in the second table points at this file. Its text is checked at the end, which
    // shows that neither the start nor the clearing up wrote through the link.
    std::ofstream(m_folder.File("kept.txt")) << "a player's file";
    // Puts the table's entries in place, starts the game once, and checks each entry. It then
    // clears the names, because both tables use "Zanbit.ini.tmp" and "ZanbitEx.ini.tmp".
    auto startWith = [this](const Leftover* table, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::string path = m_folder.File(table[i].name);
            if (table[i].kind == fs::file_type::symlink) {
                // The target is relative, so it is looked up from the folder the link lies in.
                fs::create_symlink("kept.txt", path);
            } else if (table[i].kind == fs::file_type::directory) {
                fs::create_directory(path);
            } else {
                std::ofstream(path) << "1\n2\n";
            }
        }
        // The old frame has to be gone before the next is constructed; the removal under test
        // happens in that constructor.
        m_frame.reset();
        Make();
        for (std::size_t i = 0; i < count; ++i) {
            std::error_code error;
            const std::string path = m_folder.File(table[i].name);
            // symlink_status looks at the link itself. Plain status would follow it to kept.txt
            // and report a regular file. With the error code an absent name gives not_found and
            // does not throw.
            EXPECT_EQ(fs::symlink_status(path, error).type(),
                      table[i].removed ? fs::file_type::not_found : table[i].kind)
                << table[i].name;
            // Removes a link and not its target. For a name that the start already removed this
            // does nothing.
            fs::remove(path, error);
        }
    };
    startWith(leftovers, std::size(leftovers));
    startWith(strangers, std::size(strangers));
    EXPECT_EQ(ReadText(m_folder.File("kept.txt")), "a player's file");
    EXPECT_EQ(SettingsOnDisk(), SettingsText(Settings({}))) << "the settings stay as they were";
}

TEST_F(MainFrameTest, CreateStartsTheTimerAndClearsThePlayfields) {
    CMainFrame& frame = Make();
    frame.OnCreate(480, 320);
    // The whole list is compared, so creating the window starts the timer exactly once and asks
    // for no repaint.
    EXPECT_EQ(m_host.events, std::vector<std::string>{"start"});
    ASSERT_NE(frame.Display().Surface(), nullptr);
    EXPECT_EQ(frame.Display().Width(), 480);
    EXPECT_EQ(frame.Playfield(1).Width(), PLAYFIELD_WIDTH);
    EXPECT_EQ(frame.Playfield(1).Height(), PLAYFIELD_HEIGHT);
    // The client area is split down the middle: 480 wide gives a left half from 0 to 240 and a
    // right half that begins at 240.
    EXPECT_EQ(frame.LeftRect().right, 240);
    EXPECT_EQ(frame.RightRect().left, 240);
}

struct TimerCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they need
    // comes through the frame.
    void (*event)(CMainFrame&);
    const char* timer; // what the event does to the timer: "start", "stop" or "" (nothing)
};

class TimerRuleTest : public MainFrameTest, public testing::WithParamInterface<TimerCase> {};

TEST_P(TimerRuleTest, SwitchesTheFrameTimer) {
    CMainFrame& frame = MakeCreated();
    // Every dialog with an OK is answered with Cancel, so the events are checked for what they do
    // to the timer and change no settings.
    m_host.dialogOk = false;
    GetParam().event(frame);
    std::string timer;
    // Only timer calls count, and the last one wins. Other entries such as "about" are passed
    // over, and an event that leaves the timer alone ends with the empty string.
    for (const std::string& e : m_host.events) {
        if (e == "start" || e == "stop") {
            timer = e;
        }
    }
    EXPECT_EQ(timer, GetParam().timer);
    EXPECT_EQ(frame.TimerRunning(), 1) << "only Escape changes the pause flag";
}

// The sound dialog and the help make no timer call of their own. The "Activated" case shows what
// brings the timer back when the window becomes active again.
INSTANTIATE_TEST_SUITE_P(
    Events, TimerRuleTest,
    testing::Values(
        TimerCase{"MenuOpens", [](CMainFrame& f) { f.OnInitMenu(); }, "stop"},
        TimerCase{"Deactivated", [](CMainFrame& f) { f.OnActivate(false); }, "stop"},
        TimerCase{"Activated", [](CMainFrame& f) { f.OnActivate(true); }, "start"},
        TimerCase{"Clicked", [](CMainFrame& f) { f.OnLButtonDown(); }, "start"},
        TimerCase{"About", [](CMainFrame& f) { f.OnAbout(); }, "start"},
        TimerCase{"Level", [](CMainFrame& f) { f.OnGameLevel(ID_GAME_LEVEL_EASY); }, "start"},
        TimerCase{"InputCancelled", [](CMainFrame& f) { f.OnInputSettings(ID_INPUT_PLAYER2); },
                  "start"},
        TimerCase{"SoundLeavesItToActivation", [](CMainFrame& f) { f.OnSoundSettings(); }, ""},
        TimerCase{"HelpLeavesItToActivation", [](CMainFrame& f) { f.OnHelpContents(); }, ""},
        TimerCase{"SpaceLeavesIt", [](CMainFrame& f) { f.OnKeyDown(VK_SPACE); }, ""},
        TimerCase{"OtherKeysLeaveIt", [](CMainFrame& f) { f.OnKeyDown('A'); }, ""}),
    [](const testing::TestParamInfo<TimerCase>& p) { return p.param.name; });

TEST_F(MainFrameTest, EscapeTogglesThePause) {
    CMainFrame& frame = MakeCreated();
    // Unlike a menu or a lost activation, Escape changes the timer and the flag together, so from
    // a normal start they stay in step.
    frame.OnKeyDown(VK_ESCAPE);
    EXPECT_EQ(m_host.Last(), "stop");
    EXPECT_EQ(frame.TimerRunning(), 0);
    frame.OnKeyDown(VK_ESCAPE);
    EXPECT_EQ(m_host.Last(), "start");
    EXPECT_EQ(frame.TimerRunning(), 1);
}

TEST_F(MainFrameTest, AfterAMenuPausedTheGameEscapeTakesTwoPresses) {
    CMainFrame& frame = MakeCreated();
    // Stops the window's timer but leaves the frame's flag at 1. From here the two disagree, and
    // Escape goes by the flag and not by the timer.
    frame.OnInitMenu();
    ASSERT_FALSE(m_host.timerRunning);
    frame.OnKeyDown(VK_ESCAPE); // the flag still says running: this press only clears it
    EXPECT_FALSE(m_host.timerRunning);
    EXPECT_EQ(frame.TimerRunning(), 0);
    frame.OnKeyDown(VK_ESCAPE);
    EXPECT_TRUE(m_host.timerRunning);
}

TEST_F(MainFrameTest, PausedByEscapeAClickResumesButTheFlagStaysCleared) {
    CMainFrame& frame = MakeCreated();
    frame.OnKeyDown(VK_ESCAPE);
    // The opposite mismatch: the click starts the timer, but the flag still says paused from the
    // Escape before it.
    frame.OnLButtonDown();
    EXPECT_TRUE(m_host.timerRunning);
    EXPECT_EQ(frame.TimerRunning(), 0);
    frame.OnKeyDown(VK_ESCAPE); // starts the running timer again, sets the flag
    EXPECT_TRUE(m_host.timerRunning);
    EXPECT_EQ(frame.TimerRunning(), 1);
}

TEST_F(MainFrameTest, BeforeTheFirstTickThePlayfieldsAreShownThenTheTitle) {
    CMainFrame& frame = MakeCreated();
    // Different values in the first pixel of each playfield show which one lands where: playfield
    // 0 at x 0 and playfield 1 at x 240 of the 480 wide picture.
    frame.Playfield(0).m_surface.Row(0)[0] = 7;
    frame.Playfield(1).m_surface.Row(0)[0] = 9;
    frame.OnPaint();
    const host::PixelSurface& shown = *frame.Display().Surface();
    EXPECT_EQ(shown.At(0, 0), 7);
    EXPECT_EQ(shown.At(240, 0), 9);

    // The tick asks the host for a repaint, and the host calls OnPaint straight back. The
    // reference taken above therefore already shows the title when this returns.
    frame.OnTimer();
    EXPECT_EQ(m_host.Last(), "repaint");
    EXPECT_EQ(frame.WaitFirstTick(), 0);
    EXPECT_EQ(frame.TitleActive(), 1);
    EXPECT_EQ(shown.At(0, 0), 0) << "the title's first picture is black";
    EXPECT_EQ(shown.At(240, 0), 0);
}

TEST_F(MainFrameTest, TheTitleIsShownWithoutItsLastFortyOneColumnsAndItsLastRow) {
    CMainFrame& frame = MakeCreated();
    frame.OnTimer();
    CSurface* title = frame.Title().GetPictureSurface();
    ASSERT_NE(title, nullptr);
    host::PixelSurface& picture = *title->Surface();
    picture.Row(318)[438] = 7; // the last column and row that are shown
    // Everything outside the shown part is marked with 8: columns 439 to 479, which are the last
    // 41, on two sample rows, and the whole of row 319. Not one of these pixels may reach the
    // screen.
    for (int x = 439; x < 480; ++x) {
        picture.Row(0)[x] = 8;
        picture.Row(100)[x] = 8;
    }
    for (int x = 0; x < 480; ++x) {
        picture.Row(319)[x] = 8;
    }
    frame.OnPaint();
    // 439 by 319 pixels of the title stretched over the 480 by 320 client area.
    const host::PixelSurface& shown = *frame.Display().Surface();
    // The last screen pixel takes the last shown source pixel: 479 * 439 / 480 is 438 and 319 *
    // 319 / 320 is 318, both rounded down.
    EXPECT_EQ(shown.At(479, 319), 7);
    EXPECT_EQ(std::count(shown.Pixels(), shown.Pixels() + 480 * 320, 8), 0);
}

TEST_F(MainFrameTest, SpaceStartsTheMatchOneTickLaterAtTheFilesLevel) {
    WriteSettings(Settings({{21, 3}}));
    CMainFrame& frame = MakeCreated();
    frame.OnTimer();
    frame.OnKeyDown(VK_SPACE);
    EXPECT_EQ(m_host.Last(), "update");
    EXPECT_EQ(frame.Battle().m_ships[0].m_level, 3);
    EXPECT_EQ(frame.Battle().m_ships[1].m_level, 3);
    EXPECT_EQ(frame.Battle().m_enemies[1].m_level, 3);

    frame.OnTimer(); // the title's last tick
    EXPECT_EQ(frame.TitleActive(), 0);
    EXPECT_EQ(frame.Battle().m_started, 0);
    frame.OnTimer();
    EXPECT_EQ(frame.Battle().m_started, 1);

    // During the match Space applies the level again and nothing else.
    std::int32_t values[SETTINGS_COUNT];
    // ApplySettings takes the whole set, so the current values are fetched first and one is
    // changed. Starting from an unfilled array would overwrite the others.
    frame.CurrentSettings(values);
    values[SETTING_LEVEL] = 1; // held, not yet applied
    frame.ApplySettings(values);
    frame.OnKeyDown(VK_SPACE);
    EXPECT_EQ(frame.Battle().m_ships[0].m_level, 1);
    EXPECT_EQ(frame.TitleActive(), 0);
}

// Leaving a match for a replay, a net match or the arcade asks first; the title does not.
TEST_F(MainFrameTest, LeavingAMatchBeingPlayedAsksFirstAndNothingElseDoes) {
    // Stands in for the real message box, so it has to exist before the first question could be
    // asked.
    RecordingMessageBox box;
    CMainFrame& frame = MakeCreated();
    frame.OnTimer();
    EXPECT_FALSE(frame.LocalMatchPlaying());
    EXPECT_TRUE(frame.MayEndMatch()); // the title: no question
    EXPECT_TRUE(box.shown.empty());

    // Space and two ticks are needed: after the first tick the title is gone but the match has not
    // started.
    frame.OnKeyDown(VK_SPACE);
    frame.OnTimer();
    frame.OnTimer();
    ASSERT_TRUE(frame.LocalMatchPlaying());
    box.Answer(host::MessageBoxAnswer::No);
    EXPECT_FALSE(frame.MayEndMatch());
    box.Answer(host::MessageBoxAnswer::Yes);
    EXPECT_TRUE(frame.MayEndMatch());
    // Two boxes for three calls: the one made at the title added none. Both answers leave the
    // match running, since MayEndMatch only asks and ending it is up to the caller.
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_EQ(box.shown[0].text, "試合を終了しますか?");
    EXPECT_EQ(box.shown[0].buttons, host::MessageBoxButtons::YesNo);
    // Asking leaves the match as it was.
    EXPECT_TRUE(frame.LocalMatchPlaying());
}

// "試合の長さ": each mode keeps its own length, in "ZanbitEx.ini".
TEST_F(MainFrameTest, TheMatchLengthIsTheChosenModesOwnAndIsKept) {
    WriteSettings(Settings({}));
    CMainFrame& frame = MakeCreated();
    EXPECT_EQ(frame.MatchLength(), MATCH_ENDLESS); // two players play on as they always did
    // From here the length belongs to another mode, so it changes from endless to 2 without a
    // length having been chosen.
    frame.OnGameMode(ID_MODE_VERSUS_CPU);
    EXPECT_EQ(frame.MatchLength(), 2);
    frame.OnMatchLength(ID_MATCH_LENGTH_FIRST + 1); // first to 1
    EXPECT_EQ(frame.MatchLength(), 1);
    frame.OnMatchLength(ID_MATCH_LENGTH_FIRST + MATCH_LENGTH_CHOICES); // no such command
    EXPECT_EQ(frame.MatchLength(), 1);
    frame.OnGameMode(ID_MODE_TWO_PLAYERS);
    EXPECT_EQ(frame.MatchLength(), MATCH_ENDLESS);
    // The offset from ID_MATCH_LENGTH_FIRST is the number of wins. The file shows 7 for this last
    // choice, so there are 8 choices with offsets 0 to 7, and the offset 8 tried above is ignored.
    frame.OnMatchLength(ID_MATCH_LENGTH_FIRST + MATCH_LENGTH_CHOICES - 1); // first to 7

    const std::string saved = ReadText(m_folder.File("ZanbitEx.ini"));
    // The newline in front ties the key to the start of a line, so a longer key that ends in the
    // same letters cannot match by chance.
    EXPECT_NE(saved.find("\nmatchLength=7\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\ncpuMatchLength=1\n"), std::string::npos) << saved;
    // No length was chosen for the watch mode, so this is the value it starts with.
    EXPECT_NE(saved.find("\nwatchMatchLength=0\n"), std::string::npos) << saved;
    // Zanbit.ini keeps its 22 lines as they were.
    EXPECT_EQ(SettingsOnDisk(), SettingsText(Settings({})));
}

// The net dialog's servers: kept in "ZanbitEx.ini", and what a match by room code starts with.
TEST_F(MainFrameTest, TheRoomServersAreKeptAndStartAMatchByCode) {
    WriteSettings(Settings({}));
    CMainFrame& frame = MakeCreated();
    // A null code is allowed and asks for a start without a code; the servers are filled in either
    // way.
    EXPECT_TRUE(frame.RoomStart(nullptr).room.lobby.empty()) << "no lobby: codes are off";
    frame.SetNetServers("lobby.example", "203.0.113.1:3478", "203.0.113.1:3479", "zan", "bit");
    const std::string saved = ReadText(m_folder.File("ZanbitEx.ini"));
    // One search text for five keys, so they have to stand on consecutive lines in just this
    // order.
    EXPECT_NE(saved.find("\nnetLobby=lobby.example\nnetStun=203.0.113.1:3478\n"
                         "netTurn=203.0.113.1:3479\nnetTurnUser=zan\nnetTurnPassword=bit\n"),
              std::string::npos)
        << saved;
    lobby::RoomCode code;
    // The code may be typed in small letters; the parser turns "ab2c3d" into "AB2C3D", which is
    // what the match start has to carry.
    ASSERT_TRUE(lobby::ParseRoomCode("ab2c3d", &code));
    const NetMatchOptions join = frame.RoomStart(&code);
    EXPECT_EQ(join.room.lobby, "lobby.example");
    EXPECT_STREQ(join.room.code.text, "AB2C3D");
    EXPECT_EQ(join.room.servers.stunHost, "203.0.113.1");
    EXPECT_EQ(join.room.servers.stunPort, 3478);
    EXPECT_EQ(join.room.servers.turnHost, "203.0.113.1");
    EXPECT_EQ(join.room.servers.turnPort, 3479);
    EXPECT_EQ(join.room.servers.turnUser, "zan");
    EXPECT_EQ(join.room.servers.turnPassword, "bit");
    // A server without its port, or a value with a space, is left out.
    frame.SetNetServers("lobby.example", "stun.example", "two words:1", "", "");
    // "stun.example" fails for want of a port. "two words:1" has one but contains a space.
    EXPECT_TRUE(frame.RoomStart(nullptr).room.servers.stunHost.empty());
    EXPECT_TRUE(frame.RoomStart(nullptr).room.servers.turnHost.empty());
    // The value is already dropped when it is set, not just when the match start is put together.
    EXPECT_STREQ(frame.Ext().m_netTurn, "");
}

// The mode menu: who plays, kept in "ZanbitEx.ini", in force from the next frame.
TEST_F(MainFrameTest, TwoPlayersIsTheDefaultAndNoCpuPlays) {
    CMainFrame& frame = MakeCreated();
    EXPECT_TRUE(frame.IsModeChecked(MODE_TWO_PLAYERS));
    EXPECT_FALSE(frame.IsModeChecked(MODE_VERSUS_CPU));
    // The strength has a default and a check mark even while no CPU plays, ready for when a CPU
    // mode is chosen.
    EXPECT_TRUE(frame.IsCpuLevelChecked(3));
    EXPECT_FALSE(frame.CpuPlays());
}

TEST_F(MainFrameTest, AgainstTheCpuPlayerTwosKeysDoNothingAndPlayerOnesCount) {
    CMainFrame& frame = MakeCreated();
    frame.OnTimer();
    frame.OnKeyDown(VK_SPACE);
    frame.OnTimer();
    frame.OnTimer();
    ASSERT_EQ(frame.Battle().m_started, 1);

    // Chosen in the middle of a running match: the mode takes effect without going back to the
    // title, and the timer is started again after the menu.
    frame.OnGameMode(ID_MODE_VERSUS_CPU);
    EXPECT_TRUE(frame.IsModeChecked(MODE_VERSUS_CPU));
    EXPECT_EQ(m_host.Last(), "start");
    EXPECT_NE(ReadText(m_folder.File("ZanbitEx.ini")).find("mode=1\n"), std::string::npos);
    const KeyBindings& p1 = frame.Battle().m_keys[0];
    const KeyBindings& p2 = frame.Battle().m_keys[1];
    // Every key of player 2 held, left for player 1.
    for (int code : {p2.m_keyUp, p2.m_keyDown, p2.m_keyLeft, p2.m_keyRight, p2.m_keyActivate,
                     p2.m_keyAttack, p2.m_keyDefend, p1.m_keyLeft}) {
        // The key state is shared by the whole process and stays set until it is released, so the
        // keys count as held in each of the frames below.
        host::KeyboardState::SetKey(code, true);
    }
    for (int f = 0; f < 50; ++f) {
        frame.OnTimer();
        // Must be exactly the left key. The held keys of player 2 may neither reach player 1 nor
        // disturb him.
        EXPECT_EQ(frame.LastInput().players[0].keys, INPUT_KEY_LEFT);
        // No person would hold them all; the CPU never holds both ways at once.
        const std::uint8_t p2keys = frame.LastInput().players[1].keys;
        EXPECT_FALSE((p2keys & INPUT_KEY_LEFT) && (p2keys & INPUT_KEY_RIGHT));
        EXPECT_FALSE((p2keys & INPUT_KEY_UP) && (p2keys & INPUT_KEY_DOWN));
    }

    // Back to two players: from the next frame player 2's keys count again.
    frame.OnGameMode(ID_MODE_TWO_PLAYERS);
    frame.OnTimer();
    // All seven keys are still held, and a person's keys are passed on as they are, opposite
    // directions included. That is why the CPU's input could be told apart above.
    EXPECT_EQ(frame.LastInput().players[1].keys, INPUT_KEYS_ALL);
    // Without this the held keys would carry over into the tests that run afterwards in the same
    // process.
    host::KeyboardState::ReleaseAll();
}

TEST_F(MainFrameTest, TheCpuStrengthIsKeptAndTakesOverAtOnce) {
    CMainFrame& frame = MakeCreated();
    frame.OnGameMode(ID_MODE_VERSUS_CPU);
    // The commands count from level 1, so ID_CPU_LEVEL_1 + n means level n + 1 and the last valid
    // offset is CPU_LEVEL_MAX - 1.
    frame.OnCpuLevel(ID_CPU_LEVEL_1 + CPU_LEVEL_MAX - 1); // the strongest
    EXPECT_TRUE(frame.IsCpuLevelChecked(CPU_LEVEL_MAX));
    EXPECT_FALSE(frame.IsCpuLevelChecked(3));
    EXPECT_EQ(frame.CpuLevelOf(1), CPU_LEVEL_MAX);
    // -1 means that a person plays this side.
    EXPECT_EQ(frame.CpuLevelOf(0), -1);
    frame.OnCpuLevel(ID_CPU_LEVEL_1 + CPU_LEVEL_MAX); // no such strength
    // One past the last mode. Like the strength above it is ignored, and the file still says
    // mode=1.
    frame.OnGameMode(ID_MODE_CPU_WATCH + 1);
    EXPECT_EQ(frame.CpuLevelOf(1), CPU_LEVEL_MAX);
    const std::string saved = ReadText(m_folder.File("ZanbitEx.ini"));
    EXPECT_NE(saved.find("cpuLevel=" + std::to_string(CPU_LEVEL_MAX) + "\n"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("mode=1\n"), std::string::npos) << saved;

    // A new run reads them back.
    m_frame.reset();
    CMainFrame& again = MakeCreated();
    EXPECT_TRUE(again.IsModeChecked(MODE_VERSUS_CPU));
    EXPECT_EQ(again.CpuLevelOf(1), CPU_LEVEL_MAX);
}

TEST_F(MainFrameTest, TheWatchModePlaysEachSideAtItsOwnStrength) {
    CMainFrame& frame = MakeCreated();
    frame.OnGameMode(ID_MODE_CPU_WATCH);
    // Each side has its own range of commands: ID_CPU_LEVEL1_1 and up for player 1, ID_CPU_LEVEL_1
    // and up for player 2. The keys in the file follow the same pattern, cpuLevel1 and cpuLevel.
    frame.OnCpuLevel(ID_CPU_LEVEL1_1 + CPU_LEVEL_MAX - 1); // player 1 the strongest
    frame.OnCpuLevel(ID_CPU_LEVEL_1 + 1);                  // player 2 at level 2
    EXPECT_EQ(frame.CpuLevelOf(0), CPU_LEVEL_MAX);
    EXPECT_EQ(frame.CpuLevelOf(1), 2);
    EXPECT_TRUE(frame.IsCpuLevel1Checked(CPU_LEVEL_MAX));
    EXPECT_FALSE(frame.IsCpuLevel1Checked(2));
    EXPECT_TRUE(frame.IsCpuLevelChecked(2));
    frame.OnCpuLevel(ID_CPU_LEVEL1_1 + CPU_LEVEL_MAX); // no such strength
    EXPECT_EQ(frame.CpuLevelOf(0), CPU_LEVEL_MAX);
    const std::string saved = ReadText(m_folder.File("ZanbitEx.ini"));
    EXPECT_NE(saved.find("cpuLevel1=" + std::to_string(CPU_LEVEL_MAX) + "\n"), std::string::npos)
        << saved;
    // The equals sign keeps this apart from cpuLevel1, whose line has another character in that
    // place.
    EXPECT_NE(saved.find("cpuLevel=2\n"), std::string::npos) << saved;

    // The CPU match plays player 2's strength; player 1 is the person.
    frame.OnGameMode(ID_MODE_VERSUS_CPU);
    EXPECT_EQ(frame.CpuLevelOf(0), -1);
    EXPECT_EQ(frame.CpuLevelOf(1), 2);

    // A new run reads both back.
    m_frame.reset();
    CMainFrame& again = MakeCreated();
    // The file was last saved in the CPU match mode, where player 1 is a person and CpuLevelOf(0)
    // gives -1. The watch mode has to be chosen again before his kept strength shows.
    again.OnGameMode(ID_MODE_CPU_WATCH);
    EXPECT_EQ(again.CpuLevelOf(0), CPU_LEVEL_MAX);
    EXPECT_EQ(again.CpuLevelOf(1), 2);
}

TEST_F(MainFrameTest, WatchingFromTheTitleStartsTheMatchAndPlaysOnRoundAfterRound) {
    CMainFrame& frame = MakeCreated();
    frame.OnTimer();
    ASSERT_EQ(frame.TitleActive(), 1);
    frame.OnCpuLevel(ID_CPU_LEVEL_1); // quick rounds
    frame.OnCpuLevel(ID_CPU_LEVEL1_1);
    frame.OnGameMode(ID_MODE_CPU_WATCH);
    EXPECT_EQ(frame.CpuLevelOf(0), 1);
    EXPECT_EQ(frame.CpuLevelOf(1), 1);
    // No Space is pressed: with the watch mode chosen, this one tick takes the title away.
    frame.OnTimer();
    EXPECT_EQ(frame.TitleActive(), 0);
    int rounds = 0;
    int lastResult = RESULT_NONE;
    // The limit of 60000 ticks stops the loop if the match hangs; the count below then fails
    // instead of the test never ending.
    for (int f = 0; f < 60000 && rounds < 2; ++f) {
        frame.Tick();
        const int result = frame.Battle().m_roundResult;
        // A round counts when its result is cleared again, which means the next one has begun. The
        // results none, won, won, none add 1, not 2, since only the step from a result back to
        // none counts.
        rounds += lastResult != RESULT_NONE && result == RESULT_NONE ? 1 : 0;
        lastResult = result;
    }
    EXPECT_EQ(rounds, 2);
    // Taken as a sum, because either side may win either round.
    EXPECT_EQ(frame.Battle().m_ships[0].m_wins + frame.Battle().m_ships[1].m_wins, 2);
}

TEST_F(MainFrameTest, AWatchModeKeptFromTheLastRunStartsByItself) {
    // A file with only three keys is enough. It has to be written before the frame is made, as the
    // mode is read at the start.
    std::ofstream(m_folder.File("ZanbitEx.ini")) << "mode=2\ncpuLevel=4\ncpuLevel1=1\n";
    CMainFrame& frame = MakeCreated();
    // Two ticks and no key: the first ends the title and the second starts the match.
    frame.OnTimer();
    frame.OnTimer();
    EXPECT_EQ(frame.TitleActive(), 0);
    EXPECT_EQ(frame.Battle().m_started, 1);
    EXPECT_EQ(frame.CpuLevelOf(0), 1);
    EXPECT_EQ(frame.CpuLevelOf(1), 4);
}

TEST_F(MainFrameTest, MatchShowsThePlayfieldsOnTheHalves) {
    CMainFrame& frame = MakeCreated();
    frame.OnKeyDown(VK_SPACE);
    frame.OnTimer();
    frame.OnTimer();
    // The new width of 600 is split again into halves of 300, and each playfield is stretched to
    // 300 by 640.
    frame.OnSize(600, 640);
    EXPECT_EQ(m_host.Last(), "repaint");
    EXPECT_EQ(frame.Display().Width(), 600);
    EXPECT_EQ(frame.LeftRect().right, 300);
    frame.Playfield(0).m_surface.Row(318)[238] = 7; // the last shown column and row
    frame.Playfield(0).m_surface.Row(319)[239] = 8; // never shown
    frame.Playfield(1).m_surface.Row(0)[0] = 9;
    frame.OnPaint();
    const host::PixelSurface& shown = *frame.Display().Surface();
    // The last pixel of the left half: 299 * 239 / 300 is 238 and 639 * 319 / 640 is 318, rounded
    // down, so 239 by 319 pixels of the playfield are shown. The next column, 300, already belongs
    // to playfield 1.
    EXPECT_EQ(shown.At(299, 639), 7);
    EXPECT_EQ(shown.At(300, 0), 9);
    EXPECT_EQ(std::count(shown.Pixels(), shown.Pixels() + 600 * 640, 8), 0);
}

TEST_F(MainFrameTest, LevelReachesTheFileOnlyWithTheNextSave) {
    WriteSettings(Settings());
    CMainFrame& frame = MakeCreated();
    frame.OnGameLevel(ID_GAME_LEVEL_HARD);
    EXPECT_EQ(frame.GameLevel(), 3);
    EXPECT_TRUE(frame.IsLevelChecked(3));
    EXPECT_FALSE(frame.IsLevelChecked(2));
    EXPECT_EQ(frame.Battle().m_ships[0].m_level, 3) << "at once, also in the middle of a round";
    // The level is held in memory only; choosing it writes nothing.
    EXPECT_EQ(SettingsOnDisk(), SettingsText(Settings()));

    m_host.answerEffects = false;
    m_host.answerMusic = true;
    frame.OnSoundSettings();
    EXPECT_EQ(SettingsOnDisk(), SettingsText(Settings({{3, 2}, {21, 3}})));
}

TEST_F(MainFrameTest, SoundDialogCancelledChangesNothing) {
    // 5 is neither the 1 for on nor the 2 the game writes for off. It has to survive a cancelled
    // dialog unchanged, in memory and on disk.
    WriteSettings(Settings({{3, 5}}));
    CMainFrame& frame = MakeCreated();
    m_host.dialogOk = false;
    m_host.answerEffects = true;
    frame.OnSoundSettings();
    EXPECT_FALSE(m_host.shownEffects) << "a setting other than 1 is shown as off";
    EXPECT_TRUE(m_host.shownMusic);
    EXPECT_EQ(frame.Setting(SETTING_SOUND), 5);
    EXPECT_EQ(SettingsOnDisk(), SettingsText(Settings({{3, 5}})));
}

TEST_F(MainFrameTest, JoystickChosenForOnePlayerIsTakenFromTheOther) {
    WriteSettings(Settings({{12, 1}}));
    CMainFrame& frame = MakeCreated();
    KeyBindings keys = frame.Battle().m_keys[1];
    keys.m_keyUp = 0x10;
    keys.m_keyLeft = 999; // cannot be a key
    keys.m_useJoystick = 1;
    m_host.answerKeys = keys;
    frame.OnInputSettings(ID_INPUT_PLAYER2);
    EXPECT_EQ(m_host.events.front(), "keys 2");
    // The dialog was shown player 2's default key, so the copy was taken before the answer
    // replaced it.
    EXPECT_EQ(m_host.shownKeys.m_keyUp, 200);
    EXPECT_FALSE(m_host.shownJoystick) << "no joystick device in this test";
    EXPECT_EQ(frame.Battle().m_keys[1].m_keyUp, 0x10);
    EXPECT_EQ(frame.Battle().m_keys[1].m_keyLeft, 0);
    EXPECT_EQ(frame.Battle().m_keys[1].m_useJoystick, 1);
    EXPECT_EQ(frame.Battle().m_keys[0].m_useJoystick, 0);
    // Four lines change in one save: 12 gives up player 1's joystick, 13 is the new up key, 14 is
    // the impossible 999 stored as 0, and 20 is player 2's joystick.
    EXPECT_EQ(SettingsOnDisk(), SettingsText(Settings({{12, 0}, {13, 0x10}, {14, 0}, {20, 1}})));
}

TEST_F(MainFrameTest, InputDialogCancelledKeepsTheKeys) {
    WriteSettings(Settings());
    CMainFrame& frame = MakeCreated();
    m_host.dialogOk = false;
    // Different from the keys in use, so taking over the answer in spite of Cancel would show.
    m_host.answerKeys = KeyBindings();
    frame.OnInputSettings(ID_INPUT_PLAYER1);
    EXPECT_EQ(frame.Battle().m_keys[0].m_keyUp, 17);
    EXPECT_EQ(SettingsOnDisk(), SettingsText(Settings()));
}

// A save that cannot be made says so in a box, and what was chosen stays in force until the
// game ends; the file keeps the old settings.
struct FailedSave {
    const char* name;
    int bitsPerPixel; // not 8: the colour warning is asked at construction
    // change does whatever leads to a save; kept tells whether the chosen value is still in force
    // afterwards.
    void (*change)(CMainFrame& frame, RecordingHost& host);
    bool (*kept)(const CMainFrame& frame);
};

class FailedSaveTest : public MainFrameTest, public testing::WithParamInterface<FailedSave> {};

TEST_P(FailedSaveTest, SaysSoInABoxAndKeepsTheSettingForThisRun) {
    const FailedSave& c = GetParam();
    const std::vector<int> before = Settings({{22, 0}});
    WriteSettings(before);
    // A folder where the new file would go makes its creation fail, even for root.
    ASSERT_TRUE(std::filesystem::create_directory(m_folder.File("Zanbit.ini.tmp")));
    // Has to exist before the frame is made, since in the colour warning case the save fails
    // during construction. For the same reason the capture of stderr begins before it.
    RecordingMessageBox box;
    m_host.bitsPerPixel = c.bitsPerPixel;
    m_host.warningTicked = true;
    testing::internal::CaptureStderr();
    // The start removes only plain files of this name, so the folder is still in the way when the
    // save comes.
    CMainFrame& frame = MakeCreated();
    c.change(frame, m_host);
    // Ends the capture and drops the text; only the box is checked.
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(box.shown.size(), 1u);
    const ShownBox& shown = box.shown[0];
    // rfind with position 0 can match only at the very start, so this tests how the text begins.
    EXPECT_EQ(shown.text.rfind("設定を保存できませんでした。", 0), 0u) << shown.text;
    EXPECT_NE(shown.text.find("Zanbit.ini.tmp: cannot create: Is a directory"), std::string::npos)
        << shown.text;
    EXPECT_NE(shown.text.find("ゲームを終えるまで有効です"), std::string::npos) << shown.text;
    EXPECT_EQ(shown.caption, "Zanbit");
    EXPECT_EQ(shown.buttons, host::MessageBoxButtons::Ok);
    EXPECT_EQ(shown.icon, host::MessageBoxIcon::Exclamation);
    EXPECT_TRUE(c.kept(frame));
    EXPECT_EQ(SettingsOnDisk(), SettingsText(before));
    // The folder is still there, so another attempt fails too, and 0 is how SaveSettings reports
    // it.
    EXPECT_EQ(frame.SaveSettings(), 0);
}

TEST_F(MainFrameTest, VolumesAreAppliedAndSavedInTheirOwnFile) {
    CMainFrame& frame = MakeCreated();
    // No settings file was written in this test, so this is what ReadText returns for a file that
    // does not exist.
    const std::string before = SettingsOnDisk();
    m_host.dialogOk = true;
    m_host.answerEffectsVolume = 30;
    m_host.answerMusicVolume = 140; // held at 100
    frame.OnVolumeSettings();
    EXPECT_EQ(frame.Ext().m_effectsVolume, 30);
    EXPECT_EQ(frame.Ext().m_musicVolume, 100);
    // The gain is the volume divided by 100: 30 gives 0.3, and 140 is first held at 100 and gives
    // 1.0.
    EXPECT_FLOAT_EQ(host::AudioSystem::EffectsGain(), 0.3f);
    EXPECT_FLOAT_EQ(host::AudioSystem::MusicGain(), 1.0f);
    EXPECT_TRUE(m_host.timerRunning);
    ExtSettings saved;
    // Read back with a separate object, so the values come from the disk and not from the frame's
    // memory.
    ASSERT_TRUE(saved.Load(m_folder.File(EXT_SETTINGS_FILE_NAME).c_str()));
    EXPECT_EQ(saved.m_effectsVolume, 30);
    EXPECT_EQ(SettingsOnDisk(), before) << "Zanbit.ini is not touched";
    // Cancel changes nothing.
    m_host.dialogOk = false;
    m_host.answerEffectsVolume = 0;
    frame.OnVolumeSettings();
    EXPECT_EQ(frame.Ext().m_effectsVolume, 30);
    // The gains belong to the audio system and outlive the frame, so they are set back for the
    // tests that follow.
    host::AudioSystem::SetVolumes(100, 100);
}

TEST_F(MainFrameTest, VolumeSaveThatFailsSaysSoAndKeepsTheVolumeForThisRun) {
    // A folder in place of the temporary file makes the save fail, as in the tests for Zanbit.ini.
    ASSERT_TRUE(std::filesystem::create_directory(m_folder.File("ZanbitEx.ini.tmp")));
    RecordingMessageBox box;
    CMainFrame& frame = MakeCreated();
    m_host.dialogOk = true;
    m_host.answerEffectsVolume = 55;
    testing::internal::CaptureStderr();
    frame.OnVolumeSettings();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text.rfind("設定を保存できませんでした。", 0), 0u) << box.shown[0].text;
    EXPECT_NE(box.shown[0].text.find("ZanbitEx.ini.tmp: cannot create"), std::string::npos)
        << box.shown[0].text;
    EXPECT_EQ(frame.Ext().m_effectsVolume, 55);
    EXPECT_FLOAT_EQ(host::AudioSystem::EffectsGain(), 0.55f);
    host::AudioSystem::SetVolumes(100, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, FailedSaveTest,
    testing::Values(FailedSave{"SoundDialog", 8,
                               [](CMainFrame& frame, RecordingHost& host) {
                                   host.answerEffects = false;
                                   frame.OnSoundSettings();
                               },
                               [](const CMainFrame& frame) {
                                   return frame.Setting(SETTING_SOUND) == 2 &&
                                          !frame.Sound(0).m_enabled;
                               }},
                    FailedSave{"KeyDialog", 8,
                               [](CMainFrame& frame, RecordingHost& host) {
                                   // Starts from the keys in use, so the up key is the only
                                   // difference.
                                   host.answerKeys = frame.Battle().m_keys[0];
                                   host.answerKeys.m_keyUp = 0x10;
                                   frame.OnInputSettings(ID_INPUT_PLAYER1);
                               },
                               [](const CMainFrame& frame) {
                                   return frame.Battle().m_keys[0].m_keyUp == 0x10;
                               }},
                    FailedSave{"ColourWarningSilenced", 32, [](CMainFrame&, RecordingHost&) {},
                               [](const CMainFrame& frame) {
                                   // Its change function is empty: the ticked warning was answered
                                   // during construction, and that is where the save failed.
                                   return frame.Setting(SETTING_HIDE_WARNING) == 1;
                               }}),
    [](const testing::TestParamInfo<FailedSave>& p) { return p.param.name; });

} // namespace

namespace {

// Paints straight into a buffer that keeps what the last paint put there, where the pixels
// whose sources did not change are left alone, come out as paints into a fresh buffer, through
// the title, its end and the match, at sizes that enlarge the playfields by two, by a little
// less (runs of one and two pixels), by three and a bit, and not at all, or shrink them.
struct KeptBufferCase {
    // The size of the client area before zoom. The buffer holds width * zoom by height * zoom
    // pixels.
    int width;
    int height;
    int zoom;
};

class KeptBufferTest : public MainFrameTest, public testing::WithParamInterface<KeptBufferCase> {};

TEST_P(KeptBufferTest, DirectPaintsIntoAKeptBufferAreThoseIntoAFreshOne) {
    const KeptBufferCase& c = GetParam();
    CMainFrame& frame = MakeCreated();
    frame.OnSize(c.width, c.height);
    frame.OnKeyDown(VK_SPACE);
    // kept carries its memory of the last paint from tick to tick. fresh is told each time that
    // its buffer was not kept, and so gives the picture to compare with.
    CScreenPresenter kept;
    CScreenPresenter fresh;
    // An odd offset into each buffer, as a picture under a menu bar has.
    const int stride = c.width * c.zoom + 3;
    // Each row has 3 spare pixels at its end, and 7 more lie before the first row. For 480 by 320
    // at zoom 2 that is a stride of 963 and 963 * 640 + 7 = 616327 pixels.
    std::vector<std::uint32_t> keptPixels(static_cast<std::size_t>(stride) * c.height * c.zoom + 7);
    std::vector<std::uint32_t> freshPixels(keptPixels.size());
    const host::RgbTarget keptTarget{keptPixels.data() + 7, stride, c.width, c.height, c.zoom};
    const host::RgbTarget freshTarget{freshPixels.data() + 7, stride, c.width, c.height, c.zoom};
    int leftAlone = 0;
    for (int tick = 0; tick < 400; ++tick) {
        frame.Tick();
        ASSERT_TRUE(kept.Present(frame, keptTarget, true)) << tick;
        // Wipes the last picture, so a pixel that a full paint forgets shows up as a difference
        // and not as a leftover that happens to be right.
        std::fill(freshPixels.begin(), freshPixels.end(), 0x12345678u);
        ASSERT_TRUE(fresh.Present(frame, freshTarget, false)) << tick;
        // Compared row by row over the visible width only. The spare pixels differ on purpose: the
        // fill colour in one buffer, zeros in the other.
        for (int y = 0; y < c.height * c.zoom; ++y) {
            const std::uint32_t* a =
                keptPixels.data() + 7 + static_cast<std::ptrdiff_t>(y) * stride;
            const std::uint32_t* b =
                freshPixels.data() + 7 + static_cast<std::ptrdiff_t>(y) * stride;
            ASSERT_TRUE(std::equal(a, a + c.width * c.zoom, b)) << "tick " << tick << " row " << y;
        }
        // Painted again with nothing changed, the kept buffer is not written at all.
        const std::uint32_t shown = keptPixels[7];
        // Index 7 is the top left pixel of the picture. The odd value survives the second paint
        // only if that paint leaves the pixel alone.
        keptPixels[7] = 0x00abcdefu;
        ASSERT_TRUE(kept.Present(frame, keptTarget, true));
        leftAlone += keptPixels[7] == 0x00abcdefu;
        // The presenter takes the buffer to hold what it last painted. With the odd value left in,
        // it would not repair it while the source stays the same, and the next comparison would
        // fail.
        keptPixels[7] = shown;
    }
    EXPECT_EQ(leftAlone, 400);
    // A buffer not kept is written whole.
    keptPixels[7] = 0x00abcdefu;
    ASSERT_TRUE(kept.Present(frame, keptTarget, false));
    EXPECT_NE(keptPixels[7], 0x00abcdefu);
}

// The playfield's 239 shown columns go into half the width: 1500 gives 750, a little over three
// times as wide, and 301 gives about 150, so it shrinks. The odd widths also split into unequal
// halves.
INSTANTIATE_TEST_SUITE_P(Sizes, KeptBufferTest,
                         testing::Values(KeptBufferCase{480, 320, 2}, KeptBufferCase{958, 590, 1},
                                         KeptBufferCase{481, 295, 1}, KeptBufferCase{1500, 400, 1},
                                         KeptBufferCase{480, 320, 1}, KeptBufferCase{301, 211, 2}),
                         [](const testing::TestParamInfo<KeptBufferCase>& p) {
                             // The zoom is part of the name because 480 by 320 occurs twice and
                             // test names must be unique.
                             return std::to_string(p.param.width) + "x" +
                                    std::to_string(p.param.height) + "zoom" +
                                    std::to_string(p.param.zoom);
                         });

// Paints left out (the screen could not show them yet) leave the presenter as if they had been
// shown: the next paint into the kept buffer shows the newest picture, and a paint through the
// primary after a left-out one starts from that one, as it would have.
TEST_F(MainFrameTest, SkippedPaintsLeaveThePresenterAsIfShown) {
    CMainFrame& frame = MakeCreated();
    frame.OnSize(958, 590);
    frame.OnKeyDown(VK_SPACE);
    // every paints on each tick and serves as the measure; paced leaves some paints out. Both look
    // at the same frame, so they can differ only in what they remember.
    CScreenPresenter every;
    CScreenPresenter paced;
    std::vector<std::uint32_t> everyPixels(958 * 590);
    std::vector<std::uint32_t> pacedPixels(everyPixels.size());
    const host::RgbTarget everyTarget{everyPixels.data(), 958, 958, 590, 1};
    const host::RgbTarget pacedTarget{pacedPixels.data(), 958, 958, 590, 1};
    int skipped = 0;
    for (int tick = 0; tick < 300; ++tick) {
        frame.Tick();
        ASSERT_TRUE(every.Present(frame, everyTarget, true)) << tick;
        // One paint in two or three left out, as at 100 ticks a second on a 60 Hz screen.
        if (tick % 5 == 1 || tick % 5 == 3) {
            ASSERT_TRUE(paced.Skip(frame)) << tick;
            // The comparison is passed over for a left-out paint, since the paced buffer still
            // shows an older picture. The next real paint has to catch up with all that changed in
            // between.
            ++skipped;
            continue;
        }
        ASSERT_TRUE(paced.Present(frame, pacedTarget, true)) << tick;
        // The stride equals the width here, so there are no spare pixels and the buffers can be
        // compared whole.
        ASSERT_EQ(pacedPixels, everyPixels) << "tick " << tick;
    }
    // Two ticks in each five are left out, so 300 ticks give 120.
    EXPECT_EQ(skipped, 120);
    // The last paint was left out; then a copy fails (the title without its picture) and the
    // paint goes through the primary, which shows the left-out paint where nothing is drawn.
    frame.Tick();
    ASSERT_TRUE(every.Present(frame, everyTarget, true));
    ASSERT_TRUE(paced.Skip(frame));
    ForceTitle(frame);
    // Without its picture the title cannot be copied straight to the buffer, which forces the way
    // through the primary.
    frame.Title().m_picture.m_created = false;
    EXPECT_FALSE(paced.Skip(frame)) << "a paint that cannot go straight is never left out";
    const host::PixelSurface& primary = *frame.Display().Surface();
    const std::size_t size = static_cast<std::size_t>(primary.Width()) * primary.Height();
    // Both presenters compose into the frame's one display surface, so the first result has to be
    // copied out before the second call overwrites it.
    every.ComposePrimary(frame);
    const std::vector<std::uint8_t> everyPrimary(primary.Pixels(), primary.Pixels() + size);
    paced.ComposePrimary(frame);
    const std::vector<std::uint8_t> pacedPrimary(primary.Pixels(), primary.Pixels() + size);
    // every really painted the last match picture, while paced only skipped it. Equal pixels show
    // that Skip left the same starting point behind as a paint.
    EXPECT_EQ(pacedPrimary, everyPrimary);
    // Put back, so the picture is in its created state again when the frame is destroyed.
    frame.Title().m_picture.m_created = true;
}

} // namespace
