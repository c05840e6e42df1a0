#pragma once

#include "app/qt/CGameDialog.h"
#include "match/KeyBindings.h"

class CHotkeyEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;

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

    // The other player's keys: a key of this player's that the other one uses too is named,
    // with the other player's action, in the warning under the joystick box, as is a key this
    // player has on two actions; the fields concerned are framed red. The dialog still takes
    // the keys.
    void SetOtherPlayerKeys(const KeyBindings& other);
    // The warning's text (the label named 1038): empty while no key clashes.
    QString SharedKeysWarning() const;

    int m_player;
    KeyBindings m_bindings;
    int m_joystickAvailable;

protected:
    void OnPaint() override;
    void accept() override;

private:
    // The key a field stands for now: the one pressed into it, or the binding it shows.
    int FieldKey(int index) const;
    // A key's name in the warning, as its field shows it.
    static QString KeyText(int dik);
    void UpdateSharedKeysWarning();

    // Controls 1023 to 1029: up, left, right, down, activation, attack, defence.
    CHotkeyEdit* m_keyControls[7] = {};
    QCheckBox* m_joystickBox = nullptr;
    QLineEdit* m_joystickField = nullptr;
    QLineEdit* m_playerField = nullptr;
    QScrollArea* m_warningArea = nullptr;
    QLabel* m_sharedKeysText = nullptr;
    KeyBindings m_otherKeys{};
    bool m_hasOtherKeys = false;
};
