/*
 * Drives the real Qt dialogs as a user would and checks what they leave behind. Each test builds a
 * dialog from its starting values, usually shows it and finds its controls by numeric id, then
 * sends clicks, slider values or key events and finally presses button 1 or 2. The outcome is read
 * from the dialog's result and its public fields, which tell whether an edit was stored or
 * dropped. Several tests also force a repaint, because painting the sound or key dialog refills
 * its controls from the stored fields.
 */
#include "app/qt/CHotkeyEdit.h"
#include "app/qt/CKeyConfigDlg.h"
#include "app/qt/CSoundConfigDlg.h"
#include "app/qt/CVolumeDlg.h"
#include "app/qt/CWarningDlg.h"
#include "qt/QtTestApp.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Qt allows no widget to be constructed before the application object exists, and the tests build
// dialogs as local variables. The set-up is static, so it runs once, ahead of the first test of
// the suite.
class Dialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQtApplication(); }
};

// The cast gives null both for an id without a control and for a control of another type. ASSERT
// cannot be used in a function that returns a value, so the failure is only recorded and the null
// goes back to the caller.
template <typename T> T* ControlOf(const CGameDialog& dialog, int id) {
    auto* control = qobject_cast<T*>(dialog.Control(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}

// Throughout these tests button 1 ends a dialog as Accepted and button 2 as Rejected. A failed
// ASSERT here leaves only this helper; the calling test runs on.
void Click(const CGameDialog& dialog, int id) {
    auto* button = ControlOf<QPushButton>(dialog, id);
    ASSERT_NE(button, nullptr);
    button->click();
}

// A key pressed into a field as the keyboard sends it: with its native scan code.
void PressPhysicalKey(QWidget* field, int qtKey, unsigned scanCode) {
    // The scan code is what tells the dialog which physical key was meant: Qt::Key_A with 38 ends
    // up as binding 0x1E. The native virtual key and native modifiers stay 0.
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, scanCode, 0, 0);
    // sendEvent delivers at once to the given widget, whether or not it has the focus, and does
    // not take ownership, so the event may live on the stack.
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, scanCode, 0, 0);
    QApplication::sendEvent(field, &release);
}

// The two boxes start in opposite states and both are flipped, so exchanged ids or fields would
// show up before or after the clicks.
TEST_F(Dialogs, SoundDialogOkTakesTheBoxes) {
    CSoundConfigDlg dialog(1, 0);
    ASSERT_TRUE(ShowAndWait(&dialog));
    auto* effects = ControlOf<QCheckBox>(dialog, 1030);
    auto* music = ControlOf<QCheckBox>(dialog, 1033);
    ASSERT_TRUE(effects && music);
    EXPECT_TRUE(effects->isChecked());
    EXPECT_FALSE(music->isChecked());
    effects->click();
    music->click();
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_effectsOn, 0);
    EXPECT_EQ(dialog.m_musicOn, 1);
}

// Both boxes are flipped before Cancel. A dialog that wrote its fields on each click, or on Cancel
// too, would end with 1 and 0 instead of 0 and 1.
TEST_F(Dialogs, SoundDialogCancelKeepsTheFields) {
    CSoundConfigDlg dialog(0, 1);
    ASSERT_TRUE(ShowAndWait(&dialog));
    ControlOf<QCheckBox>(dialog, 1030)->click();
    ControlOf<QCheckBox>(dialog, 1033)->click();
    Click(dialog, 2);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.m_effectsOn, 0);
    EXPECT_EQ(dialog.m_musicOn, 1);
}

TEST_F(Dialogs, SoundDialogRefillsItsBoxesWhenItPaints) {
    CSoundConfigDlg dialog(1, 1);
    ASSERT_TRUE(ShowAndWait(&dialog));
    auto* effects = ControlOf<QCheckBox>(dialog, 1030);
    effects->click();
    // Gives the clicked box the chance to paint itself. The click must outlive that, otherwise no
    // box could ever be changed by hand.
    QApplication::processEvents();
    EXPECT_FALSE(effects->isChecked()) << "a box repainting itself is not the dialog painting";
    // repaint() paints the dialog immediately. The box is filled again from the stored value 1, so
    // a click not yet confirmed by OK is lost.
    dialog.repaint();
    EXPECT_TRUE(effects->isChecked());
}

