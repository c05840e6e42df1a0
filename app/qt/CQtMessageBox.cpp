#include "app/qt/CQtMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

namespace {

// The window a box belongs to: the active one, else the game's shown main window. A box without
// one is placed in the middle of the screen, away from the game, and a window manager may keep it
// behind the game's window, where the paused game looks hung.
QWidget* OwnerWindow() {
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(top) && top->isVisible()) {
            return top;
        }
    }
    return nullptr;
}

} // namespace

host::MessageBoxAnswer CQtMessageBox::Show(const std::string& text, const std::string& caption,
                                           host::MessageBoxButtons buttons,
                                           host::MessageBoxIcon icon) {
    QMessageBox box(OwnerWindow());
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
