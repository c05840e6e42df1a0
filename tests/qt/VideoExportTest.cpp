/*
 * Runs the game's exporter program on replays and checks both the signals sent and the files left
 * behind. A CVideoExportJob reports through signals, so the tests connect their spies first, start
 * it and then wait for Finished. CVideoExportDialog::Run and the file box block instead, so a
 * timer set beforehand does the player's part from inside them. The last two tests start no
 * process: they check where the exporter is looked for and which extension a video's name gets.
 */
#include "app/qt/CMainWindow.h"
#include "app/qt/CReplayBrowserDlg.h"
#include "app/qt/CVideoExportDialog.h"
#include "app/qt/CVideoExportJob.h"
#include "qt/QtTestApp.h"
#include "replay/CReplay.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>

namespace {

// The game's exporter makes the videos, as in the window.
const QString EXPORTER = QStringLiteral(ZANBIT_EXPORTER);

class VideoExport : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQtApplication(); }

    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        // The stored match's first 2 s, so that a whole export stays short.
        CReplay replay;
        std::string problem;
        ASSERT_TRUE(replay.LoadFile(ZANBIT_TEST_REPLAY, &problem)) << problem;
        m_matchFrames = static_cast<long>(replay.m_frames.size());
        replay.m_frames.resize(SHORT_FRAMES);
        // Check points past the new end would speak of frames the file no longer has; one at frame
        // 200 itself stays.
        std::erase_if(replay.m_hashes,
                      [](const CReplay::Checkpoint& c) { return c.frame > SHORT_FRAMES; });
        ASSERT_TRUE(replay.SaveFile(m_short.toStdString(), &problem)) << problem;
    }

    QString File(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }
    bool Exists(const QString& path) const { return QFile::exists(path); }

    static constexpr long SHORT_FRAMES = 200;
    QTemporaryDir m_folder;
    // Built from m_folder, so it has to be declared after it: members are initialised in the order
    // they are declared.
    const QString m_short = m_folder.filePath(QStringLiteral("short.zrp"));
    long m_matchFrames = 0;
};

TEST_F(VideoExport, TheExportersProcessWritesTheVideoAndTellsHowFarItIs) {
    CVideoExportJob job;
    QSignalSpy progress(&job, &CVideoExportJob::Progress);
    QSignalSpy finished(&job, &CVideoExportJob::Finished);
    const QString video = File("short.mp4");
    job.Start(EXPORTER, m_short, video);
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_EQ(finished.size(), 1);
    // Finished carries the success first and the problem's text third. The flag between them is
    // false for a success and for a failure alike.
    EXPECT_TRUE(finished[0][0].toBool()) << finished[0][2].toString().toStdString();
    EXPECT_FALSE(finished[0][1].toBool());
    EXPECT_TRUE(Exists(video));
    EXPECT_GT(QFile(video).size(), 10000);
    EXPECT_FALSE(Exists(video + ".part"));
    // Every half second of play, up to the last frame.
    ASSERT_FALSE(progress.isEmpty());
    // 200 / 50 gives 4 reports, the last of them at 200 of 200.
    EXPECT_EQ(progress.size(), SHORT_FRAMES / 50);
    EXPECT_EQ(progress.last()[0].value<long>(), SHORT_FRAMES);
    EXPECT_EQ(progress.last()[1].value<long>(), SHORT_FRAMES);
}

TEST_F(VideoExport, CancelledInTheDialogLeavesNoFile) {
    CVideoExportDialog dialog;
    // The player clicks キャンセル once the bar has moved.
    bool clicked = false;
    QTimer poll;
    // Run blocks until the export ends, and the timer fires meanwhile. A value above 0 shows that
    // the exporter is already at work; clicked keeps later ticks from clicking again.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QPushButton* button = dialog.findChild<QPushButton*>();
        if (!clicked && dialog.value() > 0 && button) {
            clicked = true;
            button->click();
        }
    });
    poll.start(5);
    const QString video = File("match.webm");
    // A text that Run has to clear: false with an empty problem is how a cancel differs from a
    // failure.
    QString problem = QStringLiteral("unchanged");
    EXPECT_FALSE(dialog.Run(EXPORTER, QString::fromLatin1(ZANBIT_TEST_REPLAY), video, &problem));
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_FALSE(Exists(video));
    EXPECT_FALSE(Exists(video + ".part"));
    EXPECT_LT(dialog.value(), 1000) << "the whole match of " << m_matchFrames << " was written";
}

