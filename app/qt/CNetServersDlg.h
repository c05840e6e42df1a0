#pragma once

#include <QDialog>
#include <QString>

class ExtSettings;
class QLabel;
class QLineEdit;

// "ｻｰﾊﾞｰ(&S)..." in the net dialogs: the lobby where two players meet by a room code, and the
// STUN server and TURN relay that find the path between their machines, kept in ZanbitEx.ini.
// No lobby: room codes are off and addresses work alone, as before.
class CNetServersDlg : public QDialog {
    Q_OBJECT
public:
    CNetServersDlg(const ExtSettings& ext, QWidget* parent = nullptr);

    QString Lobby() const;
    QString Stun() const;
    QString Turn() const;
    QString TurnUser() const;
    QString TurnPassword() const;

    // Refuses a value that cannot be one, saying which, and stays open.
    void accept() override;

private:
    QLineEdit* AddField(const char* name, const QString& label, const char* value);

    QLineEdit* m_lobby = nullptr;
    QLineEdit* m_stun = nullptr;
    QLineEdit* m_turn = nullptr;
    QLineEdit* m_turnUser = nullptr;
    QLineEdit* m_turnPassword = nullptr;
    QLabel* m_problem = nullptr;
};
