#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

// "ﾘﾌﾟﾚｲ再生(&R)...": the replays folder as a table of what each replay's header says (when,
// who played, how strong, the level, the rounds, the winner, how long, whether it is kept),
// sortable by any column, newest first. 再生 (or a double click, or Enter) plays the chosen
// one, 削除 removes it once the player says yes, 保存 keeps it out of the rotation of the
// newest hundred (CReplayFolder::KeptName renames it) and back, and 他のﾌｧｲﾙ... plays any file.
class CReplayBrowserDlg : public QDialog {
    Q_OBJECT
public:
    // The table's columns, in their order.
    enum Column {
        COLUMN_DATE,
        COLUMN_MODE,
        COLUMN_STRENGTH,
        COLUMN_LEVEL,
        COLUMN_ROUNDS,
        COLUMN_WINNER,
        COLUMN_LENGTH,
        COLUMN_KEPT,
        COLUMN_FILE,
        COLUMN_COUNT
    };

    explicit CReplayBrowserDlg(const QString& folder, QWidget* parent = nullptr);

    // The replay to play once the dialog is accepted.
    QString ChosenPath() const { return m_chosen; }
    // Reads the folder again, keeping the chosen row where it can.
    void Refresh();
    QTableWidget* Table() const { return m_table; }
    // The file of a row as it is shown now (after sorting); "" past the end.
    QString PathOfRow(int row) const;
    // Selects the row of this file name; false when it is not listed.
    bool SelectFile(const QString& name);

    // Asks before a removal: the default shows a box; tests answer themselves.
    void SetConfirm(std::function<bool(const QString& question)> confirm) {
        m_confirm = std::move(confirm);
    }
    // The video export's button ("動画に書き出す..."), hidden until whoever writes videos
    // connects to ExportVideoRequested and turns it on.
    void EnableVideoExport(bool on);

    // The buttons' actions, as the buttons run them (on the selected row).
    void PlaySelected();
    void DeleteSelected();
    void ToggleKeepSelected();
    void OpenOtherFile();

signals:
    // "動画に書き出す..." on the selected replay.
    void ExportVideoRequested(const QString& path);

private:
    void UpdateButtons();
    QString SelectedPath() const;

    QString m_folder;
    QString m_chosen;
    QTableWidget* m_table = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_keep = nullptr;
    QPushButton* m_video = nullptr;
    std::function<bool(const QString&)> m_confirm;
};
