#include "app/CGameState.h"
#include "app/CMainFrame.h"
#include "app/ExtSettings.h"
#include "app/PictureRect.h"
#include "app/qt/CGameView.h"
#include "app/qt/CKeyConfigDlg.h"
#include "app/qt/CMainWindow.h"
#include "app/qt/COverlayPainter.h"
#include "app/qt/CQtMessageBox.h"
#include "app/qt/CSoundConfigDlg.h"
#include "app/qt/CVolumeDlg.h"
#include "host/input/KeyboardState.h"
#include "host/input/ScriptedJoystick.h"
#include "host/resources/ResourceTable.h"
#include "host/ui/MessageBox.h"
#include "host/video/Display.h"
#include "qt/QtTestApp.h"
#include "support/RecordingMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// The frame back in its title flags, whatever ran: the saved game state puts the frame's
// flags back as saved, here with the title's set.
void ForceTitle(CMainFrame& frame) {
    CGameState state;
    state.Save(frame);
    state.titleActive = 1;
    state.Restore(frame);
}

// The window and its frame in a fresh folder holding the generated data files.
class MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt needs its application object before the first widget is made.
        EnsureQtApplication();
        RegisterEmbeddedResources();
    }

    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        const QString res = QStringLiteral(ZANBIT_GENERATED_RES);
        ASSERT_TRUE(QFile::copy(res + "/Enemy.dat", m_folder.filePath("Enemy.dat")));
        ASSERT_TRUE(QFile::copy(res + "/Zanbit.ini", m_folder.filePath("Zanbit.ini")));
        m_previous = QDir::currentPath();
        // Entered before the window and frame are built, so that relative names such as
        // EXT_SETTINGS_FILE_NAME lead into this test's folder and not to the files of an earlier
        // run.
        ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
        host::KeyboardState::ReleaseAll();
        // The host is given the address of a fixture member; TearDown takes it back before that
        // member is destroyed.
        host::SetJoystick(&m_joystick);
        m_window = std::make_unique<CMainWindow>();
        m_frame = std::make_unique<CMainFrame>(m_window.get());
        // Window and frame refer to each other, so they are joined in two steps: the frame is
        // built on the window, then handed to it, and only then is the window shown.
        m_window->AttachFrame(m_frame.get());
        ASSERT_TRUE(ShowAndWait(m_window.get()));
    }

    void TearDown() override {
        // The frame goes first because it was built on a pointer to the window.
        // ViewOptionsAreKeptAcrossStarts rebuilds the pair and keeps to the same order.
        m_frame.reset();
        m_window.reset();
        host::SetJoystick(nullptr);
        // Out of the temporary folder before m_folder, destroyed after TearDown, removes it.
        QDir::setCurrent(m_previous);
        host::KeyboardState::ReleaseAll();
    }

    // Counts from the left: 0 is the game menu, 1 the mode menu and 2 the help menu. The index
    // must be within the bar.
    QMenu* TopMenu(int index) { return m_window->menuBar()->actions().at(index)->menu(); }

    // Copies the whole 256-byte key state and picks one entry, so dik must lie from 0 to 255. A
    // held key reads 0x80, a released one 0.
    static std::uint8_t KeyState(int dik) {
        std::uint8_t state[256];
        host::KeyboardState::CopyTo(state);
        return state[dik];
    }

    // Sends the event straight to the window, whatever has the focus, and returns once it is
    // handled, so the key state can be checked on the next line. The scan code is the native one,
    // 8 above the Linux input code: 38 for A.
    void SendKey(QEvent::Type type, int qtKey, unsigned scanCode, bool autoRepeat = false) {
        QKeyEvent event(type, qtKey, Qt::NoModifier, scanCode, 0, 0, QString(), autoRepeat);
        QApplication::sendEvent(m_window.get(), &event);
    }

    host::ScriptedJoystick m_joystick;
    QTemporaryDir m_folder;
    QString m_previous;
    // Declared before m_frame and so destroyed after it, the order that TearDown also keeps.
    std::unique_ptr<CMainWindow> m_window;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(MainWindow, MenuHoldsTheGameCommandsWithTheirTexts) {
    // Menu 128's two menus, with the game's added "ﾓｰﾄﾞ(&M)" between them.
    ASSERT_EQ(m_window->menuBar()->actions().size(), 3);
    QMenu* game = TopMenu(0);
    QMenu* help = TopMenu(2);
    EXPECT_EQ(game->title(), QStringLiteral("ｹﾞｰﾑ(&G)"));
    EXPECT_EQ(help->title(), QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    const QList<QAction*> items = game->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("ﾚﾍﾞﾙの設定"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("設定"));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), QStringLiteral("Zanbitの終了(&X)"));
    const QList<QAction*> settings = items[1]->menu()->actions();
    ASSERT_EQ(settings.size(), 2);
    EXPECT_EQ(settings[0]->text(), QStringLiteral("ｻｳﾝﾄﾞ"));
    EXPECT_EQ(settings[1]->text(), QStringLiteral("入力"));
    const QList<QAction*> helpItems = help->actions();
    ASSERT_EQ(helpItems.size(), 3);
    EXPECT_EQ(helpItems[0]->text(), QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    EXPECT_TRUE(helpItems[1]->isSeparator());
    EXPECT_EQ(helpItems[2]->text(), QStringLiteral("Zanbitについて (&A)..."));

    struct Command {
        unsigned id;
        const char* text;
    };
    const Command commands[] = {
        {32780, "簡単"},
        {32781, "普通"},
        {32782, "難しい"},
        {32774, "ｻｳﾝﾄﾞ"},
        {32776, "ﾌﾟﾚｲﾔｰ１"},
        {32777, "ﾌﾟﾚｲﾔｰ２"},
        {57665, "Zanbitの終了(&X)"},
        {32771, "ﾍﾙﾌﾟ(&H)"},
        {57664, "Zanbitについて (&A)..."},
    };
    // The same commands once more by id: the menus above show where an entry stands, this shows
    // that CommandAction finds an entry with the expected text.
    for (const Command& command : commands) {
        QAction* action = m_window->CommandAction(command.id);
        ASSERT_NE(action, nullptr) << command.id;
        EXPECT_EQ(action->text(), QString::fromUtf8(command.text)) << command.id;
    }
}

TEST_F(MainWindow, OpeningAMenuStopsTheTimerAndALevelStartsIt) {
    EXPECT_TRUE(m_window->FrameTimerActive());
    QMenu* level = TopMenu(0)->actions().at(0)->menu();
    emit TopMenu(0)->aboutToShow();
    EXPECT_FALSE(m_window->FrameTimerActive());
    emit level->aboutToShow();
    for (unsigned id : {32780u, 32781u, 32782u}) {
        EXPECT_EQ(m_window->CommandAction(id)->isChecked(),
                  m_frame->IsLevelChecked(int(id - 32779)));
    }
    m_window->CommandAction(32782)->trigger();
    EXPECT_TRUE(m_window->FrameTimerActive());
    EXPECT_EQ(m_frame->GameLevel(), 3);
    emit TopMenu(0)->aboutToShow();
    emit level->aboutToShow();
    EXPECT_FALSE(m_window->CommandAction(32781)->isChecked());
    EXPECT_TRUE(m_window->CommandAction(32782)->isChecked());
}

TEST_F(MainWindow, ModeMenuHoldsTheAddedCommandsAndPausesLikeTheOthers) {
    QMenu* mode = TopMenu(1);
    EXPECT_EQ(mode->title(), QStringLiteral("ﾓｰﾄﾞ(&M)"));
    QAction* volume = m_window->CommandAction(ID_MODE_VOLUME);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->text(), QStringLiteral("音量(&O)..."));
    EXPECT_TRUE(mode->actions().contains(volume));
    EXPECT_TRUE(m_window->FrameTimerActive());
    // Shows that the added menu is wired to the pause like the game's own menus.
    emit mode->aboutToShow();
    EXPECT_FALSE(m_window->FrameTimerActive());
}

