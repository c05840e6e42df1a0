// A pad moves about the window as the keyboard does: A starts the match from the title, Start
// pauses and resumes, the d-pad never reaches the game's key state, a dialog follows the d-pad,
// A and B, and a raw joystick navigates nothing.
#include "app/CMainFrame.h"
#include "app/qt/CGameView.h"
#include "app/qt/CMainWindow.h"
#include "app/qt/CPadNavigator.h"
#include "app/qt/CSoundConfigDlg.h"
#include "host/input/Joystick.h"
#include "host/input/KeyboardState.h"
#include "host/resources/ResourceTable.h"
#include "qt/QtTestApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

// One pad in slot 0 whose reading the test sets.
class TestPad : public host::IJoystick {
public:
    bool Open() override { return true; }
    void Close() override {}
    bool TrackDevices() override { return true; }
    bool Acquire() override { return true; }
    void Unacquire() override {}
    bool Poll() override { return true; }
    host::JoystickReading Read() const override { return m_reading; }

    // The named buttons held now, as a pad the database knows (or a raw joystick).
    void Hold(unsigned pad, bool gamepad = true) {
        m_reading = host::JoystickReading();
        m_reading.gamepad = gamepad;
        m_reading.pad = gamepad ? pad : 0;
        host::PadButtonsToGame(m_reading.pad, m_reading.buttons);
        m_reading.y = (pad & host::PAD_UP)     ? -host::JOYSTICK_AXIS_MAX
                      : (pad & host::PAD_DOWN) ? host::JOYSTICK_AXIS_MAX
                                               : 0;
    }

private:
    host::JoystickReading m_reading;
};

class PadNavigator : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureQtApplication();
        RegisterEmbeddedResources();
    }

    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        const QString res = QStringLiteral(ZANBIT_GENERATED_RES);
        ASSERT_TRUE(QFile::copy(res + "/Enemy.dat", m_folder.filePath("Enemy.dat")));
        ASSERT_TRUE(QFile::copy(res + "/Zanbit.ini", m_folder.filePath("Zanbit.ini")));
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
        host::KeyboardState::ReleaseAll();
        host::SetJoystick(&m_pad);
        m_window = std::make_unique<CMainWindow>();
        m_frame = std::make_unique<CMainFrame>(m_window.get());
        m_window->AttachFrame(m_frame.get());
        ASSERT_TRUE(ShowAndWait(m_window.get()));
        m_window->activateWindow();
        QApplication::setActiveWindow(m_window.get());
        ASSERT_TRUE(m_window->isActiveWindow());
    }

    void TearDown() override {
        m_frame.reset();
        m_window.reset();
        host::SetJoystick(nullptr);
        QDir::setCurrent(m_previous);
        host::KeyboardState::ReleaseAll();
    }

    // The buttons pressed, seen, and let go, seen.
    void Press(unsigned pad, bool gamepad = true) {
        m_pad.Hold(pad, gamepad);
        m_window->PadNavigator()->Tick();
        m_pad.Hold(0, gamepad);
        m_window->PadNavigator()->Tick();
    }

    static bool AnyKeyDown() {
        std::uint8_t state[256];
        host::KeyboardState::CopyTo(state);
        for (std::uint8_t key : state) {
            if (key != 0) {
                return true;
            }
        }
        return false;
    }

    TestPad m_pad;
    QTemporaryDir m_folder;
    QString m_previous;
    std::unique_ptr<CMainWindow> m_window;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(PadNavigator, AOnTheTitleStartsTheMatchAndStartPausesAndResumes) {
    ASSERT_NE(m_frame->TitleActive(), 0);
    EXPECT_EQ(m_frame->Title().m_startRequested, 0);
    Press(host::PAD_A);
    EXPECT_NE(m_frame->Title().m_startRequested, 0);
    EXPECT_TRUE(m_window->FrameTimerActive());
    Press(host::PAD_START);
    EXPECT_FALSE(m_window->FrameTimerActive()) << "Start pauses";
    // The pause menu's own keys: Start again leaves it, as Escape does.
    Press(host::PAD_START);
    EXPECT_TRUE(m_window->FrameTimerActive()) << "and resumes";
}

