#include "app/qt/CKeyConfigDlg.h"

#include "app/qt/CHotkeyEdit.h"
#include "platform/GameIds.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// One row of the table. HotkeyToDik skips a row whose twoWay is false, so that row serves for
// showing a binding and not for storing one.
struct KeyPair {
    int dik;
    int hotkey;
    bool twoWay; // false: only DIK to hotkey value
};

// The 98 pairs. Hotkey values above 0xFF carry modifier flags in their high byte.
constexpr KeyPair KEY_TABLE[] = {
    // Digit row.
    {0x02, 0x31, true},
    {0x03, 0x32, true},
    {0x04, 0x33, true},
    {0x05, 0x34, true},
    {0x06, 0x35, true},
    {0x07, 0x36, true},
    {0x08, 0x37, true},
    {0x09, 0x38, true},
    {0x0A, 0x39, true},
    {0x0B, 0x30, true},
    // Letters.
    {0x10, 0x51, true},
    {0x11, 0x57, true},
    {0x12, 0x45, true},
    {0x13, 0x52, true},
    {0x14, 0x54, true},
    {0x15, 0x59, true},
    {0x16, 0x55, true},
    {0x17, 0x49, true},
    {0x18, 0x4F, true},
    {0x19, 0x50, true},
    {0x1E, 0x41, true},
    {0x1F, 0x53, true},
    {0x20, 0x44, true},
    {0x21, 0x46, true},
    {0x22, 0x47, true},
    {0x23, 0x48, true},
    {0x24, 0x4A, true},
    {0x25, 0x4B, true},
    {0x26, 0x4C, true},
    {0x2C, 0x5A, true},
    {0x2D, 0x58, true},
    {0x2E, 0x43, true},
    {0x2F, 0x56, true},
    {0x30, 0x42, true},
    {0x31, 0x4E, true},
    {0x32, 0x4D, true},
    // Function keys.
    {0x3B, 0x70, true},
    {0x3C, 0x71, true},
    {0x3D, 0x72, true},
    {0x3E, 0x73, true},
    {0x3F, 0x74, true},
    {0x40, 0x75, true},
    {0x41, 0x76, true},
    {0x42, 0x77, true},
    {0x43, 0x78, true},
    {0x44, 0x79, true},
    {0x57, 0x7A, true},
    {0x58, 0x7B, true},
    {0x64, 0x7C, true},
    {0x65, 0x7D, true},
    {0x66, 0x7E, true},
    // Numeric pad.
    {0x47, 0x67, true},
    {0x48, 0x68, true},
    {0x49, 0x69, true},
    {0x4B, 0x64, true},
    {0x4C, 0x65, true},
    {0x4D, 0x66, true},
    {0x4F, 0x61, true},
    {0x50, 0x62, true},
    {0x51, 0x63, true},
    {0x52, 0x60, true},
    {0x53, 0x6E, true},
    {0x37, 0x6A, true},
    {0x4A, 0x6D, true},
    {0x4E, 0x6B, true},
    {0xB5, 0x6F, true},
    {0xB3, 0x6C, true},
    {0x8D, 0x92, true},
    // Cursor block.
    {0xC7, 0x24, true},
    {0xC8, 0x26, true},
    {0xC9, 0x21, true},
    {0xCB, 0x25, true},
    {0xCD, 0x27, true},
    {0xCF, 0x823, true},
    {0xD0, 0x28, true},
    {0xD1, 0x22, true},
    {0xD2, 0x2D, true},
    // Other keys.
    {0x0C, 0xBD, true},
    {0x0D, 0xDE, true},
    {0x1A, 0xDB, true},
    {0x1B, 0xDD, true},
    {0x27, 0xBB, true},
    {0x2B, 0x10A, true},
    {0x33, 0xBC, true},
    {0x34, 0xBE, true},
    {0x35, 0xBF, true},
    {0x3A, 0x14, true},
    {0x45, 0x890, true},
    {0x70, 0x15, true},
    {0x79, 0x1C, true},
    {0x7B, 0x1D, true},
    {0x7D, 0xDC, true},
    {0x91, 0xC0, true},
    {0x92, 0xBA, true},
    {0x93, 0xDF, true},
    {0x94, 0x419, true},
    {0x95, 0x13, true},
    // The apostrophe shows as Shift with 7 and cannot come back.
    {0x28, 0x137, false},
};