TEST_F(MainWindow, ReplayPlaybackIsInTheModeMenuAndTheTitleSaysSo) {
    QAction* replay = m_window->CommandAction(ID_MODE_REPLAY);
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->text(), QStringLiteral("ﾘﾌﾟﾚｲ再生(&R)..."));
    EXPECT_TRUE(TopMenu(1)->actions().contains(replay));

    // A short match, recorded as the window closes it.
    m_frame->EnableReplays("replays");
    SendKey(QEvent::KeyPress, Qt::Key_Space, 65);
    for (int i = 0; i < 60; ++i) {
        m_frame->OnTimer();
    }
    m_frame->OnClose();
    const QStringList replays = QDir(m_folder.filePath("replays")).entryList({"*.zrp"});
    ASSERT_EQ(replays.size(), 1);
    ASSERT_TRUE(m_frame->OnPlayReplay(m_folder.filePath("replays/" + replays[0]).toStdString()));
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Zanbit - ﾘﾌﾟﾚｲ"));
    m_frame->OnTimer();
    SendKey(QEvent::KeyPress, Qt::Key_Space, 65); // pauses the playback: still a replay
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Zanbit - ﾘﾌﾟﾚｲ - 一時停止"));
    SendKey(QEvent::KeyRelease, Qt::Key_Space, 65);
    SendKey(QEvent::KeyPress, Qt::Key_Space, 65); // and resumes it
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Zanbit - ﾘﾌﾟﾚｲ"));
    SendKey(QEvent::KeyPress, Qt::Key_Escape, 9);
    EXPECT_FALSE(m_frame->PlaybackActive());
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Zanbit"));
    EXPECT_EQ(m_frame->TitleActive(), 1);
}

TEST_F(MainWindow, PlaybackKeysAndTheMouseOnTheBarSeek) {
    m_frame->EnableReplays("replays");
    SendKey(QEvent::KeyPress, Qt::Key_Space, 65);
    SendKey(QEvent::KeyRelease, Qt::Key_Space, 65);
    for (int i = 0; i < 1200; ++i) {
        m_frame->OnTimer();
    }
    m_frame->OnClose();
    const QStringList replays = QDir(m_folder.filePath("replays")).entryList({"*.zrp"});
    ASSERT_EQ(replays.size(), 1);
    ASSERT_TRUE(m_frame->OnPlayReplay(m_folder.filePath("replays/" + replays[0]).toStdString()));
    m_frame->OnTimer();
    const std::size_t length = m_frame->Playback().Length();
    ASSERT_GT(length, static_cast<std::size_t>(2 * PLAYBACK_SEEK_SHORT));
    // Each key as the window gets it; held, a seek key repeats.
    struct KeyCase {
        int qtKey;
        bool repeat;
        std::size_t played; // after it
    };
    const KeyCase keys[] = {
        {Qt::Key_End, false, length},
        {Qt::Key_Left, false, length - PLAYBACK_SEEK_SHORT},
        {Qt::Key_Left, true, length - 2 * PLAYBACK_SEEK_SHORT},
        {Qt::Key_Home, false, 0},
        {Qt::Key_Right, false, PLAYBACK_SEEK_SHORT},
        {Qt::Key_PageUp, false, 0},
        {Qt::Key_PageDown, false, length},
        {Qt::Key_Home, false, 0},
    };
    for (const KeyCase& key : keys) {
        SendKey(QEvent::KeyPress, key.qtKey, 0, key.repeat);
        EXPECT_EQ(m_frame->Playback().Played(), key.played) << key.qtKey;
    }
    SendKey(QEvent::KeyPress, Qt::Key_F, 41);
    SendKey(QEvent::KeyPress, Qt::Key_F, 41);
    EXPECT_EQ(m_frame->Playback().SpeedFrames(), 4);
    SendKey(QEvent::KeyPress, Qt::Key_S, 39);
    SendKey(QEvent::KeyPress, Qt::Key_S, 39);
    SendKey(QEvent::KeyPress, Qt::Key_S, 39);
    EXPECT_EQ(m_frame->Playback().SpeedTicks(), 2);
    SendKey(QEvent::KeyPress, Qt::Key_Space, 65);
    SendKey(QEvent::KeyPress, Qt::Key_Period, 60);
    SendKey(QEvent::KeyPress, Qt::Key_Period, 60);
    SendKey(QEvent::KeyPress, Qt::Key_Comma, 59);
    EXPECT_EQ(m_frame->Playback().Played(), 1u) << "two frames on and one back, paused";

    // The bar as the view drew it: a click on it seeks to its place, a drag follows the mouse
    // even off the bar, and a click beside it seeks nothing.
    CGameView* view = m_window->View();
    view->repaint();
    const QRect bar = view->PlaybackBar();
    ASSERT_FALSE(bar.isEmpty());
    auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    };
    const int middle = bar.center().y();
    mouse(QEvent::MouseButtonPress, QPoint(bar.left() + bar.width() / 2, middle), Qt::LeftButton);
    const double half = static_cast<double>(m_frame->Playback().Played()) / length;
    EXPECT_NEAR(half, 0.5, 1.5 / bar.width());
    mouse(QEvent::MouseMove, QPoint(bar.right() + 40, middle - 30), Qt::LeftButton);
    EXPECT_EQ(m_frame->Playback().Played(), length) << "dragged past the bar's end";
    mouse(QEvent::MouseMove, QPoint(bar.left() - 5, middle), Qt::LeftButton);
    EXPECT_EQ(m_frame->Playback().Played(), 0u);
    mouse(QEvent::MouseButtonRelease, QPoint(bar.left() - 5, middle), Qt::NoButton);
    mouse(QEvent::MouseMove, QPoint(bar.left() + bar.width() / 2, middle), Qt::NoButton);
    EXPECT_EQ(m_frame->Playback().Played(), 0u) << "the drag ended with the button";
    mouse(QEvent::MouseButtonPress,
          QPoint(bar.left() + bar.width() / 2, bar.top() - 3 * bar.height()), Qt::LeftButton);
    EXPECT_EQ(m_frame->Playback().Played(), 0u) << "above the bar";
    EXPECT_TRUE(m_frame->PlaybackPaused());
    SendKey(QEvent::KeyPress, Qt::Key_Escape, 9);
    EXPECT_FALSE(m_frame->PlaybackActive());
}

// The letter after '&' in a menu text (0 for none; "&&" is a plain '&').
QChar Mnemonic(const QString& text) {
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&')) {
                return text[i + 1].toUpper();
            }
            ++i;
        }
    }
    return QChar();
}

// Every menu's own letters (what Alt and the letter choose) in every menu and submenu, in
// both languages. Two items of one menu with one letter take no command: the letter only
// moves between them.
void ExpectOneItemALetter(QMenu* menu, const std::string& where) {
    QHash<QChar, QString> seen;
    for (QAction* action : menu->actions()) {
        const QString text = action->menu() ? action->menu()->title() : action->text();
        const QChar letter = Mnemonic(text);
        if (!letter.isNull()) {
            EXPECT_FALSE(seen.contains(letter))
                << where << ": \"" << text.toStdString() << "\" and \""
                << seen.value(letter).toStdString() << "\" share the letter";
            seen.insert(letter, text);
        }
        if (action->menu()) {
            ExpectOneItemALetter(action->menu(), where + " > " + text.toStdString());
        }
    }
}

TEST_F(MainWindow, EveryMenuItemHasALetterOfItsOwnInBothLanguages) {
    for (unsigned language : {ID_LANGUAGE_JAPANESE, ID_LANGUAGE_ENGLISH}) {
        m_window->CommandAction(language)->trigger();
        QApplication::processEvents(); // the menus are made again after the command
        for (QAction* top : m_window->menuBar()->actions()) {
            ExpectOneItemALetter(top->menu(), top->menu()->title().toStdString());
        }
    }
    m_window->CommandAction(ID_LANGUAGE_JAPANESE)->trigger();
    QApplication::processEvents();
}