// The order is up, left, right, down, activate, attack, defend, which is also the order of the key
// fields 1023 to 1029. All parameters are plain ints, so the compiler does not notice two swapped
// arguments.
KeyBindings Bindings(int up, int left, int right, int down, int activate, int attack, int defend,
                     int joystick) {
    KeyBindings b;
    b.m_keyUp = up;
    b.m_keyLeft = left;
    b.m_keyRight = right;
    b.m_keyDown = down;
    b.m_keyActivate = activate;
    b.m_keyAttack = attack;
    b.m_keyDefend = defend;
    b.m_useJoystick = joystick;
    return b;
}

TEST_F(Dialogs, DialogsHaveACloseButtonOnly) {
    CSoundConfigDlg sound(1, 1);
    CVolumeDlg volume(100, 100);
    CKeyConfigDlg keys(1, KeyBindings{}, false);
    // The list type is spelled out because the three addresses have different types, from which no
    // common element type could be deduced.
    for (QDialog* dialog : std::initializer_list<QDialog*>{&sound, &volume, &keys}) {
        const Qt::WindowFlags flags = dialog->windowFlags();
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint) << dialog->windowTitle().toStdString();
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint) << dialog->windowTitle().toStdString();
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << dialog->windowTitle().toStdString();
    }
    // The colour warning keeps its caption without any button.
    CWarningDlg warning;
    EXPECT_FALSE(warning.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(warning.windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(Dialogs, KeyDialogWarnsOfKeysTheOtherPlayerUsesAndStillTakesThem) {
    // Player 1's W A D S and C V B; player 2 has D (0x20) as activation and the arrows.
    CKeyConfigDlg dialog(2, Bindings(0xC8, 0xCB, 0xCD, 0xD0, 0x20, 0x34, 0x35, 0), false);
    dialog.SetOtherPlayerKeys(Bindings(0x11, 0x1E, 0x20, 0x1F, 0x2E, 0x2F, 0x30, 0));
    ASSERT_TRUE(ShowAndWait(&dialog));
    // The label is looked up by its object name, which is the control id written as text.
    auto* line = dialog.findChild<QLabel*>(QStringLiteral("1038"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(dialog.SharedKeysWarning(), QStringLiteral("ﾌﾟﾚｲﾔｰ１も使うｷｰ: D (相手の右方向)"));
    EXPECT_EQ(line->text(), dialog.SharedKeysWarning());
    // A (0x1E, player 1's left) pressed into the up field is shared too.
    PressPhysicalKey(dialog.Control(1023), Qt::Key_A, 38);
    // The press has already been delivered; this lets posted work finish before the warning is
    // read.
    QApplication::processEvents();
    EXPECT_EQ(dialog.SharedKeysWarning(),
              QStringLiteral("ﾌﾟﾚｲﾔｰ１も使うｷｰ: A (相手の左方向), D (相手の右方向)"));
    // The warning refuses nothing: OK takes the keys as they stand.
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_bindings.m_keyUp, 0x1E);
    EXPECT_EQ(dialog.m_bindings.m_keyActivate, 0x20);
}

TEST_F(Dialogs, KeyDialogWithoutSharedKeysSaysNothing) {
    CKeyConfigDlg dialog(1, Bindings(0x11, 0x1E, 0x20, 0x1F, 0x2E, 0x2F, 0x30, 0), false);
    // Unassigned keys (0) on both sides are not a shared key.
    dialog.SetOtherPlayerKeys(Bindings(0xC8, 0xCB, 0xCD, 0xD0, 0, 0, 0, 0));
    ASSERT_TRUE(ShowAndWait(&dialog));
    EXPECT_EQ(dialog.SharedKeysWarning(), QString());
}

// A key field marked as clashing: its frame is drawn red.
bool FieldMarked(QWidget* field) {
    // Renders the field off screen and takes the leftmost pixel at half height, which lies on the
    // frame and away from the text.
    const QImage image = field->grab().toImage();
    const QColor frame = image.pixelColor(0, image.height() / 2);
    // Limits instead of one exact colour, so that a somewhat different shade of red still counts.
    return frame.red() > 150 && frame.green() < 90 && frame.blue() < 90;
}

// Each case opens a fresh dialog, sends up to two key presses, then checks the warning text, its
// place on screen and the marked fields, and finally that OK still accepts.
TEST_F(Dialogs, KeyDialogWarnsLegiblyOfClashesAsThePlayerEdits) {
    const KeyBindings wasd = Bindings(0x11, 0x1E, 0x20, 0x1F, 0x2E, 0x2F, 0x30, 0);
    const KeyBindings arrows = Bindings(0xC8, 0xCB, 0xCD, 0xD0, 0x33, 0x34, 0x35, 0);
    // Array slots that a case leaves out are zero-initialised, so their control is 0 and the loop
    // below skips them.
    struct Press {
        int control; // 0: none
        int qtKey;
        unsigned scanCode;
    };
    // Worked example for the mask: 0x41 has bits 0 and 6 set, which marks fields 1023 (up) and
    // 1029 (defend). 0x2A has bits 1, 3 and 5: left and down both hold A, and attack holds the
    // other player's period key.
    struct Case {
        const char* name;
        int player;
        KeyBindings own;
        KeyBindings other;
        Press presses[2];
        const char* warning;
        int markedFields; // bit i: field 1023 + i
    };
    const Case cases[] = {
        {"same player twice",
         2,
         Bindings(0xC8, 0xCB, 0xCD, 0xD0, 0x33, 0x34, 0xC8, 0),
         wasd,
         {},
         "重複するｷｰ: Up (上方向とﾊﾞﾙｶﾝ/防御)",
         0x41},
        {"the other player's key",
         2,
         arrows,
         wasd,
         {{1023, Qt::Key_B, 56}, {}},
         "ﾌﾟﾚｲﾔｰ１も使うｷｰ: B (相手のﾊﾞﾙｶﾝ/防御)",
         0x01},
        {"both",
         1,
         wasd,
         arrows,
         {{1026, Qt::Key_A, 38}, {1028, Qt::Key_Period, 60}},
         "重複するｷｰ: A (左方向と下方向)\nﾌﾟﾚｲﾔｰ２も使うｷｰ: . (相手のﾚｰｻﾞｰ/攻撃)",
         0x2A},
        // Unassigned keys, twice on one side or on both, are no clash.
        {"none",
         1,
         Bindings(0x11, 0x1E, 0x20, 0x1F, 0, 0, 0, 0),
         Bindings(0xC8, 0xCB, 0xCD, 0xD0, 0, 0, 0, 0),
         {},
         "",
         0},
        {"a clash pressed over again",
         2,
         arrows,
         wasd,
         {{1023, Qt::Key_B, 56}, {1023, Qt::Key_Up, 111}},
         "",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKeyConfigDlg dialog(c.player, c.own, false);
        // The other player's keys are handed over before the dialog is shown, so clashes present
        // from the start are already reported without any press.
        dialog.SetOtherPlayerKeys(c.other);
        ASSERT_TRUE(ShowAndWait(&dialog));
        for (const Press& press : c.presses) {
            if (press.control != 0) {
                PressPhysicalKey(dialog.Control(press.control), press.qtKey, press.scanCode);
                QApplication::processEvents();
            }
        }
        auto* line = dialog.findChild<QLabel*>(QStringLiteral("1038"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(dialog.SharedKeysWarning().toStdString(), std::string(c.warning));
        EXPECT_EQ(line->text(), dialog.SharedKeysWarning());
        if (!line->text().isEmpty()) {
            // Seen whole, at the dialog's own size or larger, on no other control.
            EXPECT_TRUE(line->isVisible());
            // QFontInfo gives the size of the font really used, in pixels, even where a font was
            // set in points.
            EXPECT_GE(QFontInfo(line->font()).pixelSize(), QFontInfo(dialog.font()).pixelSize());
            // Only the part of the label that is not clipped or covered counts, in the label's own
            // coordinates.
            const QRect seen = line->visibleRegion().boundingRect();
            // heightForWidth is the height the wrapped text needs at this width. A smaller visible
            // height would mean that a line is cut off, most likely in the case with two lines.
            EXPECT_GE(seen.height(), line->heightForWidth(line->width()));
            // Moved into dialog coordinates, because the geometry of the dialog's direct children
            // is relative to the dialog.
            const QRect inDialog(line->mapTo(&dialog, seen.topLeft()), seen.size());
            EXPECT_TRUE(dialog.rect().contains(inDialog));
            for (QWidget* other : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // A container that holds the label overlaps it by nature, so ancestors are left
                // out, as are hidden widgets.
                if (other != line && !other->isAncestorOf(line) && other->isVisible()) {
                    EXPECT_FALSE(other->geometry().intersects(inDialog))
                        << other->objectName().toStdString();
                }
            }
        }
        // Also checks the fields that must not be marked, so a mark left over from an earlier
        // press fails the test.
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(FieldMarked(dialog.Control(1023 + i)), ((c.markedFields >> i) & 1) != 0)
                << "field " << 1023 + i;
        }
        // Nothing is refused: OK takes the keys as they stand.
        Click(dialog, 1);
        // The dialog accepts in every case, with clashes or without.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

// The constructor takes the effects volume first, then the music volume; 100 and 35 differ, so a
// swap would be seen.
TEST_F(Dialogs, VolumeDialogOkTakesTheSlidersAndShowsPercents) {
    CVolumeDlg dialog(100, 35);
    ASSERT_TRUE(ShowAndWait(&dialog));
    auto* effects = ControlOf<QSlider>(dialog, CVolumeDlg::ID_EFFECTS_SLIDER);
    auto* music = ControlOf<QSlider>(dialog, CVolumeDlg::ID_MUSIC_SLIDER);
    auto* effectsText = ControlOf<QLabel>(dialog, CVolumeDlg::ID_EFFECTS_TEXT);
    auto* musicText = ControlOf<QLabel>(dialog, CVolumeDlg::ID_MUSIC_TEXT);
    ASSERT_TRUE(effects && music && effectsText && musicText);
    EXPECT_EQ(effects->value(), 100);
    EXPECT_EQ(music->value(), 35);
    EXPECT_EQ(musicText->text(), QStringLiteral("35%"));
    EXPECT_EQ(effects->minimum(), 0);
    EXPECT_EQ(effects->maximum(), 100);
    // The percent texts are read without running the event loop, so they have to follow the
    // slider's value change directly.
    effects->setValue(0);
    music->setValue(120); // held at the slider's end
    EXPECT_EQ(effectsText->text(), QStringLiteral("0%"));
    EXPECT_EQ(musicText->text(), QStringLiteral("100%"));
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_effectsVolume, 0);
    EXPECT_EQ(dialog.m_musicVolume, 100);
}

// Only the effects slider is moved to 90; after Cancel both fields must still hold 40 and 60.
TEST_F(Dialogs, VolumeDialogCancelKeepsTheFields) {
    CVolumeDlg dialog(40, 60);
    ASSERT_TRUE(ShowAndWait(&dialog));
    ControlOf<QSlider>(dialog, CVolumeDlg::ID_EFFECTS_SLIDER)->setValue(90);
    Click(dialog, 2);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.m_effectsVolume, 40);
    EXPECT_EQ(dialog.m_musicVolume, 60);
}

TEST_F(Dialogs, InputDialogKeepsTheFlaggedKeysItShowsByTheirLowByte) {
    // Num Lock, Kanji, End, backslash and the apostrophe have hotkey values with modifier
    // flags; the fields show the low byte alone, and OK keeps the keys.
    CKeyConfigDlg dialog(1, Bindings(0xC8, 0x45, 0x94, 0xCF, 0x2B, 0x28, 0x1E, 0), true);
    ASSERT_TRUE(ShowAndWait(&dialog));
    EXPECT_EQ(ControlOf<QLineEdit>(dialog, 1037)->text(), QStringLiteral("ﾌﾟﾚｲﾔｰ１のﾌﾟﾛﾊﾟﾃｨ"));
    EXPECT_EQ(ControlOf<CHotkeyEdit>(dialog, 1024)->text(), QStringLiteral("Num Lock"));
    EXPECT_EQ(ControlOf<CHotkeyEdit>(dialog, 1026)->text(), QStringLiteral("End"));
    // The text shown need not name the stored key: code 0x28, the apostrophe, appears as 7. OK
    // therefore has to return the stored code and not one worked out from the text.
    EXPECT_EQ(ControlOf<CHotkeyEdit>(dialog, 1028)->text(), QStringLiteral("7"));
    Click(dialog, 1);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const KeyBindings& b = dialog.m_bindings;
    EXPECT_EQ(b.m_keyUp, 0xC8);
    EXPECT_EQ(b.m_keyLeft, 0x45);
    EXPECT_EQ(b.m_keyRight, 0x94);
    EXPECT_EQ(b.m_keyDown, 0xCF);
    EXPECT_EQ(b.m_keyActivate, 0x2B);
    EXPECT_EQ(b.m_keyAttack, 0x28);
    EXPECT_EQ(b.m_keyDefend, 0x1E);
}

// The range runs one past a byte at either end, from -1 to 256. All seven fields hold the same
// code, so this also passes through OK with every key clashing. The first and the last field stand
// for the rest.
TEST_F(Dialogs, InputDialogKeepsEveryKeyLeftAlone) {
    // Every code a settings file can hold, in the table or not, survives OK untouched.
    for (int dik = -1; dik <= 0x100; ++dik) {
        CKeyConfigDlg dialog(2, Bindings(dik, dik, dik, dik, dik, dik, dik, 0), false);
        ASSERT_TRUE(ShowAndWait(&dialog));
        Click(dialog, 1);
        EXPECT_EQ(dialog.m_bindings.m_keyUp, dik) << std::hex << dik;
        EXPECT_EQ(dialog.m_bindings.m_keyDefend, dik) << std::hex << dik;
    }
}

TEST_F(Dialogs, HandWrittenCodesAreShownAndKeptUnlessAKeyReplacesThem) {
    // Player 1's keys as written by hand: Shift, Ctrl, Alt, pad 8, Escape, Space, pad Enter.
    CKeyConfigDlg dialog(1, Bindings(42, 29, 56, 72, 1, 57, 156, 0), true);
    ASSERT_TRUE(ShowAndWait(&dialog));
    struct Shown {
        int control;
        const char* text;
    };
    for (const Shown& shown :
         {Shown{1023, "Shift"}, Shown{1024, "Ctrl"}, Shown{1025, "Alt"}, Shown{1026, "Num 8"},
          Shown{1027, "Esc"}, Shown{1028, "Space"}, Shown{1029, "Num Enter"}}) {
        EXPECT_EQ(ControlOf<CHotkeyEdit>(dialog, shown.control)->text(),
                  QString::fromUtf8(shown.text))
            << shown.control;
    }
    // A code without a name of its own is shown as a number in decimal: 0xEE is 238.
    EXPECT_EQ(CKeyConfigDlg::UnlistedKeyName(0xEE), QStringLiteral("ｺｰﾄﾞ 238"));
    // A key pressed into a field replaces its code, also with a key the table lacks.
    PressPhysicalKey(dialog.Control(1024), Qt::Key_A, 38);
    // Space can be kept but not assigned. Code 57 in field 1028 is left alone and survives, while
    // the same key pressed into field 1025 replaces the stored 56 with 0.
    PressPhysicalKey(dialog.Control(1025), Qt::Key_Space, 65);
    Click(dialog, 1);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const KeyBindings& b = dialog.m_bindings;
    EXPECT_EQ(b.m_keyUp, 42);
    EXPECT_EQ(b.m_keyLeft, 0x1E);
    EXPECT_EQ(b.m_keyRight, 0) << "a key outside the table pressed in is no key";
    EXPECT_EQ(b.m_keyDown, 72);
    EXPECT_EQ(b.m_keyActivate, 1);
    EXPECT_EQ(b.m_keyAttack, 57);
    EXPECT_EQ(b.m_keyDefend, 156);
}

TEST_F(Dialogs, AKeyPressedBeforeTheDialogRepaintsIsForgottenWithTheField) {
    CKeyConfigDlg dialog(1, Bindings(42, 0x11, 0, 0, 0, 0, 0, 0), false);
    ASSERT_TRUE(ShowAndWait(&dialog));
    auto* up = ControlOf<CHotkeyEdit>(dialog, 1023);
    PressPhysicalKey(up, Qt::Key_A, 38);
    EXPECT_EQ(up->text(), QStringLiteral("A"));
    // The repaint has to discard the pending press along with the text. If only the text went back
    // to Shift, OK would still store 0x1E for a key the field no longer shows.
    dialog.repaint();
    EXPECT_EQ(up->text(), QStringLiteral("Shift"));
    Click(dialog, 1);
    EXPECT_EQ(dialog.m_bindings.m_keyUp, 42);
    EXPECT_EQ(dialog.m_bindings.m_keyLeft, 0x11);
}

// Covers the ways a press is turned into a code: by scan code, by Qt key when the scan code is 0,
// and to 0 when the key is not assignable. The pad's divide key arrives as Qt::Key_Slash, so its
// code 0xB5 rests on scan code 106.
TEST_F(Dialogs, PressedKeysBecomeBindingsAndUnknownKeysNone) {
    CKeyConfigDlg dialog(2, Bindings(0x11, 0x1E, 0x20, 0x1F, 0x10, 0x12, 0x13, 0), true);
    ASSERT_TRUE(ShowAndWait(&dialog));
    EXPECT_EQ(ControlOf<QLineEdit>(dialog, 1037)->text(), QStringLiteral("ﾌﾟﾚｲﾔｰ２のﾌﾟﾛﾊﾟﾃｨ"));
    PressPhysicalKey(dialog.Control(1023), Qt::Key_Left, 113);  // cursor left
    PressPhysicalKey(dialog.Control(1024), Qt::Key_Space, 65);  // not assignable
    PressPhysicalKey(dialog.Control(1025), Qt::Key_Slash, 106); // pad divide
    PressPhysicalKey(dialog.Control(1026), Qt::Key_Q, 0);       // no scan code: by its key
    EXPECT_EQ(ControlOf<CHotkeyEdit>(dialog, 1024)->text(), QStringLiteral("なし"));
    Click(dialog, 1);
    EXPECT_EQ(dialog.m_bindings.m_keyUp, 0xCB);
    EXPECT_EQ(dialog.m_bindings.m_keyLeft, 0);
    EXPECT_EQ(dialog.m_bindings.m_keyRight, 0xB5);
    // Q gives 0x10, which the activate key already holds. The duplicate is stored all the same.
    EXPECT_EQ(dialog.m_bindings.m_keyDown, 0x10);
    EXPECT_EQ(dialog.m_bindings.m_keyActivate, 0x10);
}

// Changes one key and unticks the joystick box, so Cancel is checked for both kinds of control.
TEST_F(Dialogs, InputDialogCancelChangesNothing) {
    const KeyBindings before = Bindings(0x11, 0x1E, 0x20, 0x1F, 0x10, 0x12, 0x13, 1);
    CKeyConfigDlg dialog(1, before, true);
    ASSERT_TRUE(ShowAndWait(&dialog));
    PressPhysicalKey(dialog.Control(1023), Qt::Key_Left, 113);
    ControlOf<QCheckBox>(dialog, 1030)->click();
    Click(dialog, 2);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.m_bindings.m_keyUp, 0x11);
    EXPECT_EQ(dialog.m_bindings.m_useJoystick, 1);
}

TEST_F(Dialogs, JoystickBoxFollowsThePresenceOfAJoystick) {
    struct Case {
        bool available;
        int useJoystick;
        bool click;
        const char* field;
        bool enabled;
        int stored;
    };
    // The last row is the special one: the stored setting is 1, but without a joystick the box is
    // disabled and OK stores 0. A saved preference is thus dropped when the dialog is confirmed
    // while no joystick is present.
    const Case cases[] = {
        {true, 1, false, "使用可", true, 1},
        {true, 0, true, "使用可", true, 1},
        {true, 1, true, "使用可", true, 0},
        {false, 1, false, "使用不可", false, 0},
    };
    for (const Case& c : cases) {
        CKeyConfigDlg dialog(1, Bindings(0, 0, 0, 0, 0, 0, 0, c.useJoystick), c.available);
        ASSERT_TRUE(ShowAndWait(&dialog));
        auto* box = ControlOf<QCheckBox>(dialog, 1030);
        EXPECT_EQ(ControlOf<QLineEdit>(dialog, 1036)->text(), QString::fromUtf8(c.field));
        EXPECT_EQ(box->isEnabled(), c.enabled);
        if (c.click) {
            box->click();
        }
        Click(dialog, 1);
        EXPECT_EQ(dialog.m_bindings.m_useJoystick, c.stored) << c.available << c.useJoystick;
    }
}

// The field shows the pressed key only until the next paint of the dialog, which puts the stored
// 0x11 (W) back.
TEST_F(Dialogs, InputDialogShowsTheStoredKeysAgainWhenItPaints) {
    CKeyConfigDlg dialog(1, Bindings(0x11, 0, 0, 0, 0, 0, 0, 0), false);
    ASSERT_TRUE(ShowAndWait(&dialog));
    auto* up = ControlOf<CHotkeyEdit>(dialog, 1023);
    EXPECT_EQ(up->text(), QStringLiteral("W"));
    PressPhysicalKey(up, Qt::Key_A, 38);
    EXPECT_EQ(up->text(), QStringLiteral("A"));
    dialog.repaint();
    EXPECT_EQ(up->text(), QStringLiteral("W"));
}

// Unlike Cancel in the other dialogs, button 2 stores the tick as well. Button 1 is labelled as
// quitting and button 2 as continuing, so Accepted means that the player wants to leave.
TEST_F(Dialogs, WarningTakesTheTickWithEitherButton) {
    struct Case {
        bool tick;
        int button;
        int result;
        int dontShowAgain;
    };
    const Case cases[] = {
        {false, 1, QDialog::Accepted, 0},
        {true, 1, QDialog::Accepted, 1},
        {false, 2, QDialog::Rejected, 0},
        {true, 2, QDialog::Rejected, 1},
    };
    for (const Case& c : cases) {
        CWarningDlg dialog;
        ASSERT_TRUE(ShowAndWait(&dialog));
        EXPECT_EQ(ControlOf<QPushButton>(dialog, 1)->text(), QStringLiteral("終了"));
        EXPECT_EQ(ControlOf<QPushButton>(dialog, 2)->text(), QStringLiteral("続行"));
        if (c.tick) {
            ControlOf<QCheckBox>(dialog, 1030)->click();
        }
        Click(dialog, c.button);
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_EQ(dialog.m_dontShowAgain, c.dontShowAgain);
    }
}

TEST_F(Dialogs, WarningEscapeIsContinueAndStillTakesTheTick) {
    CWarningDlg dialog;
    ASSERT_TRUE(ShowAndWait(&dialog));
    ControlOf<QCheckBox>(dialog, 1030)->click();
    // QDialog turns Escape into a rejection, so the outcome equals button 2 with the box ticked.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.m_dontShowAgain, 1);
}

TEST_F(Dialogs, LaidOutInDialogUnitsOfTheDialogFont) {
    CSoundConfigDlg dialog(1, 1);
    const int x = dialog.BaseUnitX();
    const int y = dialog.BaseUnitY();
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height, so these minimums make each unit at least one pixel.
    EXPECT_GE(x, 4);
    EXPECT_GE(y, 8);
    // The dialog is 179 units wide, and the formula is 179 * x / 4 rounded to the nearest pixel,
    // halves upwards. With x = 6 the exact width is 268.5, and (2148 + 4) / 8 gives 269.
    EXPECT_EQ(dialog.width(), (179 * x * 2 + 4) / 8);
    EXPECT_EQ(dialog.Control(1)->geometry(), dialog.UnitsToPixels(70, 75, 50, 14));
}

} // namespace
