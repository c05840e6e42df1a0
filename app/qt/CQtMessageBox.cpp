#include "app/qt/CQtMessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>

host::MessageBoxAnswer CQtMessageBox::Show(const std::string& text, const std::string& caption,
                                           host::MessageBoxButtons buttons,
                                           host::MessageBoxIcon icon) {
    QMessageBox box;
    box.setText(QString::fromStdString(text));
    box.setWindowTitle(QString::fromStdString(caption));
    switch (icon) {
    case host::MessageBoxIcon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    case host::MessageBoxIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case host::MessageBoxIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    if (buttons == host::MessageBoxButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
        // Closing a question without an answer counts as No: the safe way out.
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? host::MessageBoxAnswer::Yes
                                              : host::MessageBoxAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return host::MessageBoxAnswer::Ok;
}
