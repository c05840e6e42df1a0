#pragma once

#include "app/qt/CGameDialog.h"
#include "match/KeyBindings.h"

class CHotkeyEdit;
class QCheckBox;
class QLineEdit;

// Dialog 102: one player's seven keys and the joystick box.
class CKeyConfigDlg : public CGameDialog {
    Q_OBJECT
public:
    CKeyConfigDlg(int player, const KeyBindings& bindings, bool joystickAvailable,
                  QWidget* parent = nullptr);

    // The fixed table between DIK codes and hotkey values; anything not in it gives 0.
    static int DikToHotkey(int dik);
    static int HotkeyToDik(int value);
    // The name shown for a binding the table has no hotkey value for: the key's name where it
    // is a well-known one, otherwise its code.
    static QString UnlistedKeyName(int dik);

    int m_player;
    KeyBindings m_bindings;
    int m_joystickAvailable;

protected:
    void OnPaint() override;
    void accept() override;

private:
    // Controls 1023 to 1029: up, left, right, down, activation, attack, defence.
    CHotkeyEdit* m_keyControls[7] = {};
    QCheckBox* m_joystickBox = nullptr;
    QLineEdit* m_joystickField = nullptr;
    QLineEdit* m_playerField = nullptr;
};
