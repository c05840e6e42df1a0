#pragma once

#include <QLineEdit>

// The field that captures one key for a binding. It holds a hotkey value (a virtual-key code in
// the low byte, modifier flags in the high byte) and shows the key's name. A pressed key becomes
// the value the key table pairs with that physical key; a key outside the table gives 0, which
// shows as no key. Tab, Enter and Escape are left to the dialog. The field remembers whether a
// key was pressed into it since its value was last set, so that the dialog can keep a binding
// the player left alone even when the field cannot show it.
class CHotkeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CHotkeyEdit(QWidget* parent = nullptr);

    int Value() const { return m_value; }
    void SetValue(int value);
    // A binding no hotkey value stands for (a code written into the settings file by hand):
    // shown by `name`, with the value 0.
    void SetUnlisted(const QString& name);
    // A key was pressed into the field since SetValue or SetUnlisted.
    bool Edited() const { return m_edited; }

    // The name shown for a hotkey value; 0 is "なし" (none).
    static QString KeyName(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    int m_value = 0;
    bool m_edited = false;
};