TEST_F(MainWindow, ModeMenuChoosesWhoPlaysAndTheCpusStrengthWithRadioChecks) {
    QMenu* mode = TopMenu(1);
    const struct {
        unsigned id;
        const char* text;
    } items[] = {{ID_MODE_TWO_PLAYERS, "2人対戦(&2)"},
                 {ID_MODE_VERSUS_CPU, "CPU 対戦(&C)"},
                 {ID_MODE_CPU_WATCH, "CPU観戦(&W)"}};
    const QList<QAction*> actions = mode->actions();
    ASSERT_GE(actions.size(), 4);
    for (int i = 0; i < 3; ++i) {
        QAction* action = m_window->CommandAction(items[i].id);
        ASSERT_NE(action, nullptr) << items[i].id;
        EXPECT_EQ(action->text(), QString::fromUtf8(items[i].text));
        EXPECT_EQ(actions[i], action);
        EXPECT_TRUE(action->isCheckable());
    }
    QMenu* strength = actions[3]->menu();
    ASSERT_NE(strength, nullptr);
    EXPECT_EQ(strength->title(), QStringLiteral("CPUの強さ"));
    ASSERT_EQ(strength->actions().size(), CPU_LEVEL_MAX);
    for (int level = CPU_LEVEL_MIN; level <= CPU_LEVEL_MAX; ++level) {
        QAction* action = m_window->CommandAction(ID_CPU_LEVEL_1 + unsigned(level - 1));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(strength->actions()[level - 1], action);
        EXPECT_EQ(action->text(), QStringLiteral("ﾚﾍﾞﾙ&%1").arg(level));
    }

    // The checks as the frame has them: two players and strength 3 at first.
    auto checked = [this](unsigned id) { return m_window->CommandAction(id)->isChecked(); };
    emit mode->aboutToShow();
    emit strength->aboutToShow();
    EXPECT_TRUE(checked(ID_MODE_TWO_PLAYERS));
    EXPECT_FALSE(checked(ID_MODE_VERSUS_CPU));
    EXPECT_FALSE(checked(ID_MODE_CPU_WATCH));
    EXPECT_TRUE(checked(ID_CPU_LEVEL_1 + 2));

    m_window->CommandAction(ID_MODE_VERSUS_CPU)->trigger();
    m_window->CommandAction(ID_CPU_LEVEL_1 + CPU_LEVEL_MAX - 1)->trigger(); // the strongest
    EXPECT_TRUE(m_window->FrameTimerActive());
    EXPECT_TRUE(m_frame->IsModeChecked(MODE_VERSUS_CPU));
    EXPECT_EQ(m_frame->CpuLevelOf(1), CPU_LEVEL_MAX);
    emit mode->aboutToShow();
    emit strength->aboutToShow();
    EXPECT_FALSE(checked(ID_MODE_TWO_PLAYERS));
    EXPECT_TRUE(checked(ID_MODE_VERSUS_CPU));
    for (int level = CPU_LEVEL_MIN; level <= CPU_LEVEL_MAX; ++level) {
        EXPECT_EQ(checked(ID_CPU_LEVEL_1 + unsigned(level - 1)), level == CPU_LEVEL_MAX) << level;
    }

    // A setting changed behind the menu's back shows when it opens next.
    m_frame->OnGameMode(ID_MODE_CPU_WATCH);
    m_frame->OnCpuLevel(ID_CPU_LEVEL_1);
    emit mode->aboutToShow();
    EXPECT_TRUE(checked(ID_MODE_CPU_WATCH));
    EXPECT_FALSE(checked(ID_MODE_VERSUS_CPU));
    EXPECT_TRUE(checked(ID_CPU_LEVEL_1));
    EXPECT_FALSE(checked(ID_CPU_LEVEL_1 + CPU_LEVEL_MAX - 1));
    ExtSettings saved;
    saved.Load(EXT_SETTINGS_FILE_NAME);
    EXPECT_EQ(saved.m_mode, MODE_CPU_WATCH);
    EXPECT_EQ(saved.m_cpuLevel, 1);
}

TEST_F(MainWindow, ModeMenuChoosesPlayer1sStrengthForWatchingApart) {
    QMenu* mode = TopMenu(1);
    const QList<QAction*> actions = mode->actions();
    ASSERT_GE(actions.size(), 5);
    QMenu* strength1 = actions[4]->menu();
    ASSERT_NE(strength1, nullptr);
    EXPECT_EQ(strength1->title(), QStringLiteral("CPUの強さ 1P (観戦)"));
    ASSERT_EQ(strength1->actions().size(), CPU_LEVEL_MAX);
    for (int level = CPU_LEVEL_MIN; level <= CPU_LEVEL_MAX; ++level) {
        QAction* action = m_window->CommandAction(ID_CPU_LEVEL1_1 + unsigned(level - 1));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(strength1->actions()[level - 1], action);
        EXPECT_EQ(action->text(), QStringLiteral("ﾚﾍﾞﾙ&%1").arg(level));
    }
    auto checked = [this](unsigned id) { return m_window->CommandAction(id)->isChecked(); };

    m_window->CommandAction(ID_MODE_CPU_WATCH)->trigger();
    m_window->CommandAction(ID_CPU_LEVEL1_1 + CPU_LEVEL_MAX - 1)->trigger();
    m_window->CommandAction(ID_CPU_LEVEL_1)->trigger();
    EXPECT_EQ(m_frame->CpuLevelOf(0), CPU_LEVEL_MAX);
    EXPECT_EQ(m_frame->CpuLevelOf(1), CPU_LEVEL_MIN);
    emit strength1->aboutToShow();
    for (int level = CPU_LEVEL_MIN; level <= CPU_LEVEL_MAX; ++level) {
        EXPECT_EQ(checked(ID_CPU_LEVEL1_1 + unsigned(level - 1)), level == CPU_LEVEL_MAX) << level;
        EXPECT_EQ(checked(ID_CPU_LEVEL_1 + unsigned(level - 1)), level == CPU_LEVEL_MIN) << level;
    }
    ExtSettings saved;
    saved.Load(EXT_SETTINGS_FILE_NAME);
    EXPECT_EQ(saved.m_cpuLevel1, CPU_LEVEL_MAX);
    EXPECT_EQ(saved.m_cpuLevel, CPU_LEVEL_MIN);
}

TEST_F(MainWindow, VolumesChosenInTheDialogAreKeptInTheirOwnFile) {
    QFile ini(m_folder.filePath("Zanbit.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray before = ini.readAll();
    ini.close();
    bool answered = false;
    QTimer::singleShot(0, [&answered] {
        auto* dialog = qobject_cast<CVolumeDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        auto* effects = qobject_cast<QSlider*>(dialog->Control(CVolumeDlg::ID_EFFECTS_SLIDER));
        auto* music = qobject_cast<QSlider*>(dialog->Control(CVolumeDlg::ID_MUSIC_SLIDER));
        auto* ok = qobject_cast<QPushButton*>(dialog->Control(1));
        if (effects && music && ok) {
            effects->setValue(25);
            music->setValue(70);
            answered = true;
            ok->click();
        } else {
            dialog->reject();
        }
    });
    emit TopMenu(1)->aboutToShow();
    m_window->CommandAction(ID_MODE_VOLUME)->trigger();
    ASSERT_TRUE(answered);
    EXPECT_EQ(m_frame->Ext().m_effectsVolume, 25);
    EXPECT_EQ(m_frame->Ext().m_musicVolume, 70);
    EXPECT_TRUE(m_window->FrameTimerActive());
    ExtSettings saved;
    ASSERT_TRUE(saved.Load(m_folder.filePath(EXT_SETTINGS_FILE_NAME).toUtf8().constData()));
    EXPECT_EQ(saved.m_effectsVolume, 25);
    EXPECT_EQ(saved.m_musicVolume, 70);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), before);
}

