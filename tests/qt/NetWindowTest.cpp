#include "app/CMainFrame.h"
#include "app/qt/CMainWindow.h"
#include "host/input/KeyboardState.h"
#include "host/resources/ResourceTable.h"
#include "qt/QtTestApp.h"
#include "replay/CReplay.h"
#include "support/RecordingMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Two windows with their frames in one folder: the host's and the joiner's.
class NetWindow : public ::testing::Test {
protected:
    // Runs once before the first test, since Qt needs its application object before a widget can
    // be built.
    static void SetUpTestSuite() {
        EnsureQtApplication();
        RegisterEmbeddedResources();
    }

    // The order matters: the data files are copied and the folder made current before a frame is
    // built, so relative names such as "replays-host" resolve inside the temporary folder.
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        const QString res = QStringLiteral(ZANBIT_GENERATED_RES);
        ASSERT_TRUE(QFile::copy(res + "/Enemy.dat", m_folder.filePath("Enemy.dat")));
        ASSERT_TRUE(QFile::copy(res + "/Zanbit.ini", m_folder.filePath("Zanbit.ini")));
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
        // The key state is shared by the whole process, so a key left down by an earlier test
        // would otherwise reach this one.
        host::KeyboardState::ReleaseAll();
        for (int i = 0; i < 2; ++i) {
            m_windows[i] = std::make_unique<CMainWindow>();
            m_frames[i] = std::make_unique<CMainFrame>(m_windows[i].get());
            // Each side records into its own folder, which lets OnlyReplay expect exactly one file
            // in each.
            m_frames[i]->EnableReplays(i == 0 ? "replays-host" : "replays-join");
            m_windows[i]->AttachFrame(m_frames[i].get());
            ASSERT_TRUE(ShowAndWait(m_windows[i].get()));
        }
    }

    // Each frame was built on a raw pointer to its window, so the frame is destroyed first. The
    // old working directory is restored before m_folder deletes the temporary one.
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            m_frames[i].reset();
            m_windows[i].reset();
        }
        QDir::setCurrent(m_previous);
        host::KeyboardState::ReleaseAll();
    }

    // Runs the windows' event loop until done says so, or ms pass.
    static bool PumpUntil(const std::function<bool()>& done, int ms) {
        // The condition is tested before the clock, so one that already holds returns true without
        // running the loop. Each pass handles events for up to about 5 ms, then sleeps 1 ms to
        // avoid a busy spin.
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > ms) {
                return false;
            }
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return true;
    }

    // Ports of this process's own (other tests and sessions on the machine use theirs).
    static int OwnPort(int offset) {
        // The process id picks an even base and the offset selects within the pair: id 20007 gives
        // 30000 + 5007 * 2 = 40014 for offset 0 and 40015 for offset 1. With those offsets the
        // result stays between 30000 and 59999.
        return 30000 + static_cast<int>(QCoreApplication::applicationPid() % 15000) * 2 + offset;
    }

    // Uses EXPECT because a gtest ASSERT cannot return from a function with a result. With no file
    // it returns a default replay, and the caller's frame count check then stops the test.
    static CReplay OnlyReplay(const QString& folder) {
        CReplay replay;
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.zrp")}, QDir::Files);
        EXPECT_EQ(files.size(), 1) << folder.toStdString();
        if (!files.isEmpty()) {
            std::string problem;
            EXPECT_TRUE(replay.LoadFile(QDir(folder).filePath(files[0]).toStdString(), &problem))
                << problem;
        }
        return replay;
    }

    // Members are destroyed in reverse order, so the folder outlives the windows and frames even
    // without TearDown.
    QTemporaryDir m_folder;
    QString m_previous;
    std::unique_ptr<CMainWindow> m_windows[2];
    std::unique_ptr<CMainFrame> m_frames[2];
};

