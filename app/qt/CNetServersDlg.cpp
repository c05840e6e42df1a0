#include "app/qt/CNetServersDlg.h"

#include "app/ExtSettings.h"
#include "lobby/LobbyPort.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Printable without spaces, as ZanbitEx.ini keeps it.
bool Printable(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() <= ' ' || c.unicode() > '~') {
            return false;
        }
    }
    return true;
}

// HOST or HOST:NUMBER (the lobby), or HOST:NUMBER with its UDP number always given (a server).
bool Address(const QString& text, bool portNeeded) {
    std::string host;
    std::uint16_t port = 0;
    return Printable(text) && (!portNeeded || (text.contains(':') && !text.endsWith(':'))) &&
           lobby::SplitLobbyAddress(text.toStdString(), &host, &port);
}

} // namespace

CNetServersDlg::CNetServersDlg(const ExtSettings& ext, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("ﾈｯﾄ対戦のｻｰﾊﾞｰ"));
    setMinimumWidth(380);
    auto* layout = new QFormLayout(this);
    auto* about = new QLabel(tr("ﾛﾋﾞｰを入れるとﾙｰﾑｺｰﾄﾞで対戦できます (空ならｱﾄﾞﾚｽだけ)。"), this);
    about->setWordWrap(true);
    layout->addRow(about);
    m_lobby = AddField("netLobby", tr("ﾛﾋﾞｰ(&L):"), ext.m_netLobby);
    m_lobby->setPlaceholderText(tr("ﾎｽﾄ名[:ﾎﾟｰﾄ]"));
    m_stun = AddField("netStun", tr("STUN(&S):"), ext.m_netStun);
    m_stun->setPlaceholderText(tr("ﾎｽﾄ名:ﾎﾟｰﾄ"));
    m_turn = AddField("netTurn", tr("TURN(&T):"), ext.m_netTurn);
    m_turn->setPlaceholderText(tr("ﾎｽﾄ名:ﾎﾟｰﾄ"));
    m_turnUser = AddField("netTurnUser", tr("TURN ﾕｰｻﾞｰ(&U):"), ext.m_netTurnUser);
    m_turnPassword = AddField("netTurnPassword", tr("TURN ﾊﾟｽﾜｰﾄﾞ(&P):"), ext.m_netTurnPassword);
    m_turnPassword->setEchoMode(QLineEdit::Password);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("netServersProblem"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    layout->addRow(m_problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QLineEdit* CNetServersDlg::AddField(const char* name, const QString& label, const char* value) {
    auto* field = new QLineEdit(QString::fromUtf8(value), this);
    field->setObjectName(QString::fromLatin1(name));
    field->setMaxLength(EXT_NET_HOST_MAX);
    static_cast<QFormLayout*>(layout())->addRow(label, field);
    return field;
}

QString CNetServersDlg::Lobby() const {
    return m_lobby->text().trimmed();
}

QString CNetServersDlg::Stun() const {
    return m_stun->text().trimmed();
}

QString CNetServersDlg::Turn() const {
    return m_turn->text().trimmed();
}

QString CNetServersDlg::TurnUser() const {
    return m_turnUser->text().trimmed();
}

QString CNetServersDlg::TurnPassword() const {
    return m_turnPassword->text();
}

void CNetServersDlg::accept() {
    QString problem;
    if (!Lobby().isEmpty() && !Address(Lobby(), false)) {
        problem = tr("ﾛﾋﾞｰはﾎｽﾄ名かﾎｽﾄ名:ﾎﾟｰﾄで入れてください。");
    } else if (!Stun().isEmpty() && !Address(Stun(), true)) {
        problem = tr("STUN はﾎｽﾄ名:ﾎﾟｰﾄで入れてください。");
    } else if (!Turn().isEmpty() && !Address(Turn(), true)) {
        problem = tr("TURN はﾎｽﾄ名:ﾎﾟｰﾄで入れてください。");
    } else if (!Printable(TurnUser()) || !Printable(TurnPassword())) {
        problem = tr("TURN のﾕｰｻﾞｰとﾊﾟｽﾜｰﾄﾞに空白は使えません。");
    } else if (!Turn().isEmpty() && (TurnUser().isEmpty() || TurnPassword().isEmpty())) {
        problem = tr("TURN にはﾕｰｻﾞｰとﾊﾟｽﾜｰﾄﾞが要ります。");
    }
    if (!problem.isEmpty()) {
        m_problem->setText(problem);
        m_problem->show();
        return;
    }
    QDialog::accept();
}
