/*
 * Turns one key press into a hotkey value and spells that value out as text. A press goes from the
 * native scan code to a DIK code, through CKeyConfigDlg's table to a hotkey value, and into
 * SetValue, which stores it and shows KeyName's text. Both setters clear the edited flag, which
 * only a key press raises.
 */
#include "app/qt/CHotkeyEdit.h"

#include "app/qt/CKeyConfigDlg.h"
#include "app/qt/ScanCodeTable.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

constexpr int HOTKEYF_SHIFT = 0x1;
constexpr int HOTKEYF_CONTROL = 0x2;
constexpr int HOTKEYF_ALT = 0x4;

struct VirtualKeyName {
    int virtualKey;
    const char* name;
};

// Names of the virtual keys the key table uses that are not letters, digits or function keys.
constexpr VirtualKeyName KEY_NAMES[] = {
    {0x13, "Stop"},
    {0x14, "Caps Lock"},
    {0x15, QT_TRANSLATE_NOOP("CHotkeyEdit", "カナ")},
    {0x19, QT_TRANSLATE_NOOP("CHotkeyEdit", "漢字")},
    {0x1C, QT_TRANSLATE_NOOP("CHotkeyEdit", "変換")},
    {0x1D, QT_TRANSLATE_NOOP("CHotkeyEdit", "無変換")},
    {0x21, "Page Up"},
    {0x22, "Page Down"},
    {0x23, "End"},
    {0x24, "Home"},
    {0x25, "Left"},
    {0x26, "Up"},
    {0x27, "Right"},
    {0x28, "Down"},
    {0x2D, "Insert"},
    {0x6A, "Num *"},
    {0x6B, "Num +"},
    {0x6C, "Num ,"},
    {0x6D, "Num -"},
    {0x6E, "Num ."},
    {0x6F, "Num /"},
    {0x90, "Num Lock"},
    {0x92, "Num ="},
    {0xBA, ":"},
    {0xBB, ";"},
    {0xBC, ","},
    {0xBD, "-"},
    {0xBE, "."},
    {0xBF, "/"},
    {0xC0, "@"},
    {0xDB, "["},
    {0xDC, QT_TRANSLATE_NOOP("CHotkeyEdit", "¥")},
    {0xDD, "]"},
    {0xDE, "="},
    {0xDF, "_"},
};

QString VirtualKeyText(int virtualKey) {
    if ((virtualKey >= 0x30 && virtualKey <= 0x39) || (virtualKey >= 0x41 && virtualKey <= 0x5A)) {
        return QString(QChar(virtualKey));
    }
    if (virtualKey >= 0x60 && virtualKey <= 0x69) {
        return QStringLiteral("Num %1").arg(virtualKey - 0x60);
    }
    // 0x70 gives F1 and 0x87 gives F24, hence the subtraction of 0x6F.
    if (virtualKey >= 0x70 && virtualKey <= 0x87) {
        return QStringLiteral("F%1").arg(virtualKey - 0x6F);
    }
    for (const VirtualKeyName& entry : KEY_NAMES) {
        if (entry.virtualKey == virtualKey) {
            return QCoreApplication::translate("CHotkeyEdit", entry.name);
        }
    }
    // A code without a name shows as at least two hex digits: 0x0A gives "(0A)".
    return QStringLiteral("(%1)").arg(virtualKey, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

CHotkeyEdit::CHotkeyEdit(QWidget* parent) : QLineEdit(parent) {
    // The text is ours to set; typing, pasting and input methods never change it.
    setReadOnly(true);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    SetValue(0);
}

void CHotkeyEdit::SetValue(int value) {
    m_value = value;
    m_edited = false;
    setText(KeyName(value));
}

// The value 0 alone would mean no key; with the edited flag down, the dialog goes on using its
// stored binding.
void CHotkeyEdit::SetUnlisted(const QString& name) {
    m_value = 0;
    m_edited = false;
    setText(name);
}

QString CHotkeyEdit::KeyName(int value) {
    if (value == 0) {
        return tr("なし");
    }
    // 0x137 splits into flags 0x1 and key 0x37, giving "Shift + 7". Flag bits other than the three
    // tested add nothing, so 0x823 reads "End".
    const int flags = (value >> 8) & 0xFF;
    QString name;
    if (flags & HOTKEYF_CONTROL) {
        name += QStringLiteral("Ctrl + ");
    }
    if (flags & HOTKEYF_SHIFT) {
        name += QStringLiteral("Shift + ");
    }
    if (flags & HOTKEYF_ALT) {
        name += QStringLiteral("Alt + ");
    }
    return name + VirtualKeyText(value & 0xFF);
}

void CHotkeyEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore(); // the dialog's Cancel and OK
        return;
    default:
        break;
    }
    event->accept();
    // A held key counts once: its repeats are swallowed without setting the value again.
    if (event->isAutoRepeat()) {
        return;
    }
    int dik = ScanCodeToDik(event->nativeScanCode());
    // The Qt key stands in only when the event carries no scan code; a key that has one but no DIK
    // code stays 0.
    if (dik == 0 && event->nativeScanCode() == 0) {
        dik = QtKeyToDik(event->key());
    }
    SetValue(CKeyConfigDlg::DikToHotkey(dik));
    // Must follow SetValue, which clears the flag; while its textChanged signal runs, the field
    // may still count as unedited.
    m_edited = true;
}

void CHotkeyEdit::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}