TEST_F(MainWindow, ASaveThatFailsIsShownInABoxAndTheSettingStays) {
    CQtMessageBox qtBox;
    host::SetMessageBox(&qtBox);
    // A folder where the new file would go makes the save fail, even for root.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("Zanbit.ini.tmp")));
    QFile ini(m_folder.filePath("Zanbit.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray before = ini.readAll();
    ini.close();
    bool answered = false;
    QString shownText;
    QString shownTitle;
    QWidget* shownOwner = nullptr;
    // The sound dialog first, then the box that its save brings up; each is answered as soon as
    // it is the modal widget.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<CSoundConfigDlg*>(modal); dialog && !answered) {
            auto* effects = qobject_cast<QCheckBox*>(dialog->Control(1030));
            auto* ok = qobject_cast<QPushButton*>(dialog->Control(1));
            if (effects && ok) {
                effects->setChecked(false);
                answered = true;
                ok->click();
            } else {
                dialog->reject();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shownText = box->text();
            shownTitle = box->windowTitle();
            shownOwner = box->parentWidget();
            box->accept();
        }
    });
    poll.start(20);
    m_window->CommandAction(ID_SOUND_SETTINGS)->trigger();
    poll.stop();
    host::SetMessageBox(nullptr);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(shownText.startsWith(QStringLiteral("設定を保存できませんでした。")))
        << shownText.toStdString();
    EXPECT_TRUE(shownText.contains(QStringLiteral("Zanbit.ini.tmp: cannot create: Is a directory")))
        << shownText.toStdString();
    EXPECT_EQ(shownTitle, QStringLiteral("Zanbit"));
    EXPECT_EQ(shownOwner, m_window.get()) << "the box belongs to the game's window, over it";
    EXPECT_EQ(m_frame->Setting(SETTING_SOUND), 2) << "the setting stays in force for this run";
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), before);
}

TEST_F(MainWindow, PhysicalKeysReachTheKeyStateWithoutTheirRepeats) {
    SendKey(QEvent::KeyPress, Qt::Key_A, 38);
    EXPECT_EQ(KeyState(0x1E), 0x80);
    // A held key repeats as a release and a press, both marked as repeats.
    SendKey(QEvent::KeyRelease, Qt::Key_A, 38, true);
    EXPECT_EQ(KeyState(0x1E), 0x80);
    // A second key while A is held: the two are tracked apart, so releasing A must leave Left, DIK
    // 0xCB, at 0x80.
    SendKey(QEvent::KeyPress, Qt::Key_Left, 113);
    EXPECT_EQ(KeyState(0xCB), 0x80);
    SendKey(QEvent::KeyRelease, Qt::Key_A, 38);
    EXPECT_EQ(KeyState(0x1E), 0x00);
    EXPECT_EQ(KeyState(0xCB), 0x80);
    // Opening a menu lets every key go: their releases would reach the menu, not the game.
    emit TopMenu(0)->aboutToShow();
    EXPECT_EQ(KeyState(0xCB), 0x00);
}

TEST_F(MainWindow, EscapeTogglesThePauseAndSpaceLeavesTheTitle) {
    EXPECT_TRUE(m_window->FrameTimerActive());
    SendKey(QEvent::KeyPress, Qt::Key_Escape, 9);
    SendKey(QEvent::KeyRelease, Qt::Key_Escape, 9);
    EXPECT_FALSE(m_window->FrameTimerActive());
    SendKey(QEvent::KeyPress, Qt::Key_Escape, 9);
    EXPECT_TRUE(m_window->FrameTimerActive());
    EXPECT_EQ(m_frame->Title().m_startRequested, 0);
    SendKey(QEvent::KeyPress, Qt::Key_Space, 65);
    EXPECT_NE(m_frame->Title().m_startRequested, 0);
}

TEST_F(MainWindow, TitleSaysWhenTheGameIsPaused) {
    const QString running = QStringLiteral("Zanbit");
    const QString paused = QStringLiteral("Zanbit - 一時停止");
    EXPECT_EQ(m_window->windowTitle(), running);
    // Escape, twice.
    SendKey(QEvent::KeyPress, Qt::Key_Escape, 9);
    EXPECT_EQ(m_window->windowTitle(), paused);
    SendKey(QEvent::KeyPress, Qt::Key_Escape, 9);
    EXPECT_EQ(m_window->windowTitle(), running);
    // A menu opened and closed without a command: paused until a click.
    emit TopMenu(0)->aboutToShow();
    // Hiding the menu does not resume the game by itself. It takes the click below, or a command.
    emit TopMenu(0)->aboutToHide();
    EXPECT_EQ(m_window->windowTitle(), paused);
    m_frame->OnLButtonDown();
    EXPECT_EQ(m_window->windowTitle(), running);
    // Another window activated, then this one again.
    m_frame->OnActivate(false);
    EXPECT_EQ(m_window->windowTitle(), paused);
    // Coming back resumes here because the game was running when the window lost activation.
    m_frame->OnActivate(true);
    EXPECT_EQ(m_window->windowTitle(), running);
}

// A menu opened by its letter or a click and closed with Escape: the game stays paused as
// after any menu closed without a command, and the keys typed next are the game's, not the
// menu bar's (which would open the menu again on an arrow key or take the Escape itself).
TEST_F(MainWindow, EscapeClosingAMenuGivesTheNextKeysBackToTheGame) {
    // One way to open a menu: by Alt and its letter, or by a click if letter is Qt::Key_unknown.
    // The index menu is the one that TopMenu takes.
    struct Opener {
        const char* how;
        int menu;
        Qt::Key letter; // Qt::Key_unknown: a click on the menu's title
    };
    // Alt+G stands twice so that the same menu is opened again right after a full round of
    // closing, playing and resuming; something left over from the first round would show in the
    // second.
    const Opener openers[] = {{"Alt+G", 0, Qt::Key_G},
                              {"Alt+G", 0, Qt::Key_G},
                              {"Alt+M", 1, Qt::Key_M},
                              {"click", 0, Qt::Key_unknown},
                              {"click", 1, Qt::Key_unknown}};
    QMenuBar* bar = m_window->menuBar();
    // Keys go to the window's focus widget (here a pop-up that closed may stay the active
    // window, which a window manager would not let it).
    auto typed = [this](Qt::Key key) {
        QWidget* target = m_window->focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
    };
    for (const Opener& opener : openers) {
        SCOPED_TRACE(opener.how);
        // As the window manager does once a pop-up is gone.
        m_window->windowHandle()->requestActivate();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activeWindow() == m_window.get(); }));
        // Each round relies on the one before it having resumed the game.
        ASSERT_TRUE(m_window->FrameTimerActive());
        QMenu* menu = TopMenu(opener.menu);
        if (opener.letter != Qt::Key_unknown) {
            QTest::keyClick(m_window.get(), opener.letter, Qt::AltModifier);
        } else {
            // A click needs the title's place on the bar, so its rectangle is asked for and its
            // centre clicked.
            const QRect title = bar->actionGeometry(bar->actions().at(opener.menu));
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title.center());
        }
        // A pop-up may open a few events later. qWaitFor keeps handling events until this very
        // menu is the active one, and gives up after a while.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }));
        EXPECT_FALSE(m_window->FrameTimerActive());
        QTest::keyClick(menu, Qt::Key_Escape);
        // Lets work that was queued as the menu closed take place before the focus is looked at.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Zanbit - 一時停止"));
        EXPECT_NE(m_window->focusWidget(), bar);
        EXPECT_EQ(bar->activeAction(), nullptr); // no menu title left highlighted

        // An arrow key moves a ship instead of opening the menu again.
        QWidget* target = m_window->focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyPress(target, Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // The key has to arrive in the game's own state, at Down's DIK code 0xD0. It works while
        // the game is paused, since the state is kept apart from the timer. The release below
        // clears it for the next round.
        EXPECT_EQ(KeyState(0xD0), 0x80);
        QTest::keyRelease(m_window->focusWidget(), Qt::Key_Down);
        EXPECT_EQ(KeyState(0xD0), 0x00);
        // The game's Escape: the first clears its pause toggle, the second resumes.
        typed(Qt::Key_Escape);
        EXPECT_FALSE(m_window->FrameTimerActive());
        typed(Qt::Key_Escape);
        EXPECT_TRUE(m_window->FrameTimerActive());
        EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Zanbit"));
        // The EXPECT above does not stop the test, so a round that failed to resume is helped
        // along here; otherwise the ASSERT at the top of the loop would end the test before the
        // remaining openers were tried.
        if (!m_window->FrameTimerActive()) {
            m_frame->OnLButtonDown(); // the next case starts from a running game
        }
    }
}

