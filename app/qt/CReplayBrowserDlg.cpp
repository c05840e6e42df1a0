/*
 * Lists the .zrp files of one folder in a sortable table and acts on the selected row. The
 * constructor builds the widgets, then Refresh reads the folder and fills the rows. A row is known
 * by the path stored in its file cell, so each action on a listed replay goes from SelectedPath
 * through PathOfRow and stays right after sorting. Playing and opening another file store the path
 * in m_chosen and accept the dialog; deleting and keeping change the disk and then call Refresh,
 * which rebuilds the rows and the buttons' state.
 */
#include "app/qt/CReplayBrowserDlg.h"

#include "replay/CReplay.h"
#include "replay/CReplayFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <string>

namespace {

// The match runs 100 frames a second.
constexpr int FRAMES_PER_SECOND = 100;

// A cell that sorts by the key it holds (a number or a text) rather than by what it shows.
class SortedItem : public QTableWidgetItem {
public:
    // The key lives in Qt::UserRole, apart from the shown text. The flags leave out editing, so a
    // cell can be selected but not typed into.
    SortedItem(const QString& text, const QVariant& key) : QTableWidgetItem(text) {
        setData(Qt::UserRole, key);
        setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    // Two numbers compare as numbers. When either key is a text, both compare as text: Refresh
    // gives "~" to cells without a value, and "~" comes after the digits, so those rows follow the
    // numbered ones in ascending order.
    bool operator<(const QTableWidgetItem& other) const override {
        const QVariant a = data(Qt::UserRole);
        const QVariant b = other.data(Qt::UserRole);
        // The type must be exactly LongLong, which is why Refresh wraps its numbers in
        // fromValue<qlonglong>. A plain int would fall through to the text comparison, where 10
        // comes before 9.
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
            return a.toLongLong() < b.toLongLong();
        }
        return a.toString() < b.toString();
    }
};

// When a replay began: its facts', else the time in its name, else its file's.
QDateTime BeganOf(const CReplay::Facts& facts, const QFileInfo& file) {
    // A start of 0 counts as not recorded, even when the other facts are known.
    if (facts.known && facts.began != 0) {
        return QDateTime::fromSecsSinceEpoch(facts.began);
    }
    // The 15 characters are eight digits, a hyphen and six digits, read as local time. What
    // follows them in the name does not matter.
    const QDateTime named =
        QDateTime::fromString(file.fileName().left(15), QStringLiteral("yyyyMMdd-HHmmss"));
    return named.isValid() ? named : file.lastModified();
}

// The strings go through CReplayBrowserDlg::tr, so that these free functions share the dialog's
// translation context.
QString ModeText(std::uint8_t mode) {
    switch (mode) {
    case REPLAY_MODE_TWO_PLAYERS:
        return CReplayBrowserDlg::tr("2人対戦");
    case REPLAY_MODE_VERSUS_CPU:
        return CReplayBrowserDlg::tr("CPU 対戦");
    case REPLAY_MODE_CPU_WATCH:
        return CReplayBrowserDlg::tr("CPU観戦");
    case REPLAY_MODE_ARCADE:
        return CReplayBrowserDlg::tr("ｱｰｹｰﾄﾞ");
    case REPLAY_MODE_NET:
        return CReplayBrowserDlg::tr("ﾈｯﾄ対戦");
    default:
        return CReplayBrowserDlg::tr("不明");
    }
}

// Level 0 stands for a human; other values are shown as the CPU's level.
QString SideText(std::uint8_t cpuLevel) {
    return cpuLevel == 0 ? CReplayBrowserDlg::tr("人") : QStringLiteral("CPU %1").arg(cpuLevel);
}

QString LevelText(std::uint8_t level) {
    switch (level) {
    case 1:
        return CReplayBrowserDlg::tr("簡単");
    case 2:
        return CReplayBrowserDlg::tr("普通");
    case 3:
        return CReplayBrowserDlg::tr("難しい");
    default:
        return CReplayBrowserDlg::tr("不明");
    }
}

// Any value other than 1 or 2 reads as a draw.
QString WinnerText(std::uint8_t winner) {
    return winner == 1   ? QStringLiteral("1P")
           : winner == 2 ? QStringLiteral("2P")
                         : CReplayBrowserDlg::tr("引き分け");
}

// Minutes and seconds, with the part of a second dropped: 12345 frames are 123 seconds, shown as
// 2:03. There is no hour field, so 65 minutes show as 65:00.
QString LengthText(std::uint32_t frames) {
    const std::uint32_t seconds = frames / FRAMES_PER_SECOND;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

CReplayBrowserDlg::CReplayBrowserDlg(const QString& folder, QWidget* parent)
    : QDialog(parent), m_folder(folder) {
    setWindowTitle(tr("ﾘﾌﾟﾚｲ再生"));
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(0, COLUMN_COUNT, this);
    m_table->setObjectName(QStringLiteral("replayTable"));
    m_table->setHorizontalHeaderLabels({tr("日時"), tr("ﾓｰﾄﾞ"), tr("強さ"), tr("ﾚﾍﾞﾙ"),
                                        tr("勝ち数"), tr("勝者"), tr("長さ"), tr("保存"),
                                        tr("ﾌｧｲﾙ")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSortingEnabled(true);
    layout->addWidget(m_table);
    m_status = new QLabel(this);
    layout->addWidget(m_status);

    auto* buttons = new QHBoxLayout;
    m_play = new QPushButton(tr("再生(&P)"), this);
    // Enter presses the default button, so it plays the selected replay.
    m_play->setDefault(true);
    m_delete = new QPushButton(tr("削除(&D)..."), this);
    m_keep = new QPushButton(tr("保存(&K)"), this);
    auto* other = new QPushButton(tr("他のﾌｧｲﾙを開く(&O)..."), this);
    m_video = new QPushButton(tr("動画に書き出す(&V)..."), this);
    m_video->hide();
    auto* close = new QPushButton(tr("閉じる"), this);
    // The close button is left out of this loop: it is added after the stretch, which pushes it to
    // the far end.
    for (QPushButton* b : {m_play, m_delete, m_keep, other, m_video}) {
        buttons->addWidget(b);
    }
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_play, &QPushButton::clicked, this, &CReplayBrowserDlg::PlaySelected);
    connect(m_delete, &QPushButton::clicked, this, &CReplayBrowserDlg::DeleteSelected);
    connect(m_keep, &QPushButton::clicked, this, &CReplayBrowserDlg::ToggleKeepSelected);
    connect(other, &QPushButton::clicked, this, &CReplayBrowserDlg::OpenOtherFile);
    // Unlike playing, exporting leaves the dialog open: it only hands the path to whoever is
    // connected.
    connect(m_video, &QPushButton::clicked, this, [this] {
        const QString path = SelectedPath();
        if (!path.isEmpty()) {
            emit ExportVideoRequested(path);
        }
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { PlaySelected(); });
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &CReplayBrowserDlg::UpdateButtons);

    // Set before anyone can press a button, since DeleteSelected calls m_confirm without testing
    // whether it holds a function.
    m_confirm = [this](const QString& question) {
        return QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
    };
    resize(820, 440);
    Refresh();
    // The rows must be in date order before row 0 is selected, so that the newest replay is the
    // one chosen. In an empty folder nothing gets selected and the buttons stay disabled.
    m_table->sortByColumn(COLUMN_DATE, Qt::DescendingOrder);
    m_table->selectRow(0);
    UpdateButtons();
}

void CReplayBrowserDlg::Refresh() {
    // The file name is remembered rather than the row number, because the rows are rebuilt and may
    // come out in another order. With no selection it is empty.
    const QString selected = QFileInfo(SelectedPath()).fileName();
    // With sorting on, filling a cell of the sorted column could move its row at once, and the
    // file's remaining cells would then land in another row.
    const bool sorting = m_table->isSortingEnabled();
    m_table->setSortingEnabled(false); // rows are filled in place
    m_table->setRowCount(0);
    const QFileInfoList files =
        QDir(m_folder).entryInfoList({QStringLiteral("*.zrp")}, QDir::Files, QDir::Name);
    m_table->setRowCount(static_cast<int>(files.size()));
    int row = 0;
    for (const QFileInfo& file : files) {
        CReplay::Facts facts;
        std::string problem;
        // Two things can be missing: read is false when the file gives no facts at all, while
        // facts.known is false when it was read but lacks the match's details. The first leaves
        // the detail cells blank, the second puts "?" in them.
        const bool read = CReplay::ReadFacts(file.filePath().toStdString(), &facts, &problem);
        const QDateTime began = BeganOf(facts, file);
        // The table takes ownership of each item. The lambda holds row by reference, so it writes
        // to the row the loop has reached.
        auto put = [&](int column, const QString& text, const QVariant& key) {
            m_table->setItem(row, column, new SortedItem(text, key));
        };
        put(COLUMN_DATE, began.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            QVariant::fromValue<qlonglong>(began.toSecsSinceEpoch()));
        if (!read) {
            put(COLUMN_MODE, tr("読めません"), QStringLiteral("~"));
            m_table->item(row, COLUMN_MODE)->setToolTip(QString::fromStdString(problem));
        } else {
            put(COLUMN_MODE, ModeText(facts.mode), QVariant::fromValue<qlonglong>(facts.mode));
        }
        if (read && facts.known) {
            // Sorts by the first side, then the second: levels 3 and 12 give 312, levels 4 and 0
            // give 400. This order holds while the second level is below 100.
            put(COLUMN_STRENGTH,
                SideText(facts.cpuLevel[0]) + QStringLiteral(" - ") + SideText(facts.cpuLevel[1]),
                QVariant::fromValue<qlonglong>(facts.cpuLevel[0] * 100 + facts.cpuLevel[1]));
            put(COLUMN_LEVEL, LevelText(facts.gameLevel),
                QVariant::fromValue<qlonglong>(facts.gameLevel));
            // The key is the number of rounds won by both sides together, so 3 - 1 and 2 - 2 sort
            // as equals.
            put(COLUMN_ROUNDS, QStringLiteral("%1 - %2").arg(facts.wins[0]).arg(facts.wins[1]),
                QVariant::fromValue<qlonglong>(facts.wins[0] + facts.wins[1]));
            put(COLUMN_WINNER, WinnerText(facts.winner),
                QVariant::fromValue<qlonglong>(facts.winner));
            put(COLUMN_LENGTH, LengthText(facts.frames),
                QVariant::fromValue<qlonglong>(facts.frames));
        } else {
            // This runs over the enum's values, so the columns from strength to length must stay
            // next to each other. A column put between them needs its own cell in the branch
            // above.
            for (int column = COLUMN_STRENGTH; column <= COLUMN_LENGTH; ++column) {
                put(column, read ? QStringLiteral("?") : QString(), QStringLiteral("~"));
            }
        }
        // The star means only that the rotation passes over the name. A file with a name of
        // another form may get it too, even where UpdateButtons finds no name to change it back
        // to.
        const std::string name = file.fileName().toStdString();
        const bool kept = !CReplayFolder::Rotates(name);
        // A star, the same in every language.
        put(COLUMN_KEPT, kept ? QString(QChar(0x2605)) : QString(),
            QVariant::fromValue<qlonglong>(kept ? 1 : 0));
        if (kept) {
            m_table->item(row, COLUMN_KEPT)->setToolTip(tr("新しい100件の入れ替えで消されません"));
        }
        put(COLUMN_FILE, file.fileName(), file.fileName());
        // The full path has a role of its own because Qt::UserRole already holds the sort key.
        // PathOfRow reads it back.
        m_table->item(row, COLUMN_FILE)->setData(Qt::UserRole + 1, file.filePath());
        ++row;
    }
    // Turning sorting on sorts at once by the header's current column, so a refresh keeps the
    // order the player picked.
    m_table->setSortingEnabled(sorting);
    m_table->resizeColumnsToContents();
    // Room beside the widest text, which the style's margin alone leaves cut at some sizes.
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        m_table->setColumnWidth(column, m_table->columnWidth(column) + 12);
    }
    m_status->setText(tr("%1 件 (%2)").arg(files.size()).arg(QDir(m_folder).absolutePath()));
    // If the file has gone, SelectFile finds no row, nothing is selected, and UpdateButtons
    // disables the actions.
    if (!selected.isEmpty()) {
        SelectFile(selected);
    }
    UpdateButtons();
}

// The table gives no item for a row outside its range, which becomes an empty path here.
QString CReplayBrowserDlg::PathOfRow(int row) const {
    const QTableWidgetItem* item = m_table->item(row, COLUMN_FILE);
    return item ? item->data(Qt::UserRole + 1).toString() : QString();
}

// The name must match exactly, including its case. On failure the current selection is left as it
// was.
bool CReplayBrowserDlg::SelectFile(const QString& name) {
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (QFileInfo(PathOfRow(row)).fileName() == name) {
            m_table->selectRow(row);
            return true;
        }
    }
    return false;
}

// Selecting a row selects its cells, so the list holds several items. Single selection puts them
// all in one row, and the first is enough to find it.
QString CReplayBrowserDlg::SelectedPath() const {
    const QList<QTableWidgetItem*> items = m_table->selectedItems();
    return items.isEmpty() ? QString() : PathOfRow(items.first()->row());
}

void CReplayBrowserDlg::EnableVideoExport(bool on) {
    m_video->setVisible(on);
    UpdateButtons();
}

// Runs on each change of selection and after each refresh. A name that UnkeptName can turn back
// makes the button undo the keeping; otherwise the button works only for a name that still
// rotates.
void CReplayBrowserDlg::UpdateButtons() {
    const QString path = SelectedPath();
    const std::string name = QFileInfo(path).fileName().toStdString();
    const bool any = !path.isEmpty();
    m_play->setEnabled(any);
    m_delete->setEnabled(any);
    m_video->setEnabled(any);
    const bool unkeep = !CReplayFolder::UnkeptName(name).empty();
    m_keep->setText(unkeep ? tr("保存をやめる(&K)") : tr("保存(&K)"));
    m_keep->setEnabled(any && (unkeep || CReplayFolder::Rotates(name)));
}

void CReplayBrowserDlg::PlaySelected() {
    const QString path = SelectedPath();
    if (path.isEmpty()) {
        return;
    }
    // Stored before accept, so that ChosenPath is already right for whoever reacts to the dialog's
    // acceptance.
    m_chosen = path;
    accept();
}

void CReplayBrowserDlg::DeleteSelected() {
    const QString path = SelectedPath();
    // The empty path is tested first, so the player is not asked about a removal when nothing is
    // selected.
    if (path.isEmpty() || !m_confirm(tr("「%1」を削除しますか?").arg(QFileInfo(path).fileName()))) {
        return;
    }
    if (!QFile::remove(path)) {
        QMessageBox::warning(this, windowTitle(),
                             tr("「%1」を削除できません。").arg(QFileInfo(path).fileName()));
    }
    // Also runs after a failed removal, so the table shows what the folder really holds.
    Refresh();
}

void CReplayBrowserDlg::ToggleKeepSelected() {
    const QString path = SelectedPath();
    const std::string name = QFileInfo(path).fileName().toStdString();
    // The way back is tried first: an empty result means the file is not a kept one, and KeptName
    // then gives the name for keeping it. If that is empty too, there is nothing to rename.
    std::string renamed = CReplayFolder::UnkeptName(name);
    if (renamed.empty()) {
        renamed = CReplayFolder::KeptName(name);
    }
    if (path.isEmpty() || renamed.empty()) {
        return;
    }
    const QString target = QDir(m_folder).filePath(QString::fromStdString(renamed));
    // QFile::rename never replaces a file that is there already.
    if (!QFile::rename(path, target)) {
        QMessageBox::warning(this, windowTitle(),
                             tr("「%1」の名前を変えられません。").arg(QFileInfo(path).fileName()));
        return;
    }
    Refresh();
    // Refresh looked for the old name, which no longer exists, so the renamed file has to be
    // selected here.
    SelectFile(QString::fromStdString(renamed));
}

// The chosen file may lie outside the folder and need not be in the table, so the selection plays
// no part. Cancelling the file dialog returns to the browser.
void CReplayBrowserDlg::OpenOtherFile() {
    const QString path =
        QFileDialog::getOpenFileName(this, tr("ﾘﾌﾟﾚｲを開く"), QDir(m_folder).absolutePath(),
                                     tr("ﾘﾌﾟﾚｲ (*.zrp);;すべてのﾌｧｲﾙ (*)"));
    if (path.isEmpty()) {
        return;
    }
    m_chosen = path;
    accept();
}