TEST_F(NetWindow, ModeMenuHoldsTheHostAndJoinCommands) {
    QMenu* mode = m_windows[0]->menuBar()->actions().at(1)->menu();
    const struct {
        unsigned id;
        const char* text;
    } commands[] = {{ID_MODE_NET_HOST, "ﾈｯﾄ対戦 ﾎｽﾄ(&H)..."},
                    {ID_MODE_NET_JOIN, "ﾈｯﾄ対戦 接続(&J)..."},
                    {ID_MODE_NET_WATCH, "観戦(&N)..."}};
    for (const auto& command : commands) {
        QAction* action = m_windows[0]->CommandAction(command.id);
        ASSERT_NE(action, nullptr) << command.id;
        EXPECT_EQ(action->text(), QString::fromUtf8(command.text));
        EXPECT_TRUE(mode->actions().contains(action));
    }
}

TEST_F(NetWindow, JoiningNobodyEndsWithAMessageAndTheTitle) {
    RecordingMessageBox box;
    const int port = OwnPort(1);
    ASSERT_TRUE(m_frames[1]->OnNetJoin("127.0.0.1", port));
    EXPECT_TRUE(m_frames[1]->NetActive());
    EXPECT_EQ(m_frames[1]->TitleActive(), 0);
    // The host and port are kept for the next time.
    EXPECT_STREQ(m_frames[1]->Ext().m_netHost, "127.0.0.1");
    EXPECT_EQ(m_frames[1]->Ext().m_netPort, port);
    ASSERT_TRUE(PumpUntil([&] { return !box.shown.empty(); }, 20000));
    EXPECT_FALSE(m_frames[1]->NetActive());
    EXPECT_EQ(m_frames[1]->TitleActive(), 1);
    EXPECT_EQ(box.shown[0].text.rfind("ﾎｽﾄに接続できませんでした", 0), 0u) << box.shown[0].text;
    EXPECT_TRUE(m_windows[1]->FrameTimerActive());
    EXPECT_EQ(m_windows[1]->windowTitle(), QStringLiteral("Zanbit"));
}

TEST_F(NetWindow, AWatcherOfAMatchThatEndsBeforeItsFirstFrameIsToldAndGoesBack) {
    RecordingMessageBox box;
    const int port = OwnPort(0);
    ASSERT_TRUE(m_frames[0]->OnNetHost(port));
    ASSERT_TRUE(m_frames[1]->WatchNet("127.0.0.1", port));
    ASSERT_NE(m_frames[1]->Watching(), nullptr);
    EXPECT_EQ(m_frames[1]->TitleActive(), 0);
    // The watcher has the match's start, and nobody joined to play it.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return m_frames[1]->Watching() &&
                   m_frames[1]->Watching()->Receiver().State() == WatchState::WATCHING;
        },
        10000));
    m_frames[0]->CancelNet();
    ASSERT_TRUE(PumpUntil([&] { return !box.shown.empty(); }, 10000));
    EXPECT_EQ(m_frames[1]->Watching(), nullptr);
    EXPECT_EQ(m_frames[1]->TitleActive(), 1);
    EXPECT_EQ(box.shown[0].text, "観戦: ﾈｯﾄ対戦が終わりました (frame 0)。");
    EXPECT_TRUE(m_windows[1]->FrameTimerActive());
}