// The build stops when a row is added or lost without changing this count. DikToHotkey takes the
// first row that matches, so a second row for the same DIK code would have no effect there.
static_assert(sizeof KEY_TABLE / sizeof KEY_TABLE[0] == 98);

struct UnlistedKey {
    int dik;
    const char* name;
};

// Keys the table leaves out, which a settings file edited by hand may still bind.
constexpr UnlistedKey UNLISTED_KEYS[] = {
    {0x01, "Esc"},
    {0x0E, "Back Space"},
    {0x0F, "Tab"},
    {0x1C, "Enter"},
    {0x1D, "Ctrl"},
    {0x2A, "Shift"},
    {0x36, QT_TRANSLATE_NOOP("CKeyConfigDlg", "右Shift")},
    {0x38, "Alt"},
    {0x39, "Space"},
    {0x46, "Scroll Lock"},
    {0x9C, "Num Enter"},
    {0x9D, QT_TRANSLATE_NOOP("CKeyConfigDlg", "右Ctrl")},
    {0xB7, "Print Screen"},
    {0xB8, QT_TRANSLATE_NOOP("CKeyConfigDlg", "右Alt")},
    {0xC5, "Pause"},
    {0xD3, "Delete"},
    {0xDB, "Windows"},
    {0xDC, QT_TRANSLATE_NOOP("CKeyConfigDlg", "右Windows")},
    {0xDD, "Menu"},
};

// The seven key controls and the bindings they show, in the order of their ids.
constexpr int FIRST_KEY_CONTROL = 1023;

// Fixes the order shared by the control ids, KEY_FIELDS and the loops over seven. The pointer
// leads into the object passed in, so writing through it changes that binding. An index above 5
// gives the defend key; callers keep to 0 to 6.
std::int32_t* BindingOfControl(KeyBindings& bindings, int index) {
    switch (index) {
    case 0:
        return &bindings.m_keyUp;
    case 1:
        return &bindings.m_keyLeft;
    case 2:
        return &bindings.m_keyRight;
    case 3:
        return &bindings.m_keyDown;
    case 4:
        return &bindings.m_keyActivate;
    case 5:
        return &bindings.m_keyAttack;
    default:
        return &bindings.m_keyDefend;
    }
}

// The names of the seven actions, as their fields are captioned.
const char* const ACTION_NAMES[7] = {QT_TRANSLATE_NOOP("CKeyConfigDlg", "上方向"),
                                     QT_TRANSLATE_NOOP("CKeyConfigDlg", "左方向"),
                                     QT_TRANSLATE_NOOP("CKeyConfigDlg", "右方向"),
                                     QT_TRANSLATE_NOOP("CKeyConfigDlg", "下方向"),
                                     QT_TRANSLATE_NOOP("CKeyConfigDlg", "攻撃・防御起動"),
                                     QT_TRANSLATE_NOOP("CKeyConfigDlg", "ﾚｰｻﾞｰ/攻撃"),
                                     QT_TRANSLATE_NOOP("CKeyConfigDlg", "ﾊﾞﾙｶﾝ/防御")};

QString ActionName(int index) {
    return QCoreApplication::translate("CKeyConfigDlg", ACTION_NAMES[index]);
}

// The warning stands out in red; a key field that clashes gets a red frame on a pale red ground;
// the others keep the style's.
const char* const WARNING_STYLE =
    "QLabel { color: #b00000; background-color: #ffe8e8; border: 1px solid #d00000; "
    "padding: 1px 3px; }";
const char* const CLASH_STYLE = "border: 2px solid #d00000; background-color: #ffe0e0;";

} // namespace

