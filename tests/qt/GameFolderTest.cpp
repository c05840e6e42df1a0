#include "app/CMainFrame.h"
#include "app/qt/CGameFolder.h"
#include "app/qt/CMainWindow.h"
#include "host/resources/ResourceTable.h"
#include "host/system/FileAccess.h"
#include "qt/QtTestApp.h"
#include "replay/CReplayRecorder.h"
#include "support/ExitHook.h"
#include "support/RecordingMessageBox.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

// A file that cannot be opened gives the same empty result as an empty file, so a comparison means
// something only if the expected bytes are not empty.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves just this helper; the calling test goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Copies the resource's bytes, or gives an empty array if the id is not found. The first test
// asserts that both resources it uses are not empty, so that two empty arrays cannot pass as a
// match.
QByteArray Carried(int id) {
    host::ResourceData data;
    if (!host::FindResource(host::ResourceType::Data, id, &data)) {
        return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char*>(data.data), static_cast<int>(data.size));
}

// Each test starts the game's folder under a fresh $XDG_DATA_HOME and comes back to the
// folder it ran in.
class GameFolder : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureQtApplication();
        RegisterEmbeddedResources();
    }

    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        m_previousFolder = QDir::currentPath();
        // Kept beside the value so that an unset variable is not restored as an empty one.
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        m_previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        m_folder = m_home.filePath(QStringLiteral("zanbit"));
    }

    void TearDown() override {
        host::SetFileWriteHook(nullptr);
        host::HoldFileInMemory("Enemy.dat", nullptr, 0);
        QDir::setCurrent(m_previousFolder);
        if (m_hadDataHome) {
            qputenv("XDG_DATA_HOME", m_previousDataHome);
        } else {
            qunsetenv("XDG_DATA_HOME");
        }
    }

    QTemporaryDir m_home;
    QString m_folder;
    QString m_previousFolder;
    QByteArray m_previousDataHome;
    bool m_hadDataHome = false;
};

TEST_F(GameFolder, StartsTheFolderWithTheCarriedFilesAndEntersIt) {
    EXPECT_EQ(CGameFolder::Path(), m_folder);
    ASSERT_TRUE(CGameFolder::Enter());
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(m_folder).canonicalPath());
    const QByteArray enemies = Carried(host::DATA_ENEMY_FILE);
    const QByteArray help = Carried(host::DATA_HELP_PAGE);
    ASSERT_FALSE(enemies.isEmpty());
    ASSERT_FALSE(help.isEmpty());
    EXPECT_EQ(ReadAll(m_folder + "/Enemy.dat"), enemies);
    EXPECT_EQ(ReadAll(m_folder + "/Zanbit.html"), help);
    EXPECT_TRUE(help.contains("<html") || help.contains("<!DOCTYPE")) << "the help page";
    const QByteArray english = Carried(host::DATA_HELP_PAGE_EN);
    EXPECT_TRUE(english.contains("<html lang=\"en\">")) << "the English help page";
    EXPECT_EQ(ReadAll(m_folder + "/Zanbit-en.html"), english);
    // The settings are the game's to write: it starts from its defaults without them.
    EXPECT_FALSE(QFile::exists(m_folder + "/Zanbit.ini"));
}

TEST_F(GameFolder, NeverWritesOverAPlayersFiles) {
    ASSERT_TRUE(QDir().mkpath(m_folder));
    const QByteArray edited = "an Enemy.dat edited by its player";
    const QByteArray settings = "1\n0\n2\n2\n";
    WriteAll(m_folder + "/Enemy.dat", edited);
    WriteAll(m_folder + "/Zanbit.ini", settings);
    ASSERT_TRUE(CGameFolder::Enter());
    EXPECT_EQ(ReadAll(m_folder + "/Enemy.dat"), edited);
    EXPECT_EQ(ReadAll(m_folder + "/Zanbit.ini"), settings);
    // What is missing is still put there.
    EXPECT_EQ(ReadAll(m_folder + "/Zanbit.html"), Carried(host::DATA_HELP_PAGE));
}

TEST_F(GameFolder, FolderThatCannotBeMadeLeavesTheGameWhereItStarted) {
    // A plain file where the folder would go.
    WriteAll(m_folder, "not a folder");
    // Taken before Enter, to show that a failed call leaves the current folder unchanged.
    const QString before = QDir::currentPath();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CGameFolder::Enter());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot create the game's folder"), std::string::npos) << said;
    EXPECT_EQ(QDir::currentPath(), before);
}

long DiskFull(int, const void*, unsigned long) {
    errno = ENOSPC;
    return -1;
}

// A full disk: the folder is there, nothing can be written into it. The game still starts,
// with the enemy data it carries, and says so once.
TEST_F(GameFolder, FullFolderStartsTheGameWithItsOwnEnemyData) {
    ASSERT_TRUE(QDir().mkpath(m_folder));
    host::SetFileWriteHook(DiskFull);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(CGameFolder::Enter());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    EXPECT_NE(said.find(QFile::encodeName(m_folder).toStdString()), std::string::npos) << said;
    EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
    EXPECT_EQ(QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList())
        << "no file, no temporary file";

    // The frame reads its enemies at once: without them the game would end with status 1.
    ScopedExitHook exitHook;
    RecordingMessageBox box;
    CMainWindow window;
    EXPECT_EQ(ExitStatusOf([&window] { CMainFrame frame(&window); }), -1);
    EXPECT_TRUE(box.shown.empty());
    // A recorded match carries the same data.
    std::vector<std::uint8_t> recorded;
    std::string problem;
    ASSERT_TRUE(CReplayRecorder::ReadEnemyDataInUse(&recorded, &problem)) << problem;
    const QByteArray enemies = Carried(host::DATA_ENEMY_FILE);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(recorded.data()),
                         static_cast<int>(recorded.size())),
              enemies);

    // A file the player puts there later is the one read.
    host::SetFileWriteHook(nullptr);
    WriteAll(m_folder + "/Enemy.dat", "the player's");
    ASSERT_TRUE(CReplayRecorder::ReadEnemyDataInUse(&recorded, &problem)) << problem;
    EXPECT_EQ(recorded.size(), 12u);
}

} // namespace
