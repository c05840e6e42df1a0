// The single instance: a second copy finds the first through the lock and the socket in the
// user's runtime folder, says so on standard error and ends.
#include "app/qt/CGameApp.h"
#include "qt/QtTestApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

} // namespace