CKeyConfigDlg::CKeyConfigDlg(int player, const KeyBindings& bindings, bool joystickAvailable,
                             QWidget* parent)
    : CGameDialog(187, 175, tr("ｷｰﾎﾞｰﾄﾞの設定"), parent), m_player(player), m_bindings(bindings),
      m_joystickAvailable(joystickAvailable ? 1 : 0) {
    // Controls in the resource's order, which is also the tab order.
    m_playerField = AddReadOnlyEdit(1037, 15, 5, 65, 14);
    AddText(ActionName(0), 100, 5, 22, 8);
    struct Field {
        int x, y;
    };
    constexpr Field KEY_FIELDS[7] = {{90, 15}, {65, 35}, {120, 35}, {90, 55},
                                     {15, 95}, {70, 95}, {130, 95}};
    for (int i = 0; i < 7; ++i) {
        m_keyControls[i] = new CHotkeyEdit(this);
        Place(m_keyControls[i], FIRST_KEY_CONTROL + i, KEY_FIELDS[i].x, KEY_FIELDS[i].y, 40, 14);
    }
    AddText(ActionName(1), 40, 35, 22, 8);
    AddText(ActionName(2), 160, 35, 22, 8);
    AddText(ActionName(3), 100, 70, 22, 8);
    AddText(ActionName(4), 10, 85, 46, 8);
    AddText(ActionName(5), 70, 85, 38, 8);
    AddText(ActionName(6), 130, 85, 37, 8);
    AddIcon(ICON_JOYSTICK, 40, 120, 20, 20);
    m_joystickBox = AddCheckBox(1030, tr("ｼﾞｮｲｽﾃｨｯｸを使用する"), 65, 130, 75, 10);
    m_joystickField = AddReadOnlyEdit(1036, 140, 130, 40, 12);
    // A pad's buttons by name; a joystick the pad database does not know has them by number,
    // 1 to 4 in the same order as A, B, X, Y.
    QLabel* pad =
        AddText(tr("ﾊﾟｯﾄﾞ: A ﾊﾞﾙｶﾝ/防御, B ﾚｰｻﾞｰ/攻撃, LB・RB 攻撃・防御起動, X 攻撃, Y 防御"), 10,
                143, 170, 16);
    pad->setObjectName(QStringLiteral("padButtons"));
    pad->setWordWrap(true);
    AddIcon(ICON_KEYBOARD, 10, 25, 20, 20);
    // The game's own warning, in the row above the buttons, which is made tall enough for three
    // lines: bold red at the dialog's size on a pale red ground, so that it is seen at once.
    // The row's size never changes while the dialog is open, since a paint of the dialog
    // itself shows the stored keys again; a longer warning scrolls.
    m_warningArea = new QScrollArea(this);
    m_warningArea->setFrameShape(QFrame::NoFrame);
    m_warningArea->setFocusPolicy(Qt::NoFocus);
    m_warningArea->setWidgetResizable(true);
    m_warningArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The tab order stays the resource's: the warning's scroll bar takes no focus.
    m_warningArea->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    m_sharedKeysText = new QLabel;
    m_sharedKeysText->setObjectName(QStringLiteral("1038"));
    m_sharedKeysText->setWordWrap(true);
    m_sharedKeysText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = font();
    bold.setBold(true);
    m_sharedKeysText->setFont(bold);
    m_warningArea->setWidget(m_sharedKeysText);
    const QRect row = UnitsToPixels(10, 161, 170, 0);
    m_sharedKeysText->setStyleSheet(QString::fromLatin1(WARNING_STYLE));
    m_sharedKeysText->setText(QStringLiteral("\n\n"));
    const int rowHeight = m_sharedKeysText->heightForWidth(row.width());
    m_sharedKeysText->setText(QString());
    m_sharedKeysText->setStyleSheet(QString());
    m_warningArea->setGeometry(row.x(), row.y(), row.width(), rowHeight);
    // OK and Cancel below it with the resource's gap (3 units), and the resource's margin
    // (6 units) below them.
    const int buttonsY = row.y() + rowHeight + UnitsToPixels(0, 0, 0, 3).height();
    AddButton(1, QStringLiteral("OK"), 70, 155, 50, 14, true);
    AddButton(2, tr("ｷｬﾝｾﾙ"), 130, 155, 50, 14, false);
    for (int id : {1, 2}) {
        Control(id)->move(Control(id)->x(), buttonsY);
    }
    setFixedSize(width(), buttonsY + Control(1)->height() + UnitsToPixels(0, 0, 0, 6).height());
    // Queued: a field marks itself edited only after it has shown the new key.
    for (CHotkeyEdit* field : m_keyControls) {
        connect(
            field, &QLineEdit::textChanged, this, [this] { UpdateSharedKeysWarning(); },
            Qt::QueuedConnection);
    }
    UpdateSharedKeysWarning();
    // The focus starts in the first key field, as in the resource's tab order.
    m_keyControls[0]->setFocus();
}

