#pragma once

#include <QLineEdit>

// The field that captures one key for a binding. It holds a hotkey value (a virtual-key code in
// the low byte, modifier flags in the high byte) and shows the key's name. A pressed key becomes
// the value the key table pairs with that physical key; a key outside the table gives 0, which
// shows as no key. Tab, Enter and Escape are left to the dialog.
class CHotkeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CHotkeyEdit(QWidget* parent = nullptr);

    int Value() const { return m_value; }
    void SetValue(int value);

    // The name shown for a hotkey value; 0 is "なし" (none).
    static QString KeyName(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    int m_value = 0;
};