TEST_F(MainWindow, PausedGameKeepsShowingItsPlayfieldsAroundThePauseMenu) {
    SendKey(QEvent::KeyPress, Qt::Key_Space, 65);
    for (int i = 0; i < 30; ++i) {
        m_frame->OnTimer();
    }
    const QImage before = m_window->View()->grab().toImage();
    SendKey(QEvent::KeyPress, Qt::Key_Escape, 9);
    ASSERT_FALSE(m_window->FrameTimerActive());
    EXPECT_TRUE(m_window->View()->Overlay().pause.shown);
    m_window->View()->repaint();
    QApplication::processEvents();
    const QImage after = m_window->View()->grab().toImage();
    ASSERT_EQ(before.size(), after.size());
    // "PAUSE" and its menu in the middle of the picture; around them the playfields as they
    // were when the game paused.
    const QRect middle(after.width() / 4, after.height() / 4, after.width() / 2,
                       after.height() / 2);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ++(middle.contains(x, y) ? inside : outside);
            }
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 1000) << "the pause menu";
    // Paints while paused (the desktop's own requests) present the same picture.
    m_window->View()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(m_window->View()->grab().toImage(), after);
    int lit = 0;
    for (int y = 0; y < after.height(); y += 7) {
        for (int x = 0; x < after.width(); x += 5) {
            lit += (after.pixel(x, y) & 0xFFFFFF) != 0;
        }
    }
    EXPECT_GT(lit, 0) << "the playfields, not a cleared window";
    // The menu takes the arrows and Space while it shows: Space does not reach the game.
    for (const auto& [key, scanCode] : {std::pair{Qt::Key_Down, 116}, std::pair{Qt::Key_Up, 111}}) {
        SendKey(QEvent::KeyPress, key, scanCode);
        SendKey(QEvent::KeyRelease, key, scanCode);
        EXPECT_EQ(m_window->View()->Overlay().pause.selected, key == Qt::Key_Down ? 1 : 0);
    }
    const int frames = m_frame->Battle().m_frames;
    SendKey(QEvent::KeyPress, Qt::Key_Space, 65);
    SendKey(QEvent::KeyRelease, Qt::Key_Space, 65);
    EXPECT_TRUE(m_window->FrameTimerActive()) << "its first item resumes";
    EXPECT_FALSE(m_window->View()->Overlay().pause.shown);
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Zanbit"));
    m_frame->OnTimer();
    EXPECT_EQ(m_frame->Battle().m_frames, frames + 1);
    EXPECT_EQ(m_frame->LastInput().spaceDowns, 0) << "the menu's Space is not the match's";
}

TEST_F(MainWindow, NothingOfThePauseMenuStaysOnTheScreenOnceTheGameRunsAgain) {
    // What the screen shows is the window's own buffer, which keeps what each paint left
    // where the picture did not change: the paints after the pause must take the menu away
    // there too (the screen's picture, not a fresh render of the view, is read here).
    SendKey(QEvent::KeyPress, Qt::Key_Space, 65);
    for (int i = 0; i < 30; ++i) {
        m_frame->OnTimer();
    }
    const auto highlighted = [this] {
        const QImage screen = m_window->screen()
                                  ->grabWindow(m_window->winId())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                count += screen.pixel(x, y) == COverlayPainter::HIGHLIGHT.rgb();
            }
        }
        return count;
    };
    ASSERT_EQ(highlighted(), 0);
    SendKey(QEvent::KeyPress, Qt::Key_Escape, 9);
    m_window->View()->repaint();
    ASSERT_GT(highlighted(), 200) << "PAUSE, in the buffer";
    SendKey(QEvent::KeyPress, Qt::Key_Escape, 9);
    ASSERT_TRUE(m_window->FrameTimerActive());
    for (int i = 0; i < 3; ++i) {
        m_frame->OnTimer();
        m_window->View()->PaintOwed();
    }
    EXPECT_EQ(highlighted(), 0);
}

TEST_F(MainWindow, TheJoystickMovesAndChoosesInThePauseMenu) {
    SendKey(QEvent::KeyPress, Qt::Key_Space, 65);
    for (int i = 0; i < 5; ++i) {
        m_frame->OnTimer();
    }
    SendKey(QEvent::KeyPress, Qt::Key_Escape, 9);
    ASSERT_TRUE(m_window->View()->Overlay().pause.shown);
    const auto selected = [this] { return m_window->View()->Overlay().pause.selected; };
    // Pushed down: the next item, once however long it is held; up again: the first. (Held
    // as the menu opened, it would steer the ship, not the menu: it starts from the middle.)
    m_joystick.SetState(0, 0, 0);
    QTest::qWait(30);
    m_joystick.SetState(0, 1000, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected() == 1; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(selected(), 1);
    m_joystick.SetState(0, 0, 0);
    QTest::qWait(30);
    m_joystick.SetState(0, -1000, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected() == 0; }, 5000));
    m_joystick.SetState(0, 0, 0);
    QTest::qWait(30);
    EXPECT_FALSE(m_window->FrameTimerActive());
    // A button: resume.
    m_joystick.SetState(0, 0, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->FrameTimerActive(); }, 5000));
    m_joystick.SetState(0, 0, 0);
}

// Counts the paints a widget is sent.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Adds 1 for a paint event and 0 for others. Returning false passes the event on, so the
    // widget still paints.
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(MainWindow, TickPaintsWaitForTheScreensRefresh) {
    m_window->StopFrameTimer(); // the test ticks by itself
    SendKey(QEvent::KeyPress, Qt::Key_Space, 65);
    for (int i = 0; i < 60; ++i) {
        m_frame->Tick();
    }
    CGameView* view = m_window->View();
    PaintCounter counter;
    view->installEventFilter(&counter);
    // A screen that refreshes once a second: within the second after a paint, the ticks'
    // paints are left, and the picture is painted when asked for or when the ticks stop.
    view->SetRefreshRate(1);
    view->repaint();
    ASSERT_EQ(counter.paints, 1);
    for (int i = 0; i < 3; ++i) {
        m_frame->Tick();
        view->PaintTick();
    }
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(view->TickPaintsLeft(), 2) << "the third tick's picture is still to be shown";
    m_window->StartFrameTimer();
    m_window->StopFrameTimer();
    EXPECT_EQ(counter.paints, 2) << "the last tick's picture is painted when the ticks stop";
    m_window->StopFrameTimer();
    EXPECT_EQ(counter.paints, 2) << "and only once";
    // The window's own paints are never left: the picture is the newest tick's.
    m_frame->Tick();
    view->PaintTick();
    EXPECT_EQ(counter.paints, 2);
    const QImage shown = view->grab().toImage();
    EXPECT_EQ(counter.paints, 3);
    view->SetDirectPresentation(false);
    const QImage through = view->grab().toImage();
    view->SetDirectPresentation(true);
    EXPECT_EQ(shown, through);
    // Without a refresh rate, and through the primary, each tick paints.
    view->SetRefreshRate(0);
    m_frame->Tick();
    view->PaintTick();
    EXPECT_EQ(counter.paints, 5);
    view->SetRefreshRate(1);
    view->SetDirectPresentation(false);
    m_frame->Tick();
    view->PaintTick();
    view->SetDirectPresentation(true);
    EXPECT_EQ(counter.paints, 6);
    EXPECT_EQ(view->TickPaintsLeft(), 2);
    view->removeEventFilter(&counter);
}

// The clock the view's pacing reads in the test below.
qint64 g_paceNs = 0;

// Notes when each paint a widget is sent comes, by the test's clock, and which tick it shows.
class PaintTimes : public QObject {
public:
    int tick = 0;
    std::vector<qint64> times;
    std::vector<int> ticks;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            times.push_back(g_paceNs);
            ticks.push_back(tick);
        }
        return false;
    }
};

