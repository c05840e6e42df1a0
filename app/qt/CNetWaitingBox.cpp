#include "app/qt/CNetWaitingBox.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CNetWaitingBox::CNetWaitingBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("ﾈｯﾄ対戦"));
    auto* layout = new QVBoxLayout(this);
    m_codeTitle = new QLabel(tr("ﾙｰﾑｺｰﾄﾞ (相手に伝えてください):"), this);
    layout->addWidget(m_codeTitle);
    auto* codeRow = new QHBoxLayout();
    m_code = new QLabel(this);
    m_code->setObjectName(QStringLiteral("netRoomCode"));
    // Large and spaced, to be read out over a voice chat; selectable, to be copied by hand too.
    QFont big = m_code->font();
    big.setPointSizeF(big.pointSizeF() * 3);
    big.setBold(true);
    big.setStyleHint(QFont::Monospace);
    big.setLetterSpacing(QFont::PercentageSpacing, 120);
    m_code->setFont(big);
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    codeRow->addWidget(m_code, 1);
    m_copy = new QPushButton(tr("ｺﾋﾟｰ(&C)"), this);
    m_copy->setObjectName(QStringLiteral("netCopyCode"));
    connect(m_copy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_roomCode); });
    codeRow->addWidget(m_copy);
    layout->addLayout(codeRow);
    m_text = new QLabel(tr("接続を待っています..."), this);
    layout->addWidget(m_text);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0); // no end known: it moves while it waits
    layout->addWidget(bar);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    SetRoomCode(QString());
}

void CNetWaitingBox::setLabelText(const QString& text) {
    m_text->setText(text);
}

QString CNetWaitingBox::labelText() const {
    return m_text->text();
}

void CNetWaitingBox::SetRoomCode(const QString& code) {
    m_roomCode = code;
    m_code->setText(code);
    m_codeTitle->setVisible(!code.isEmpty());
    m_code->setVisible(!code.isEmpty());
    m_copy->setVisible(!code.isEmpty());
    if (!code.isEmpty()) {
        m_copy->setFocus();
    }
    adjustSize();
}

void CNetWaitingBox::reject() {
    emit canceled();
    QDialog::reject();
}
