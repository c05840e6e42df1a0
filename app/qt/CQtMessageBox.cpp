#include "app/qt/CQtMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QStringList>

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

// The fixed lines of the game's own boxes, for the translation: a box's text is translated a
// line at a time, so that what the game puts between them (a file's name, a reason from the
// system) passes through as it is.
[[maybe_unused]] const char* const GAME_LINES[] = {
    QT_TRANSLATE_NOOP("CQtMessageBox", "設定を保存できませんでした。"),
    QT_TRANSLATE_NOOP("CQtMessageBox", "変更した設定はゲームを終えるまで有効です。"),
    QT_TRANSLATE_NOOP("CQtMessageBox", "ﾘﾌﾟﾚｲを再生できません。"),
    QT_TRANSLATE_NOOP("CQtMessageBox", "試合を終了しますか?"),
    QT_TRANSLATE_NOOP("CQtMessageBox", "ﾈｯﾄ対戦を始められません。"),
    QT_TRANSLATE_NOOP("CQtMessageBox", "ﾎｽﾄに接続できませんでした。"),
    QT_TRANSLATE_NOOP("CQtMessageBox", "ﾈｯﾄ対戦を断られました。"),
    QT_TRANSLATE_NOOP("CQtMessageBox", "ﾈｯﾄ対戦の接続が切れました。"),
    QT_TRANSLATE_NOOP("CQtMessageBox", "ﾈｯﾄ対戦が終わりました。"),
};

QString TranslatedLines(const std::string& text) {
    QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        const QByteArray utf8 = line.toUtf8();
        line = QCoreApplication::translate("CQtMessageBox", utf8.constData());
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

host::MessageBoxAnswer CQtMessageBox::Show(const std::string& text, const std::string& caption,
                                           host::MessageBoxButtons buttons,
                                           host::MessageBoxIcon icon) {
    QMessageBox box(OwnerWindow());
    box.setText(TranslatedLines(text));
    box.setWindowTitle(TranslatedLines(caption));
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
        box.button(QMessageBox::Yes)
            ->setText(QCoreApplication::translate("CQtMessageBox", "はい(&Y)"));
        box.button(QMessageBox::No)
            ->setText(QCoreApplication::translate("CQtMessageBox", "いいえ(&N)"));
        // Closing a question without an answer counts as No: the safe way out.
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? host::MessageBoxAnswer::Yes
                                              : host::MessageBoxAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return host::MessageBoxAnswer::Ok;
}
