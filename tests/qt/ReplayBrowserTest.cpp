// The replay browser: each replay of the folder with what its header says, newest first and
// sortable; a file of format 1 shows its name's time and unknown facts, one that is no replay
// says so; keep renames a replay out of the rotation and back, delete asks first, play and
// the video export's button give the chosen file.
#include "app/qt/CReplayBrowserDlg.h"

#include "qt/QtTestApp.h"
#include "replay/CReplay.h"
#include "support/ScratchFolder.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

// Failures print the text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Seconds past the time in a replay's name at which its facts say it began: the table shows
// the facts' time.
constexpr std::int64_t LATER = 7;

// Only the first 15 characters count, so "20270102-100000-kept.zrp" gives 10:00:00 on 2 January
// 2027. The time is taken as local, like the one the expected dates are written in, so the tests
// do not depend on the machine's time zone.
std::int64_t NamedTime(const std::string& name) {
    return QDateTime::fromString(QString::fromStdString(name.substr(0, 15)),
                                 QStringLiteral("yyyyMMdd-HHmmss"))
        .toSecsSinceEpoch();
}

// GoogleTest makes a new fixture for each test, so each starts from the same five files and may
// rename or delete them. The times in their names are all different, and the expected order rests
// on them.
class ReplayBrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQtApplication(); }

    void SetUp() override {
        // After the mode come the CPU strengths of 1P and 2P, the level, the rounds each won and
        // the frames. Between them the three replays cover a win for 1P (2-1), one for 2P (0-2)
        // and a draw (4-4).
        Put("20270102-100100.zrp", REPLAY_MODE_TWO_PLAYERS, 0, 0, 2, 2, 1, 6000);
        Put("20270102-100200.zrp", REPLAY_MODE_VERSUS_CPU, 0, 3, 3, 0, 2, 12345);
        Put("20270102-100000-kept.zrp", REPLAY_MODE_CPU_WATCH, 4, 5, 1, 4, 4, 50);
        // Format 1: no facts at all.
        std::vector<std::uint8_t> bytes = Encode(CReplay());
        // The version text begins at byte 14, and bytes[12] is the low byte of its length, enough
        // for a text under 256 bytes. The 28 bytes cut after it are two that precede the facts,
        // the facts' 22 and their check sum's 4.
        const std::size_t at = 14 + bytes[12];
        bytes.erase(bytes.begin() + static_cast<long>(at),
                    bytes.begin() + static_cast<long>(at + 28));
        bytes[8] = 1;
        Write("20261231-235959.zrp", bytes);
        std::ofstream(m_folder.File("20270102-100300.zrp")) << "not a replay";
    }

    static std::vector<std::uint8_t> Encode(const CReplay& replay) {
        std::vector<std::uint8_t> bytes;
        replay.Encode(&bytes);
        return bytes;
    }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(m_folder.File(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Neither the winner nor the frame count is set among the facts: the tests expect the winner
    // to follow from the wins and the length from the size of m_frames.
    void Put(const std::string& name, std::uint8_t mode, std::uint8_t cpu1, std::uint8_t cpu2,
             std::uint8_t level, std::uint16_t wins1, std::uint16_t wins2, std::size_t frames) {
        CReplay replay;
        replay.m_facts.known = true;
        replay.m_facts.began = NamedTime(name) + LATER;
        replay.m_facts.mode = mode;
        replay.m_facts.cpuLevel[0] = cpu1;
        replay.m_facts.cpuLevel[1] = cpu2;
        replay.m_facts.gameLevel = level;
        replay.m_facts.wins[0] = wins1;
        replay.m_facts.wins[1] = wins2;
        replay.m_frames.resize(frames);
        Write(name, Encode(replay));
    }

    static QString Cell(const CReplayBrowserDlg& browser, int row, int column) {
        const QTableWidgetItem* item = browser.Table()->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    static QStringList Files(const CReplayBrowserDlg& browser) {
        QStringList names;
        for (int row = 0; row < browser.Table()->rowCount(); ++row) {
            names << Cell(browser, row, CReplayBrowserDlg::COLUMN_FILE);
        }
        return names;
    }
    bool There(const std::string& name) const {
        return QFileInfo::exists(QString::fromStdString(m_folder.File(name)));
    }

    ScratchFolder m_folder;
};

TEST_F(ReplayBrowserTest, ListsEachReplayWithItsFactsNewestFirst) {
    CReplayBrowserDlg browser(QString::fromStdString(m_folder.Path()));
    EXPECT_EQ(Files(browser),
              QStringList({"20270102-100300.zrp", "20270102-100200.zrp", "20270102-100100.zrp",
                           "20270102-100000-kept.zrp", "20261231-235959.zrp"}));
    using B = CReplayBrowserDlg;
    // Against the CPU: every fact as the header says it.
    EXPECT_EQ(Cell(browser, 1, B::COLUMN_DATE),
              QDateTime::fromSecsSinceEpoch(NamedTime("20270102-100200") + LATER)
                  .toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(Cell(browser, 1, B::COLUMN_MODE), QStringLiteral("CPU 対戦"));
    // A strength of 0 stands for a person, so the strengths 0 and 3 read as 人 - CPU 3.
    EXPECT_EQ(Cell(browser, 1, B::COLUMN_STRENGTH), QStringLiteral("人 - CPU 3"));
    EXPECT_EQ(Cell(browser, 1, B::COLUMN_LEVEL), QStringLiteral("難しい"));
    EXPECT_EQ(Cell(browser, 1, B::COLUMN_ROUNDS), QStringLiteral("0 - 2"));
    EXPECT_EQ(Cell(browser, 1, B::COLUMN_WINNER), QStringLiteral("2P"));
    // 100 frames make a second: 12345 frames are 123.45 s, shown as 2:03 with the fraction cut
    // off. The 6000 frames of the next row make 1:00.
    EXPECT_EQ(Cell(browser, 1, B::COLUMN_LENGTH), QStringLiteral("2:03"));
    EXPECT_EQ(Cell(browser, 1, B::COLUMN_KEPT), QString());
    EXPECT_EQ(Cell(browser, 2, B::COLUMN_MODE), QStringLiteral("2人対戦"));
    EXPECT_EQ(Cell(browser, 2, B::COLUMN_WINNER), QStringLiteral("1P"));
    EXPECT_EQ(Cell(browser, 2, B::COLUMN_LENGTH), QStringLiteral("1:00"));
    EXPECT_EQ(Cell(browser, 3, B::COLUMN_STRENGTH), QStringLiteral("CPU 4 - CPU 5"));
    EXPECT_EQ(Cell(browser, 3, B::COLUMN_WINNER), QStringLiteral("引き分け"));
    // U+2605 is a star. Put gives no fact about keeping, so the mark can only come from the -kept
    // in the file's name.
    EXPECT_EQ(Cell(browser, 3, B::COLUMN_KEPT), QString(QChar(0x2605)));
    // Format 1: its name's time, facts unknown. Not a replay: said, with the reason.
    EXPECT_EQ(Cell(browser, 4, B::COLUMN_DATE), QStringLiteral("2026-12-31 23:59:59"));
    EXPECT_EQ(Cell(browser, 4, B::COLUMN_MODE), QStringLiteral("不明"));
    EXPECT_EQ(Cell(browser, 4, B::COLUMN_ROUNDS), QStringLiteral("?"));
    EXPECT_EQ(Cell(browser, 0, B::COLUMN_MODE), QStringLiteral("読めません"));
    EXPECT_NE(browser.Table()->item(0, B::COLUMN_MODE)->toolTip().indexOf("not a replay"), -1);

    // By length, shortest first; the unknown ones last.
    browser.Table()->sortByColumn(B::COLUMN_LENGTH, Qt::AscendingOrder);
    // 50, 6000 and 12345 frames in rising order. The two files of unknown length fill the last
    // rows, and their order between themselves is left open.
    const QStringList byLength = Files(browser);
    EXPECT_EQ(byLength.mid(0, 3), QStringList({"20270102-100000-kept.zrp", "20270102-100100.zrp",
                                               "20270102-100200.zrp"}));
    // By mode, descending: against the CPU's number (2) above two players' (1).
    browser.Table()->sortByColumn(B::COLUMN_MODE, Qt::DescendingOrder);
    EXPECT_LT(Files(browser).indexOf("20270102-100200.zrp"),
              Files(browser).indexOf("20270102-100100.zrp"));
}

TEST_F(ReplayBrowserTest, KeepRenamesOutOfTheRotationAndBack) {
    CReplayBrowserDlg browser(QString::fromStdString(m_folder.Path()));
    ASSERT_TRUE(browser.SelectFile("20270102-100100.zrp"));
    browser.ToggleKeepSelected();
    EXPECT_FALSE(There("20270102-100100.zrp"));
    EXPECT_TRUE(There("20270102-100100-kept.zrp"));
    const int row = static_cast<int>(Files(browser).indexOf("20270102-100100-kept.zrp"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(browser, row, CReplayBrowserDlg::COLUMN_KEPT), QString(QChar(0x2605)));
    EXPECT_EQ(browser.Table()->selectedItems().first()->row(), row) << "the row stays chosen";
    // The row is still selected and now holds the kept name, so the same call goes the other way.
    browser.ToggleKeepSelected();
    EXPECT_TRUE(There("20270102-100100.zrp"));
    EXPECT_FALSE(There("20270102-100100-kept.zrp"));
    // A file of no game's name has nothing to be renamed to.
    std::ofstream(m_folder.File("mine.zrp")) << "x";
    // The file was written after the dialog listed the folder, so the table has to be read again
    // before the file can be selected.
    browser.Refresh();
    ASSERT_TRUE(browser.SelectFile("mine.zrp"));
    browser.ToggleKeepSelected();
    EXPECT_TRUE(There("mine.zrp"));
}

TEST_F(ReplayBrowserTest, DeleteAsksFirstAndRemovesOnlyOnYes) {
    CReplayBrowserDlg browser(QString::fromStdString(m_folder.Path()));
    QStringList asked;
    bool answer = false;
    // The callback takes the place of the question box, so no player is needed. It reads answer by
    // reference: setting it later changes what the next question gets.
    browser.SetConfirm([&](const QString& question) {
        asked << question;
        return answer;
    });
    ASSERT_TRUE(browser.SelectFile("20270102-100200.zrp"));
    browser.DeleteSelected();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_NE(asked[0].indexOf("20270102-100200.zrp"), -1);
    EXPECT_TRUE(There("20270102-100200.zrp"));
    answer = true;
    // After the refusal the row is still selected, so the second call needs no new choice.
    browser.DeleteSelected();
    EXPECT_FALSE(There("20270102-100200.zrp"));
    EXPECT_EQ(browser.Table()->rowCount(), 4);
    EXPECT_EQ(Files(browser).indexOf("20270102-100200.zrp"), -1);
}

TEST_F(ReplayBrowserTest, PlayAndTheVideoButtonGiveTheChosenFile) {
    CReplayBrowserDlg browser(QString::fromStdString(m_folder.Path()));
    QPushButton* video = nullptr;
    for (QPushButton* b : browser.findChildren<QPushButton*>()) {
        if (b->text().startsWith(QStringLiteral("動画"))) {
            video = b;
        }
    }
    ASSERT_NE(video, nullptr);
    // isHidden tells the button's own setting. The dialog is never shown, so isVisible would be
    // false both before and after the export is turned on.
    EXPECT_TRUE(video->isHidden()) << "until the video export turns it on";
    browser.EnableVideoExport(true);
    EXPECT_FALSE(video->isHidden());
    QSignalSpy exported(&browser, &CReplayBrowserDlg::ExportVideoRequested);
    ASSERT_TRUE(browser.SelectFile("20270102-100100.zrp"));
    video->click();
    ASSERT_EQ(exported.size(), 1);
    // The leading slash shows that a path is given and not the bare name.
    EXPECT_TRUE(exported[0][0].toString().endsWith("/20270102-100100.zrp"));

    browser.PlaySelected();
    // Play accepts the dialog though it was never run with exec, and the chosen path can still be
    // read afterwards.
    EXPECT_EQ(browser.result(), QDialog::Accepted);
    EXPECT_TRUE(browser.ChosenPath().endsWith("/20270102-100100.zrp"));
}

} // namespace
