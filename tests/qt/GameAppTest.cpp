// The single instance: a second copy finds the first through the lock and the socket in the
// user's runtime folder, says so on standard error and ends.
#include "app/CMainFrame.h"
#include "app/ExtSettings.h"
#include "app/qt/CGameApp.h"
#include "app/qt/CInstanceSocket.h"
#include "app/qt/CMainWindow.h"
#include "host/input/ScriptedJoystick.h"
#include "host/resources/ResourceTable.h"
#include "qt/QtTestApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class GameApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQtApplication(); }

    void SetUp() override {
        ASSERT_TRUE(m_runtime.isValid());
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_hadRuntime = old != nullptr;
        m_oldRuntime = old ? old : "";
        UseRuntime(m_runtime.path());
    }
    void TearDown() override {
        if (m_hadRuntime) {
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    static void UseRuntime(const QString& folder) {
        setenv("XDG_RUNTIME_DIR", folder.toLocal8Bit().constData(), 1);
    }
    // A name no other test run or game uses.
    static QString Name() { return QStringLiteral("zanbit-test-%1").arg(getpid()); }

    QTemporaryDir m_runtime;
    bool m_hadRuntime = false;
    std::string m_oldRuntime;
};

TEST_F(GameApp, ASecondCopySaysTheGameRunsAndThatItsWindowWasRaised) {
    CGameApp first(Name());
    ASSERT_TRUE(first.InitInstance());
    EXPECT_TRUE(first.SocketPath().startsWith(m_runtime.path())) << "beside the lock";
    CGameApp second(Name());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.InitInstance());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "zanbit: the game is already running; its window was brought to the front\n");
}

// Started with a replay, a second copy hands it to the first, which is asked to play it (and
// not only to come to the front); a plain start still only raises it.
TEST_F(GameApp, ASecondCopyWithAReplayHandsItsPathToTheFirst) {
    const QString path = QDir(m_runtime.path()).filePath(QStringLiteral("first.socket"));
    CInstanceSocket server;
    ASSERT_TRUE(server.Listen(path));
    QSignalSpy opened(&server, &CInstanceSocket::OpenRequested);
    QSignalSpy raised(&server, &CInstanceSocket::Asked);
    const QString replay = QStringLiteral("/home/プレイヤー/my replays/20270102-101010.zrp");
    ASSERT_TRUE(CInstanceSocket::Ask(path, CInstanceSocket::OpenRequest(replay)));
    ASSERT_TRUE(opened.wait(5000));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].toString(), replay);
    EXPECT_EQ(raised.size(), 0);
    ASSERT_TRUE(CInstanceSocket::Ask(path));
    ASSERT_TRUE(raised.wait(5000));
    EXPECT_EQ(opened.size(), 1);

    CGameApp first(Name());
    ASSERT_TRUE(first.InitInstance());
    CGameApp second(Name());
    second.SetStartReplay(replay);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.InitInstance());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zanbit: the game is already running; it plays the replay\n");
}

TEST_F(GameApp, ACopyThatCannotBeReachedIsSaidToo) {
    // The lock is held, but nobody listens.
    QLockFile lock(QDir(m_runtime.path()).filePath(CGameApp(Name()).InstanceName() + ".lock"));
    ASSERT_TRUE(lock.tryLock(0));
    CGameApp second(Name());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.InitInstance());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "zanbit: the game is already running, but its window could not be reached\n");
}

// A copy that died left its socket behind: the next copy listens in its place, and a copy
// that ends takes its socket away.
TEST_F(GameApp, ASocketLeftBehindIsReplacedAndAnEndingCopyRemovesItsOwn) {
    const QString socketPath =
        QDir(m_runtime.path()).filePath(CGameApp(Name()).InstanceName() + ".socket");
    {
        QFile left(socketPath);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    }
    {
        CGameApp first(Name());
        ASSERT_TRUE(first.InitInstance());
        EXPECT_EQ(first.SocketPath(), socketPath);
        CGameApp second(Name());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(second.InitInstance());
        EXPECT_NE(testing::internal::GetCapturedStderr().find("brought to the front"),
                  std::string::npos);
        EXPECT_TRUE(QFileInfo::exists(socketPath));
    }
    EXPECT_FALSE(QFileInfo::exists(socketPath));
}

TEST_F(GameApp, CopiesWithRuntimeFoldersOfTheirOwnDoNotMeet) {
    CGameApp first(Name());
    ASSERT_TRUE(first.InitInstance());
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    UseRuntime(other.path());
    CGameApp elsewhere(Name());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(elsewhere.InitInstance());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(elsewhere.SocketPath(), first.SocketPath());
    // Back in the first folder, a third copy still reaches the first.
    UseRuntime(m_runtime.path());
    CGameApp third(Name());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(third.InitInstance());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("brought to the front"),
              std::string::npos);
}

// --fullscreen and --windowed choose how this start opens; the kept setting stays as the
// player left it, through later saves of the other settings, until the player changes it.
TEST(GameAppStart, TheStartsChoiceOfFullScreenLeavesTheKeptSettingAlone) {
    EnsureQtApplication();
    RegisterEmbeddedResources();
    struct Case {
        int kept;   // fullscreen= in ZanbitEx.ini
        int chosen; // -1: no option, 0: --windowed, 1: --fullscreen
        bool opensFullscreen;
    };
    const Case cases[] = {{1, 0, false},  {0, 1, true}, {1, -1, true},
                          {0, -1, false}, {1, 1, true}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kept " << c.kept << ", chosen " << c.chosen);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString res = QStringLiteral(ZANBIT_GENERATED_RES);
        ASSERT_TRUE(QFile::copy(res + "/Enemy.dat", folder.filePath("Enemy.dat")));
        ASSERT_TRUE(QFile::copy(res + "/Zanbit.ini", folder.filePath("Zanbit.ini")));
        const QString previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
        ExtSettings kept;
        kept.m_fullscreen = c.kept;
        ASSERT_TRUE(kept.Save(EXT_SETTINGS_FILE_NAME));
        host::ScriptedJoystick joystick;
        host::SetJoystick(&joystick);
        {
            CGameApp game(QStringLiteral("zanbit-test-%1").arg(getpid()));
            if (c.chosen >= 0) {
                game.SetStartFullscreen(c.chosen != 0);
            }
            game.CreateMainWindow();
            ASSERT_TRUE(ShowAndWait(game.Window()));
            EXPECT_EQ(game.Window()->IsFullscreen(), c.opensFullscreen);
            // Another setting saved meanwhile (a volume, a mode) keeps the kept value.
            ASSERT_TRUE(game.Frame()->SaveExtSettings());
            ExtSettings saved;
            ASSERT_TRUE(saved.Load(EXT_SETTINGS_FILE_NAME));
            EXPECT_EQ(saved.m_fullscreen, c.kept);
            // The player's own change (F11) is kept as before, from the screen as it is now.
            game.Window()->SetFullscreen(!c.opensFullscreen);
            ASSERT_TRUE(saved.Load(EXT_SETTINGS_FILE_NAME));
            EXPECT_EQ(saved.m_fullscreen, c.opensFullscreen ? 0 : 1);
            game.DestroyMainWindow();
        }
        host::SetJoystick(nullptr);
        QDir::setCurrent(previous);
    }
}

} // namespace