TEST_F(MainWindow, TickPaintsShowOncePerRefreshOnASteadySchedule) {
    m_window->StopFrameTimer(); // the test ticks by itself, on its own clock
    SendKey(QEvent::KeyPress, Qt::Key_Space, 65);
    for (int i = 0; i < 60; ++i) {
        m_frame->Tick();
    }
    CGameView* view = m_window->View();
    g_paceNs = 0;
    view->SetClock([] { return g_paceNs; });
    view->SetRefreshRate(60);
    view->repaint();
    PaintTimes paints;
    view->installEventFilter(&paints);
    // One second of 100 Hz ticks; the presentation timer fires when it is due, to the next
    // half millisecond of the clock, as a real timer wakes a little late.
    constexpr qint64 STEP_NS = 500'000;
    constexpr qint64 TICK_NS = 10'000'000;
    for (g_paceNs = STEP_NS; g_paceNs <= 1'000'000'000; g_paceNs += STEP_NS) {
        if (g_paceNs % TICK_NS == 0) {
            m_frame->Tick();
            ++paints.tick;
            view->PaintTick();
        }
        const qint64 due = view->NextPresentNs();
        if (due >= 0 && due <= g_paceNs) {
            view->PresentDue();
        }
    }
    const std::size_t count = paints.times.size();
    EXPECT_GE(count, 59u);
    EXPECT_LE(count, 61u);
    ASSERT_GE(count, 2u);
    qint64 shortest = paints.times[1] - paints.times[0];
    qint64 longest = shortest;
    for (std::size_t i = 1; i < count; ++i) {
        const qint64 interval = paints.times[i] - paints.times[i - 1];
        shortest = std::min(shortest, interval);
        longest = std::max(longest, interval);
        EXPECT_GT(paints.ticks[i], paints.ticks[i - 1]) << "paint " << i << " shows a new tick";
    }
    EXPECT_GE(shortest, 16'000'000) << "no paint before the refresh after the last";
    EXPECT_LE(longest - shortest, 1'000'000)
        << "intervals of " << shortest << " to " << longest << " ns";
    // The picture shown is the newest tick's, as a paint through the primary makes it.
    const QImage shown = view->grab().toImage();
    view->SetDirectPresentation(false);
    EXPECT_EQ(shown, view->grab().toImage());
    view->SetDirectPresentation(true);
    // Once the ticks stop the timer paints what is left and stops; after a stall the ticks
    // bring one paint, not the refreshes missed.
    for (int i = 0; i < 3 && view->NextPresentNs() >= 0; ++i) {
        g_paceNs = std::max(g_paceNs, view->NextPresentNs());
        view->PresentDue();
    }
    EXPECT_EQ(view->NextPresentNs(), -1) << "no wake-ups while nothing ticks";
    const std::size_t before = paints.times.size();
    g_paceNs += 200'000'000;
    m_frame->Tick();
    ++paints.tick;
    view->PaintTick();
    view->PresentDue();
    view->PresentDue();
    EXPECT_EQ(paints.times.size(), before + 1);
    view->removeEventFilter(&paints);
    view->SetClock(nullptr);
}

// The view painted into an image of the given device pixel ratio, straight or through the
// primary.
QImage RenderView(CGameView* view, double ratio, bool direct) {
    view->SetDirectPresentation(direct);
    // Rounded up so that a part of a pixel at the edge still has room: a width of 481 at ratio 1.5
    // is 721.5 and becomes 722.
    const QSize size(static_cast<int>(std::ceil(view->width() * ratio)),
                     static_cast<int>(std::ceil(view->height() * ratio)));
    QImage image(size, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // A colour to stand out: whatever the view leaves unpainted stays magenta and can be told from
    // the black around the picture.
    image.fill(Qt::magenta);
    view->render(&image);
    view->SetDirectPresentation(true);
    return image;
}

// Pixels where two pictures of one size differ.
int DifferingPixels(const QImage& a, const QImage& b) {
    // A negative count for different sizes, so that a comparison with 0 fails instead of reading
    // past the smaller picture.
    if (a.size() != b.size()) {
        return -1;
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Reads whole 32-bit pixels, so both pictures must be in a 32-bit format, such as the
        // RGB32 that RenderView makes.
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            count += rowA[x] != rowB[x];
        }
    }
    return count;
}

TEST_F(MainWindow, PresentsThePrimaryThroughTheDisplayPalette) {
    // The match's playfields, which show from its first frames on.
    SendKey(QEvent::KeyPress, Qt::Key_Space, 65);
    for (int i = 0; i < 30; ++i) {
        m_frame->OnTimer();
    }
    // At ratio 1 one image pixel is one pixel of the view, and the sizes asserted below are equal,
    // so the same x and y can be used for the image and for the primary.
    const QImage shown = RenderView(m_window->View(), 1, false);
    ASSERT_FALSE(m_window->View()->LastPaintWasDirect());
    const host::PixelSurface* primary = m_frame->Display().Surface();
    ASSERT_NE(primary, nullptr);
    ASSERT_EQ(primary->Width(), m_window->View()->width());
    ASSERT_EQ(primary->Height(), m_window->View()->height());
    const host::PaletteEntry* palette = host::Display::SystemPalette();
    int lit = 0;
    for (int y = 0; y < primary->Height(); y += 7) {
        for (int x = 0; x < primary->Width(); x += 5) {
            // The primary holds palette indices and not colours. Each sample goes through the
            // system palette and must match the painted pixel exactly.
            const host::PaletteEntry& colour = palette[primary->At(x, y)];
            ASSERT_EQ(shown.pixel(x, y), qRgb(colour.red, colour.green, colour.blue));
            // Index 0 counts as unlit; with nothing but zeros the loop could pass on an empty
            // primary.
            lit += primary->At(x, y) != 0;
        }
    }
    EXPECT_GT(lit, 0) << "the playfields are on the primary";
}

TEST_F(MainWindow, DirectPictureIsThePrimarysAtEverySizeAndPixelRatio) {
    m_window->StopFrameTimer(); // the test ticks by itself
    CGameView* view = m_window->View();
    const QSize sizes[] = {{958, 615}, {480, 295}, {481, 296}, {1, 1},      {2, 3},    {7, 640},
                           {239, 319}, {240, 320}, {641, 401}, {1279, 979}, {333, 777}};
    const double ratios[] = {1, 2, 3, 1.5};
    for (int state = 0; state < 2; ++state) {
        if (state == 0) {
            // The title, its picture drawn.
            for (int i = 0; i < 40; ++i) {
                m_frame->Tick();
            }
            ASSERT_NE(m_frame->TitleActive(), 0);
        } else {
            SendKey(QEvent::KeyPress, Qt::Key_Space, 65);
            for (int i = 0; i < 60; ++i) {
                m_frame->Tick();
            }
            ASSERT_EQ(m_frame->TitleActive(), 0);
        }
        for (int layout = 0; layout < 4; ++layout) {
            view->SetLayout((layout & 1) != 0, (layout & 2) != 0);
            for (const QSize& size : sizes) {
                view->resize(size);
                QApplication::processEvents();
                const host::Rect area =
                    PictureRect(size.width(), size.height(), (layout & 1) != 0, (layout & 2) != 0);
                ASSERT_EQ(view->PictureArea(), QRect(area.left, area.top, area.right - area.left,
                                                     area.bottom - area.top));
                ASSERT_EQ(m_frame->Display().Width(), area.right - area.left);
                ASSERT_EQ(m_frame->Display().Height(), area.bottom - area.top);
                for (double ratio : ratios) {
                    SCOPED_TRACE(testing::Message()
                                 << "state " << state << " layout " << layout << " size "
                                 << size.width() << "x" << size.height() << " ratio " << ratio);
                    const QImage direct = RenderView(view, ratio, true);
                    EXPECT_EQ(view->LastPaintWasDirect(), ratio != 1.5);
                    const QImage through = RenderView(view, ratio, false);
                    EXPECT_FALSE(view->LastPaintWasDirect());
                    EXPECT_EQ(DifferingPixels(direct, through), 0);
                    // Black around the picture, never the image's own background.
                    EXPECT_EQ(direct.pixel(0, 0) == qRgb(255, 0, 255), false);
                }
            }
        }
    }
}