// The result keeps its modifier flags: 0xCF gives 0x823. A result of 0 means that the table has no
// row for the code.
int CKeyConfigDlg::DikToHotkey(int dik) {
    for (const KeyPair& pair : KEY_TABLE) {
        if (pair.dik == dik) {
            return pair.hotkey;
        }
    }
    return 0;
}

// The whole value must match, flags included: 0x823 gives 0xCF, but the bare 0x23 that OnPaint
// puts in the field matches no row and gives 0. Likewise 0x137 is shown as 0x37, which would come
// back as 0x08, another key. A value that OnPaint has put in a field must therefore not be
// converted back.
int CKeyConfigDlg::HotkeyToDik(int value) {
    for (const KeyPair& pair : KEY_TABLE) {
        if (pair.twoWay && pair.hotkey == value) {
            return pair.dik;
        }
    }
    return 0;
}

QString CKeyConfigDlg::UnlistedKeyName(int dik) {
    for (const UnlistedKey& key : UNLISTED_KEYS) {
        if (key.dik == dik) {
            return tr(key.name);
        }
    }
    return tr("ｺｰﾄﾞ %1").arg(dik);
}

void CKeyConfigDlg::OnPaint() {
    for (int i = 0; i < 7; ++i) {
        const int dik = *BindingOfControl(m_bindings, i);
        const int hotkey = DikToHotkey(dik);
        if (hotkey == 0 && dik != 0) {
            m_keyControls[i]->SetUnlisted(UnlistedKeyName(dik));
        } else {
            // Only the low byte is shown: keys whose value carries modifier flags show
            // without them.
            m_keyControls[i]->SetValue(hotkey & 0xFF);
        }
    }
    m_joystickField->setText(m_joystickAvailable ? tr("使用可") : tr("使用不可"));
    m_playerField->setText(m_player == 1 ? tr("ﾌﾟﾚｲﾔｰ１のﾌﾟﾛﾊﾟﾃｨ") : tr("ﾌﾟﾚｲﾔｰ２のﾌﾟﾛﾊﾟﾃｨ"));
    if (m_joystickAvailable) {
        m_joystickBox->setChecked(m_bindings.m_useJoystick != 0);
    } else {
        m_joystickBox->setEnabled(false);
    }
}

// The keys are copied, so later changes to the other player's bindings do not reach the warning.
// It can be called before the first OnPaint, because FieldKey reads unedited keys from m_bindings.
void CKeyConfigDlg::SetOtherPlayerKeys(const KeyBindings& other) {
    m_otherKeys = other;
    m_hasOtherKeys = true;
    UpdateSharedKeysWarning();
}

QString CKeyConfigDlg::SharedKeysWarning() const {
    return m_sharedKeysText->text();
}

int CKeyConfigDlg::FieldKey(int index) const {
    if (m_keyControls[index]->Edited()) {
        return HotkeyToDik(m_keyControls[index]->Value());
    }
    // BindingOfControl needs an object it may change, which a const method does not have, so it
    // gets a copy.
    KeyBindings shown = m_bindings;
    return *BindingOfControl(shown, index);
}

