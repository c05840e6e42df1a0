#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The box a net match waits in for the other side. It is opened, not run by exec(): the frame
// timer goes on polling the connection under it. A host by room code sees the code large, with
// a button that copies it, to pass on to the other player.
class CNetWaitingBox : public QDialog {
    Q_OBJECT
public:
    explicit CNetWaitingBox(QWidget* parent = nullptr);

    void setLabelText(const QString& text);
    QString labelText() const;
    // The room's code once the lobby has given it (empty: none, hidden).
    void SetRoomCode(const QString& code);
    QString RoomCode() const { return m_roomCode; }
    // Cancels, as the button, Escape and the window's close button do.
    void reject() override;

signals:
    // Cancel, Escape or the window's close button: the player gives up waiting.
    void canceled();

private:
    QLabel* m_text = nullptr;
    QLabel* m_codeTitle = nullptr;
    QLabel* m_code = nullptr;
    QPushButton* m_copy = nullptr;
    QString m_roomCode;
};