// The window with its view options, in a fresh window over the same folder.
TEST_F(MainWindow, ViewOptionsAreKeptAcrossStarts) {
    EXPECT_FALSE(m_window->IsFullscreen());
    ASSERT_NE(m_window->CommandAction(ID_VIEW_KEEP_ASPECT), nullptr);
    m_window->CommandAction(ID_VIEW_KEEP_ASPECT)->trigger();
    m_window->CommandAction(ID_VIEW_WHOLE_MULTIPLES)->trigger();
    SendKey(QEvent::KeyPress, Qt::Key_F11, 95);
    SendKey(QEvent::KeyRelease, Qt::Key_F11, 95);
    EXPECT_TRUE(m_window->IsFullscreen());
    EXPECT_FALSE(m_window->menuBar()->isVisible());
    ExtSettings saved;
    ASSERT_TRUE(saved.Load(EXT_SETTINGS_FILE_NAME));
    EXPECT_EQ(saved.m_keepAspect, 1);
    EXPECT_EQ(saved.m_integerScale, 1);
    EXPECT_EQ(saved.m_fullscreen, 1);

    m_frame.reset();
    m_window.reset();
    m_window = std::make_unique<CMainWindow>();
    m_frame = std::make_unique<CMainFrame>(m_window.get());
    m_window->AttachFrame(m_frame.get());
    ASSERT_TRUE(ShowAndWait(m_window.get()));
    EXPECT_TRUE(m_window->IsFullscreen());
    QApplication::processEvents();
    const QSize size = m_window->View()->size();
    const host::Rect area = PictureRect(size.width(), size.height(), true, true);
    EXPECT_EQ(m_window->View()->PictureArea(),
              QRect(area.left, area.top, area.right - area.left, area.bottom - area.top));
    EXPECT_EQ(m_frame->ClientRect().right, area.right - area.left);

    // Alt+Enter leaves the whole screen, and the menu comes back.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier, 36, 0, 0);
    QApplication::sendEvent(m_window.get(), &enter);
    EXPECT_FALSE(m_window->IsFullscreen());
    EXPECT_TRUE(m_window->menuBar()->isVisibleTo(m_window.get()));
    ASSERT_TRUE(saved.Load(EXT_SETTINGS_FILE_NAME));
    EXPECT_EQ(saved.m_fullscreen, 0);
    // The options off again: the picture fills the view.
    m_window->CommandAction(ID_VIEW_KEEP_ASPECT)->trigger();
    m_window->CommandAction(ID_VIEW_WHOLE_MULTIPLES)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(m_window->View()->PictureArea(), m_window->View()->rect());
    ASSERT_TRUE(saved.Load(EXT_SETTINGS_FILE_NAME));
    EXPECT_EQ(saved.m_keepAspect, 0);
    EXPECT_EQ(saved.m_integerScale, 0);
}

TEST_F(MainWindow, FailedCopyKeepsTheLastDirectPicture) {
    m_window->StopFrameTimer(); // the test ticks by itself
    SendKey(QEvent::KeyPress, Qt::Key_Space, 65);
    for (int i = 0; i < 60; ++i) {
        m_frame->Tick();
    }
    CGameView* view = m_window->View();
    const QImage before = RenderView(view, 1, true);
    ASSERT_TRUE(view->LastPaintWasDirect());
    // The playfields move on, then a paint's copy fails: the title is back without its
    // picture. The window keeps what the last paint showed, not the playfields of now.
    const host::PixelSurface& field = *m_frame->Playfield(0).Surface();
    const std::vector<std::uint8_t> shownField(field.Pixels(),
                                               field.Pixels() + field.Width() * field.Height());
    for (int i = 0; i < 20; ++i) {
        m_frame->Tick();
    }
    ASSERT_NE(shownField, std::vector<std::uint8_t>(
                              field.Pixels(), field.Pixels() + field.Width() * field.Height()));
    ForceTitle(*m_frame);
    m_frame->Title().m_picture.m_created = false;
    const QImage after = RenderView(view, 1, true);
    EXPECT_FALSE(view->LastPaintWasDirect());
    EXPECT_EQ(DifferingPixels(before, after), 0);
    m_frame->Title().m_picture.m_created = true;
}

TEST_F(MainWindow, FailedCopyAfterAResizeShowsBlack) {
    m_window->StopFrameTimer(); // the test ticks by itself
    SendKey(QEvent::KeyPress, Qt::Key_Space, 65);
    for (int i = 0; i < 60; ++i) {
        m_frame->Tick();
    }
    CGameView* view = m_window->View();
    RenderView(view, 1, true);
    ASSERT_TRUE(view->LastPaintWasDirect());
    ForceTitle(*m_frame);
    m_frame->Title().m_picture.m_created = false;
    view->resize(view->width() - 10, view->height() - 10);
    QApplication::processEvents();
    const QImage after = RenderView(view, 1, true);
    m_frame->Title().m_picture.m_created = true;
    QImage black(after.size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_EQ(DifferingPixels(after, black), 0) << "a new primary starts empty";
}

TEST_F(MainWindow, TheWindowOpensWithThePictureAtAWholeMultipleUnderTheMenuBar) {
    // The default screen mode: twice the picture's size, 960x640, all of it the picture's.
    EXPECT_EQ(m_window->View()->size(), QSize(2 * PICTURE_WIDTH, 2 * PICTURE_HEIGHT));
    EXPECT_EQ(m_window->View()->PictureArea(), QRect(0, 0, 2 * PICTURE_WIDTH, 2 * PICTURE_HEIGHT));
    EXPECT_EQ(m_window->height(), m_window->menuBar()->height() + 2 * PICTURE_HEIGHT);
    // The small one (line 1 of "Zanbit.ini" set to 1): the picture at its own size.
    m_frame.reset();
    m_window.reset();
    std::ofstream(m_folder.filePath("Zanbit.ini").toStdString())
        << "1\n0\n1\n1\n17\n30\n32\n31\n46\n47\n48\n0\n200\n203\n205\n208\n51\n52\n53\n0\n2\n1\n";
    m_window = std::make_unique<CMainWindow>();
    m_frame = std::make_unique<CMainFrame>(m_window.get());
    m_window->AttachFrame(m_frame.get());
    ASSERT_TRUE(ShowAndWait(m_window.get()));
    EXPECT_EQ(m_window->View()->size(), QSize(PICTURE_WIDTH, PICTURE_HEIGHT));
}

TEST_F(MainWindow, TheLanguageMenuTurnsTheWindowToEnglishAndBackAndTheChoiceIsKept) {
    const auto cancelText = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    };
    const QString qtJapaneseCancel = cancelText();
    const auto choose = [this](unsigned id) {
        QAction* action = m_window->CommandAction(id);
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
        QApplication::processEvents(); // the menus are made again after the command
    };
    const auto keptLanguage = [this] {
        ExtSettings saved;
        saved.Load(m_folder.filePath(EXT_SETTINGS_FILE_NAME).toUtf8().constData());
        return saved.m_language;
    };
    // Written in both scripts in either language, so that anyone finds it.
    ASSERT_NE(m_window->CommandAction(ID_LANGUAGE_ENGLISH), nullptr);
    EXPECT_EQ(m_window->CommandAction(ID_LANGUAGE_JAPANESE)->text(), QStringLiteral("日本語"));
    choose(ID_LANGUAGE_ENGLISH);
    EXPECT_EQ(TopMenu(0)->title(), QStringLiteral("&Game"));
    EXPECT_EQ(TopMenu(1)->title(), QStringLiteral("&Mode"));
    EXPECT_EQ(m_window->CommandAction(ID_APP_EXIT)->text(), QStringLiteral("E&xit Zanbit"));
    EXPECT_EQ(m_window->CommandAction(ID_INPUT_PLAYER2)->text(), QStringLiteral("Player 2"));
    EXPECT_EQ(m_window->CommandAction(ID_LANGUAGE_JAPANESE)->text(), QStringLiteral("日本語"));
    EXPECT_EQ(keptLanguage(), LANGUAGE_ENGLISH);
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel")) << "Qt's own dialogs in English too";
    EXPECT_TRUE(m_window->FrameTimerActive()) << "the command resumes the game";
    // The next start opens in English.
    m_frame.reset();
    m_window.reset();
    m_window = std::make_unique<CMainWindow>();
    m_frame = std::make_unique<CMainFrame>(m_window.get());
    m_window->AttachFrame(m_frame.get());
    ASSERT_TRUE(ShowAndWait(m_window.get()));
    EXPECT_EQ(TopMenu(0)->title(), QStringLiteral("&Game"));
    // Back to Japanese: menu 128 exactly as it always was.
    choose(ID_LANGUAGE_JAPANESE);
    EXPECT_EQ(TopMenu(0)->title(), QStringLiteral("ｹﾞｰﾑ(&G)"));
    EXPECT_EQ(m_window->CommandAction(ID_APP_EXIT)->text(), QStringLiteral("Zanbitの終了(&X)"));
    EXPECT_EQ(m_window->CommandAction(ID_INPUT_PLAYER2)->text(), QStringLiteral("ﾌﾟﾚｲﾔｰ２"));
    EXPECT_EQ(keptLanguage(), LANGUAGE_JAPANESE);
    EXPECT_EQ(cancelText(), qtJapaneseCancel);
}