QString CKeyConfigDlg::KeyText(int dik) {
    const int hotkey = DikToHotkey(dik);
    return hotkey != 0 ? CHotkeyEdit::KeyName(hotkey & 0xFF) : UnlistedKeyName(dik);
}

void CKeyConfigDlg::UpdateSharedKeysWarning() {
    int keys[7];
    for (int i = 0; i < 7; ++i) {
        keys[i] = FieldKey(i);
    }
    KeyBindings other = m_otherKeys;
    bool clashes[7] = {};
    // A key this player has on two or more actions, named once with all of them.
    QStringList twice;
    for (int i = 0; i < 7; ++i) {
        if (keys[i] == 0) {
            continue;
        }
        bool seenBefore = false;
        for (int k = 0; k < i; ++k) {
            seenBefore = seenBefore || keys[k] == keys[i];
        }
        if (seenBefore) {
            continue;
        }
        QStringList actions(ActionName(i));
        for (int k = i + 1; k < 7; ++k) {
            if (keys[k] == keys[i]) {
                actions.append(ActionName(k));
                clashes[i] = true;
                clashes[k] = true;
            }
        }
        if (actions.size() > 1) {
            twice.append(QStringLiteral("%1 (%2)").arg(KeyText(keys[i]), actions.join(tr("と"))));
        }
    }
    // A key the other player uses too, named with what it does for them.
    QStringList shared;
    for (int i = 0; i < 7 && m_hasOtherKeys; ++i) {
        if (keys[i] == 0) {
            continue;
        }
        QStringList actions;
        for (int k = 0; k < 7; ++k) {
            if (*BindingOfControl(other, k) == keys[i]) {
                actions.append(ActionName(k));
            }
        }
        if (actions.isEmpty()) {
            continue;
        }
        clashes[i] = true;
        // "相手の": the action is the other player's, not that of the field of this player's
        // that the frame marks.
        const QString entry = tr("%1 (相手の%2)").arg(KeyText(keys[i]), actions.join(tr("と")));
        if (!shared.contains(entry)) {
            shared.append(entry);
        }
    }
    QStringList lines;
    if (!twice.isEmpty()) {
        lines.append(tr("重複するｷｰ: %1").arg(twice.join(QStringLiteral(", "))));
    }
    if (!shared.isEmpty()) {
        lines.append(tr("%1も使うｷｰ: %2")
                         .arg(m_player == 1 ? tr("ﾌﾟﾚｲﾔｰ２") : tr("ﾌﾟﾚｲﾔｰ１"),
                              shared.join(QStringLiteral(", "))));
    }
    const QString text = lines.join(QLatin1Char('\n'));
    if (m_sharedKeysText->text() != text) {
        m_sharedKeysText->setStyleSheet(text.isEmpty() ? QString()
                                                       : QString::fromLatin1(WARNING_STYLE));
        m_sharedKeysText->setText(text);
    }
    for (int i = 0; i < 7; ++i) {
        const QString style = clashes[i] ? QString::fromLatin1(CLASH_STYLE) : QString();
        if (m_keyControls[i]->styleSheet() != style) {
            m_keyControls[i]->setStyleSheet(style);
        }
    }
}

void CKeyConfigDlg::accept() {
    // A field the player left alone keeps its binding as it was, whatever the field could
    // show of it; a key pressed into a field (since the dialog last painted) replaces it.
    for (int i = 0; i < 7; ++i) {
        // A pressed key that the table does not know left the value 0 in the field. HotkeyToDik
        // turns that into 0, so the binding is cleared.
        if (m_keyControls[i]->Edited()) {
            *BindingOfControl(m_bindings, i) = HotkeyToDik(m_keyControls[i]->Value());
        }
    }
    // OnPaint disables the box when there is no joystick, and a disabled box is stored as 0
    // whatever its check mark says.
    m_bindings.m_useJoystick = (m_joystickBox->isEnabled() && m_joystickBox->isChecked()) ? 1 : 0;
    CGameDialog::accept();
}