// Runs the window's events until done() holds or ms pass; whether it held.
template <typename Done> bool RunUntil(Done done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

TEST_F(PadNavigator, WhileTheFramesTickTheyLookAtThePadsAndOnceTheyStopTheOwnTimerDoes) {
    CPadNavigator* navigator = m_window->PadNavigator();
    navigator->Start();
    EXPECT_EQ(navigator->TimerInterval(), 16);
    Press(host::PAD_A);
    ASSERT_TRUE(m_window->FrameTimerActive());
    EXPECT_TRUE(RunUntil([&] { return navigator->TimerInterval() == 32; }, 1000))
        << "the own timer only watches while the frames come";
    // Two frames: one of them looks at the pads, and Start held pauses.
    m_pad.Hold(host::PAD_START);
    navigator->FrameTicked();
    navigator->FrameTicked();
    EXPECT_FALSE(m_window->FrameTimerActive()) << "a frame saw Start";
    m_pad.Hold(0);
    navigator->Tick();
    // No frames now: the own timer soon polls every 16 ms again, and Start resumes.
    EXPECT_TRUE(RunUntil([&] { return navigator->TimerInterval() == 16; }, 1000));
    m_pad.Hold(host::PAD_START);
    EXPECT_TRUE(RunUntil([&] { return m_window->FrameTimerActive(); }, 1000))
        << "the own timer saw Start";
    m_pad.Hold(0);
    navigator->Stop();
}

TEST_F(PadNavigator, ThePauseMenuFollowsTheDpadAndA) {
    // In a match, where the menu has more than one item.
    Press(host::PAD_A);
    for (int i = 0; i < 600 && m_frame->TitleActive(); ++i) {
        m_frame->Tick();
    }
    ASSERT_EQ(m_frame->TitleActive(), 0);
    Press(host::PAD_START);
    ASSERT_FALSE(m_window->FrameTimerActive());
    ASSERT_TRUE(m_window->View()->Overlay().pause.shown);
    EXPECT_EQ(m_window->View()->Overlay().pause.selected, 0);
    Press(host::PAD_DOWN);
    EXPECT_EQ(m_window->View()->Overlay().pause.selected, 1);
    Press(host::PAD_UP);
    EXPECT_EQ(m_window->View()->Overlay().pause.selected, 0);
    // A takes the first item, back to the game.
    Press(host::PAD_A);
    EXPECT_TRUE(m_window->FrameTimerActive());
    EXPECT_FALSE(m_window->View()->Overlay().pause.shown);
}

TEST_F(PadNavigator, TheDpadAndTheButtonsNeverReachTheGamesKeyState) {
    m_pad.Hold(host::PAD_UP | host::PAD_LEFT | host::PAD_A | host::PAD_B);
    m_window->PadNavigator()->Tick();
    EXPECT_FALSE(AnyKeyDown());
    m_pad.Hold(0);
    m_window->PadNavigator()->Tick();
    EXPECT_FALSE(AnyKeyDown());
}

TEST_F(PadNavigator, ARawJoystickNavigatesNothing) {
    EXPECT_EQ(m_frame->Title().m_startRequested, 0);
    Press(host::PAD_A | host::PAD_START, false);
    EXPECT_EQ(m_frame->Title().m_startRequested, 0);
    EXPECT_TRUE(m_window->FrameTimerActive());
}

TEST_F(PadNavigator, ADialogFollowsTheDpadAAndB) {
    CSoundConfigDlg dialog(1, 1, m_window.get());
    bool checked = false;
    int result = -1;
    QTimer::singleShot(0, &dialog, [&] {
        QApplication::setActiveWindow(&dialog);
        // The first box has the focus: down moves to the next, A ticks it off, B cancels.
        QWidget* first = dialog.focusWidget();
        EXPECT_NE(first, nullptr);
        Press(host::PAD_DOWN);
        auto* box = qobject_cast<QCheckBox*>(dialog.focusWidget());
        EXPECT_NE(dialog.focusWidget(), first);
        EXPECT_NE(box, nullptr);
        const bool before = box && box->isChecked();
        Press(host::PAD_A);
        checked = box && box->isChecked() != before;
        Press(host::PAD_B);
        if (dialog.isVisible()) {
            dialog.done(-2); // B did not close it: the test ends all the same
        }
    });
    result = dialog.exec();
    EXPECT_TRUE(checked) << "A presses the field that has the focus";
    EXPECT_EQ(result, QDialog::Rejected) << "B is Cancel";
}

} // namespace