TEST_F(MainWindow, ResizingSplitsTheClientAreaInHalves) {
    m_window->resize(700, 500);
    QApplication::processEvents();
    const QSize client = m_window->View()->size();
    EXPECT_EQ(m_frame->ClientRect().right, client.width());
    EXPECT_EQ(m_frame->ClientRect().bottom, client.height());
    EXPECT_EQ(m_frame->LeftRect().right, client.width() / 2);
    EXPECT_EQ(m_frame->Display().Width(), client.width());
}

TEST_F(MainWindow, JoystickChosenForOnePlayerIsTakenFromTheOther) {
    ASSERT_TRUE(m_frame->HasJoystick());
    m_frame->Battle().m_keys[0].m_useJoystick = 1;
    m_frame->Battle().m_keys[1].m_useJoystick = 0;
    bool answered = false;
    QTimer::singleShot(0, [&answered] {
        auto* dialog = qobject_cast<CKeyConfigDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        auto* box = qobject_cast<QCheckBox*>(dialog->Control(1030));
        auto* ok = qobject_cast<QPushButton*>(dialog->Control(1));
        if (box && ok && box->isEnabled()) {
            box->setChecked(true);
            answered = true;
            ok->click();
        } else {
            dialog->reject();
        }
    });
    m_window->CommandAction(32777)->trigger();
    ASSERT_TRUE(answered);
    EXPECT_EQ(m_frame->Battle().m_keys[1].m_useJoystick, 1);
    EXPECT_EQ(m_frame->Battle().m_keys[0].m_useJoystick, 0);
    EXPECT_TRUE(m_window->FrameTimerActive());
}

TEST_F(MainWindow, ExitClosesTheWindowAndSavesNothing) {
    QFile file(m_folder.filePath("Zanbit.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    m_window->CommandAction(32782)->trigger(); // a level alone is never saved
    bool closed = false;
    // The signal is watched besides the window's visibility, because hiding alone would not tell
    // others that the game has ended.
    QObject::connect(m_window.get(), &CMainWindow::Closed, [&closed] { closed = true; });
    m_window->CommandAction(57665)->trigger();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(m_window->FrameTimerActive());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// The game's child process pid as /proc tells it: its state letter ('Z' for one that ended
// and was never waited for), or 0 when it is no child of the game (any more).
char ChildState(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    char state = 0;
    long parent = 0;
    std::istringstream(text.substr(close + 1)) >> state >> parent;
    return parent == static_cast<long>(getpid()) ? state : 0;
}

// The opener ends on its own and the window, left to its events as in the game, waits for
// it: no ended child stays behind.
TEST_F(MainWindow, HelpLeavesNoEndedChildBehind) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZANBIT_GENERATED_RES) + "/Zanbit.html",
                            m_folder.filePath("Zanbit.html")));
    m_window->SetHelpOpener(QStringLiteral("true"));
    m_window->CommandAction(32771)->trigger();
    const QList<QProcess*> openers = m_window->findChildren<QProcess*>();
    ASSERT_FALSE(openers.isEmpty());
    const long pid = static_cast<long>(openers.last()->processId());
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 500 && ChildState(pid) != 0; ++i) {
        QTest::qWait(10);
    }
    EXPECT_EQ(ChildState(pid), 0) << "the opener " << pid << " is still a child of the game";
}

// The help page a window opens follows its language: the page that starts in English for a
// window in English (the page with both where the English one is missing), the page that
// starts in Japanese otherwise.
TEST_F(MainWindow, HelpInEnglishOpensThePageThatStartsInEnglish) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZANBIT_GENERATED_RES) + "/Zanbit.html",
                            m_folder.filePath("Zanbit.html")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZANBIT_GENERATED_RES) + "/Zanbit-en.html",
                            m_folder.filePath("Zanbit-en.html")));
    // An opener that writes down what it was given.
    const QString said = m_folder.filePath("opened.txt");
    const QString opener = m_folder.filePath("opener.sh");
    {
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\nprintf '%s' \"$1\" > '" + said + "'\n").toUtf8());
    }
    ASSERT_TRUE(QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
    m_window->SetHelpOpener(opener);
    struct Case {
        unsigned language;
        bool englishPage; // Zanbit-en.html in the folder
        const char* opens;
    };
    const Case cases[] = {
        {ID_LANGUAGE_JAPANESE, true, "Zanbit.html"},
        {ID_LANGUAGE_ENGLISH, true, "Zanbit-en.html"},
        {ID_LANGUAGE_ENGLISH, false, "Zanbit.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opens);
        if (!c.englishPage) {
            ASSERT_TRUE(QFile::remove(m_folder.filePath("Zanbit-en.html")));
        }
        m_window->CommandAction(c.language)->trigger();
        QApplication::processEvents(); // the menus are made again after the command
        QFile::remove(said);
        m_window->CommandAction(32771)->trigger();
        const QList<QProcess*> openers = m_window->findChildren<QProcess*>();
        ASSERT_FALSE(openers.isEmpty());
        openers.last()->waitForFinished(10000);
        QApplication::processEvents();
        QFile file(said);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(),
                  m_folder.filePath(QString::fromUtf8(c.opens)).toStdString());
    }
}

// The help command with openers that work, fail or are not there, and without its document.
TEST_F(MainWindow, HelpThatCannotBeShownNamesTheDocumentInABox) {
    const QString document = m_folder.filePath("Zanbit.html");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZANBIT_GENERATED_RES) + "/Zanbit.html", document));
    struct Case {
        const char* opener;
        bool document;
        const char* says; // null: no box
    };
    // The order matters: the last case removes the document for good, so a case that needs it has
    // to stand before that one.
    const Case cases[] = {
        {"true", true, nullptr},
        {"false", true, "ﾍﾙﾌﾟを表示できませんでした。"},
        {"/nonexistent/opener", true, "ﾍﾙﾌﾟを開くﾌﾟﾛｸﾞﾗﾑがありません。"},
        {"true", false, "ﾍﾙﾌﾟﾌｧｲﾙが見つかりません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        if (!c.document) {
            ASSERT_TRUE(QFile::remove(document));
        }
        // A new recorder for each case, so that shown holds just the boxes of this one.
        RecordingMessageBox box;
        m_window->SetHelpOpener(QString::fromUtf8(c.opener));
        m_window->CommandAction(32771)->trigger();
        // The opener runs on its own; waiting for it delivers its end.
        const QList<QProcess*> openers = m_window->findChildren<QProcess*>();
        if (c.document) {
            ASSERT_FALSE(openers.isEmpty());
            // Processes of earlier cases may still be children of the window; the last in the list
            // is the one just started. The wait ends after ten seconds at the latest.
            openers.last()->waitForFinished(10000);
        }
        QApplication::processEvents();
        if (!c.says) {
            EXPECT_TRUE(box.shown.empty());
            continue;
        }
        ASSERT_EQ(box.shown.size(), 1u);
        // rfind from position 0 can match only at the start, so the text must begin with the
        // expected sentence. The document's path may come anywhere after it.
        EXPECT_EQ(box.shown[0].text.rfind(c.says, 0), 0u) << box.shown[0].text;
        EXPECT_NE(box.shown[0].text.find(document.toStdString()), std::string::npos)
            << box.shown[0].text;
        EXPECT_EQ(box.shown[0].buttons, host::MessageBoxButtons::Ok);
    }
}

} // namespace