TEST_F(VideoExport, AFailureSaysWhyAndLeavesNoFile) {
    const struct {
        QString exporter;
        QString replay;
        const char* video;
        const char* problemHas;
    } cases[] = {
        {EXPORTER, File("missing.zrp"), "a.webm", "missing.zrp"},
        {EXPORTER, m_short, "no folder/a.mp4", "cannot create"},
        {File("no-exporter"), m_short, "b.webm", "cannot start"},
    };
    for (const auto& c : cases) {
        CVideoExportJob job;
        QSignalSpy finished(&job, &CVideoExportJob::Finished);
        const QString video = File(c.video);
        job.Start(c.exporter, c.replay, video);
        // wait sees only signals sent while it waits. A program that cannot be started may be
        // reported before Start returns, so the count is looked at first.
        ASSERT_TRUE(finished.size() == 1 || finished.wait(60000)) << c.video;
        EXPECT_FALSE(finished[0][0].toBool()) << c.video;
        EXPECT_FALSE(finished[0][1].toBool()) << c.video;
        const std::string problem = finished[0][2].toString().toStdString();
        EXPECT_NE(problem.find(c.problemHas), std::string::npos) << c.video << ": " << problem;
        EXPECT_FALSE(Exists(video));
        EXPECT_FALSE(Exists(video + ".part"));
    }
}

TEST_F(VideoExport, TheWindowsReplayBrowserOffersTheExportOfTheSelectedReplay) {
    CMainWindow window;
    // Declared after its parent so that it is destroyed first and leaves the window's children;
    // the other way round the window would delete an object on the stack.
    CReplayBrowserDlg browser(m_folder.path(), &window);
    QPushButton* button = nullptr;
    for (QPushButton* b : browser.findChildren<QPushButton*>()) {
        if (b->text().contains(QStringLiteral("動画"))) {
            button = b;
        }
    }
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isHidden());
    // Sent by hand in place of opening the browser through the window; nothing else here turns the
    // button on.
    emit window.ReplayBrowserOpened(&browser);
    EXPECT_FALSE(button->isHidden());
    // The button on the short replay asks where its video goes; the player closes the box.
    ASSERT_TRUE(browser.SelectFile(QStringLiteral("short.zrp")));
    QString asked;
    // Set before the click, since click returns only once the file box has closed. With no file
    // box up, asked stays empty and the last check fails.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            asked = box->windowTitle();
            box->reject();
        }
    });
    button->click();
    EXPECT_EQ(asked.toStdString(), "動画に書き出す");
}

TEST(VideoExporterPath, BesideTheGameInTheBuildElseWhereThePackageInstallsIt) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QDir root(prefix.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("build")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("games")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("plain")));
    // The build's tree: an executable exporter beside the game.
    QFile beside(root.filePath(QStringLiteral("build/zanbit-export-video")));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    ASSERT_TRUE(beside.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A file of that name that cannot be run is not the exporter.
    QFile plain(root.filePath(QStringLiteral("plain/zanbit-export-video")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        const char* gameFolder;
        const char* exporter;
    } cases[] = {
        {"build", "build/zanbit-export-video"},
        {"games", "libexec/zanbit/zanbit-export-video"},
        {"plain", "libexec/zanbit/zanbit-export-video"},
    };
    // From games the path goes up one folder and into libexec/zanbit. Nothing is there in this
    // tree, so the path is given without the file having to exist.
    for (const auto& c : cases) {
        EXPECT_EQ(CVideoExportJob::ExporterFor(root.filePath(QString::fromLatin1(c.gameFolder)))
                      .toStdString(),
                  root.filePath(QString::fromLatin1(c.exporter)).toStdString())
            << c.gameFolder;
    }
}

TEST(VideoExportName, TakesTheChosenFiltersExtensionWhenTheNameHasNone) {
    // Either known extension wins over the filter, in capitals too: match.MP4 stays as it is under
    // the WebM filter. mkv is neither, so match.mkv counts as having none and becomes
    // match.mkv.mp4.
    const struct {
        const char* path;
        const char* filter;
        const char* name;
    } cases[] = {
        {"/v/match", "MP4 動画 (*.mp4)", "/v/match.mp4"},
        {"/v/match", "WebM 動画 (*.webm)", "/v/match.webm"},
        {"/v/match.MP4", "WebM 動画 (*.webm)", "/v/match.MP4"},
        {"/v/match.webm", "MP4 動画 (*.mp4)", "/v/match.webm"},
        {"/v/match.mkv", "MP4 動画 (*.mp4)", "/v/match.mkv.mp4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CVideoExportDialog::WithExtension(QString::fromUtf8(c.path),
                                                    QString::fromUtf8(c.filter))
                      .toStdString(),
                  c.name);
    }
}

} // namespace