TEST_F(NetWindow, TwoWindowsPlayTheSameMatchAndTheOtherSideLeaving) {
    RecordingMessageBox box;
    const int PORT = OwnPort(0);
    ASSERT_TRUE(m_frames[0]->OnNetHost(PORT));
    ASSERT_TRUE(m_frames[1]->OnNetJoin("127.0.0.1", PORT));
    ASSERT_TRUE(
        PumpUntil([&] { return m_frames[0]->NetPlaying() && m_frames[1]->NetPlaying(); }, 10000));
    // A third window watches, and keeps the match among its own replays.
    auto watchWindow = std::make_unique<CMainWindow>();
    auto watchFrame = std::make_unique<CMainFrame>(watchWindow.get());
    watchFrame->EnableReplays("replays-watch");
    watchWindow->AttachFrame(watchFrame.get());
    ASSERT_TRUE(ShowAndWait(watchWindow.get()));
    ASSERT_TRUE(watchFrame->WatchNet("127.0.0.1", PORT));
    // Both sides' players hold their player 1 keys (one key state in this process): the
    // ships move, and Space begins the match on both.
    m_frames[0]->OnKeyDown(VK_SPACE);
    host::KeyboardState::SetKey(m_frames[0]->Battle().m_keys[0].m_keyLeft, true);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return !m_frames[0]->NetPlaying() || !m_frames[1]->NetPlaying() ||
                   (m_frames[0]->NetConfirmedFrame() >= 430 &&
                    m_frames[1]->NetConfirmedFrame() >= 430);
        },
        30000));
    host::KeyboardState::ReleaseAll();
    ASSERT_TRUE(box.shown.empty()) << box.shown[0].text;
    ASSERT_TRUE(m_frames[0]->NetPlaying() && m_frames[1]->NetPlaying());
    // No pause: Escape and an opened menu leave the frame timer running.
    m_frames[0]->OnKeyDown(VK_ESCAPE);
    m_frames[0]->OnInitMenu();
    EXPECT_TRUE(m_windows[0]->FrameTimerActive());
    EXPECT_TRUE(m_windows[0]->windowTitle().startsWith(QStringLiteral("Zanbit - ﾈｯﾄ対戦 RTT ")))
        << m_windows[0]->windowTitle().toStdString();
    EXPECT_TRUE(box.shown.empty());

    // The host leaves: the joiner says so and both are back at the title.
    m_frames[0]->CancelNet();
    ASSERT_TRUE(PumpUntil([&] { return !m_frames[1]->NetActive(); }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return watchFrame->Watching() == nullptr; }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return !box.shown.empty(); }, 2000));
    EXPECT_EQ(box.shown[0].text.rfind("ﾈｯﾄ対戦の接続が切れました", 0), 0u) << box.shown[0].text;
    EXPECT_EQ(m_frames[0]->TitleActive(), 1);
    EXPECT_EQ(m_frames[1]->TitleActive(), 1);

    // Both recorded the confirmed frames up to the one the host left at: the same inputs,
    // the same states where both hold a hash, the same last state.
    const CReplay host = OnlyReplay(m_folder.filePath("replays-host"));
    const CReplay join = OnlyReplay(m_folder.filePath("replays-join"));
    ASSERT_GE(host.m_frames.size(), 400u);
    ASSERT_EQ(join.m_frames.size(), host.m_frames.size());
    ASSERT_FALSE(host.m_hashes.empty() || join.m_hashes.empty());
    EXPECT_EQ(host.m_hashes.back().frame, host.m_frames.size());
    EXPECT_EQ(join.m_hashes.back().frame, join.m_frames.size());
    EXPECT_EQ(host.m_hashes.back().hash, join.m_hashes.back().hash);
    const std::size_t common = host.m_frames.size();
    for (std::size_t f = 0; f < common; ++f) {
        ASSERT_TRUE(host.m_frames[f] == join.m_frames[f]) << "frame " << f + 1;
    }
    int compared = 0;
    for (const CReplay::Checkpoint& a : host.m_hashes) {
        for (const CReplay::Checkpoint& b : join.m_hashes) {
            if (a.frame == b.frame) {
                EXPECT_EQ(a.hash, b.hash) << "frame " << a.frame;
                ++compared;
            }
        }
    }
    EXPECT_GE(compared, 4);
    // The watcher's replay: the match's frames from its first one, as far as the feed came
    // (it runs some frames behind the players).
    const CReplay watched = OnlyReplay(m_folder.filePath("replays-watch"));
    ASSERT_GE(watched.m_frames.size(), 200u);
    ASSERT_LE(watched.m_frames.size(), host.m_frames.size());
    for (std::size_t f = 0; f < watched.m_frames.size(); ++f) {
        ASSERT_TRUE(watched.m_frames[f] == host.m_frames[f]) << "frame " << f + 1;
    }
    // The ships moved: the inputs were not all empty.
    bool moved = false;
    for (std::size_t f = 0; f < common; ++f) {
        moved =
            moved || host.m_frames[f].players[0].keys != 0 || host.m_frames[f].players[1].keys != 0;
    }
    EXPECT_TRUE(moved);
}

} // namespace
