/*
 * Checks the translations between the game's DIK key codes, its hotkey values, native scan codes
 * and Qt keys, and the names shown for hotkeys. TWO_WAY is the expected table for the two
 * CKeyConfigDlg functions: one test goes through its pairs in both directions, another goes
 * through a whole range of numbers to show that nothing beyond them translates. The other tests
 * compare chosen samples. The functions are called statically, so the tests share no state and
 * need no window.
 */
#include "app/qt/CHotkeyEdit.h"
#include "app/qt/CKeyConfigDlg.h"
#include "app/qt/ScanCodeTable.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One row of the expected table: the two values must translate into each other, so neither may
// occur twice in TWO_WAY.
struct Pair {
    int dik;
    int hotkey;
};

// The key table as the game's key dialog documents it, written out independently.
const Pair TWO_WAY[] = {
    {0x02, 0x31}, {0x03, 0x32},  {0x04, 0x33}, {0x05, 0x34},  {0x06, 0x35},  {0x07, 0x36},
    {0x08, 0x37}, {0x09, 0x38},  {0x0A, 0x39}, {0x0B, 0x30},  {0x10, 'Q'},   {0x11, 'W'},
    {0x12, 'E'},  {0x13, 'R'},   {0x14, 'T'},  {0x15, 'Y'},   {0x16, 'U'},   {0x17, 'I'},
    {0x18, 'O'},  {0x19, 'P'},   {0x1E, 'A'},  {0x1F, 'S'},   {0x20, 'D'},   {0x21, 'F'},
    {0x22, 'G'},  {0x23, 'H'},   {0x24, 'J'},  {0x25, 'K'},   {0x26, 'L'},   {0x2C, 'Z'},
    {0x2D, 'X'},  {0x2E, 'C'},   {0x2F, 'V'},  {0x30, 'B'},   {0x31, 'N'},   {0x32, 'M'},
    {0x3B, 0x70}, {0x3C, 0x71},  {0x3D, 0x72}, {0x3E, 0x73},  {0x3F, 0x74},  {0x40, 0x75},
    {0x41, 0x76}, {0x42, 0x77},  {0x43, 0x78}, {0x44, 0x79},  {0x57, 0x7A},  {0x58, 0x7B},
    {0x64, 0x7C}, {0x65, 0x7D},  {0x66, 0x7E}, {0x47, 0x67},  {0x48, 0x68},  {0x49, 0x69},
    {0x4B, 0x64}, {0x4C, 0x65},  {0x4D, 0x66}, {0x4F, 0x61},  {0x50, 0x62},  {0x51, 0x63},
    {0x52, 0x60}, {0x53, 0x6E},  {0x37, 0x6A}, {0x4A, 0x6D},  {0x4E, 0x6B},  {0xB5, 0x6F},
    {0xB3, 0x6C}, {0x8D, 0x92},  {0xC7, 0x24}, {0xC8, 0x26},  {0xC9, 0x21},  {0xCB, 0x25},
    {0xCD, 0x27}, {0xCF, 0x823}, {0xD0, 0x28}, {0xD1, 0x22},  {0xD2, 0x2D},  {0x0C, 0xBD},
    {0x0D, 0xDE}, {0x1A, 0xDB},  {0x1B, 0xDD}, {0x27, 0xBB},  {0x2B, 0x10A}, {0x33, 0xBC},
    {0x34, 0xBE}, {0x35, 0xBF},  {0x3A, 0x14}, {0x45, 0x890}, {0x70, 0x15},  {0x79, 0x1C},
    {0x7B, 0x1D}, {0x7D, 0xDC},  {0x91, 0xC0}, {0x92, 0xBA},  {0x93, 0xDF},  {0x94, 0x419},
    {0x95, 0x13},
};

TEST(KeyTable, EveryPairTranslatesBothWays) {
    // Guards the table itself: a row lost or added in editing fails here, where the loop alone
    // would not notice.
    ASSERT_EQ(std::size(TWO_WAY), 97u);
    for (const Pair& pair : TWO_WAY) {
        EXPECT_EQ(CKeyConfigDlg::DikToHotkey(pair.dik), pair.hotkey) << std::hex << pair.dik;
        EXPECT_EQ(CKeyConfigDlg::HotkeyToDik(pair.hotkey), pair.dik) << std::hex << pair.hotkey;
    }
}

// DIK 0x28 gives 0x137, but 0x137 gives 0 and not 0x28, so the pair cannot stand in TWO_WAY.
TEST(KeyTable, ApostropheGoesOneWayOnly) {
    EXPECT_EQ(CKeyConfigDlg::DikToHotkey(0x28), 0x137);
    EXPECT_EQ(CKeyConfigDlg::HotkeyToDik(0x137), 0);
}

TEST(KeyTable, EverythingOutsideTheTableIsZero) {
    // 0x28 is put in by hand because it translates although TWO_WAY lacks it. 0x137 stays out of
    // the hotkeys, so the loop below expects 0 for it as well.
    std::set<int> diks{0x28};
    std::set<int> hotkeys;
    for (const Pair& pair : TWO_WAY) {
        diks.insert(pair.dik);
        hotkeys.insert(pair.hotkey);
    }
    // The range takes in negative numbers and goes past 0x890, the largest value in the table, so
    // the gaps between the entries are tried too.
    for (int value = -300; value < 0x1000; ++value) {
        if (!diks.count(value)) {
            EXPECT_EQ(CKeyConfigDlg::DikToHotkey(value), 0) << std::hex << value;
        }
        if (!hotkeys.count(value)) {
            EXPECT_EQ(CKeyConfigDlg::HotkeyToDik(value), 0) << std::hex << value;
        }
    }
}

// Samples of both kinds of key. For A, 38 - 8 = 30, which is 0x1E, the DIK code itself. For the
// pad's divide key, 106 - 8 = 98, but the code is 0xB5, so such keys need a table of their own.
// Codes without a key give 0.
TEST(ScanCodes, MainBlockAndExtendedKeys) {
    struct Case {
        unsigned scanCode;
        int dik;
    };
    // Native scan code = Linux input code + 8.
    const Case cases[] = {
        {9, 0x01},   // Escape
        {38, 0x1E},  // A
        {65, 0x39},  // Space
        {50, 0x2A},  // left Shift
        {96, 0x58},  // F12
        {104, 0x9C}, // pad Enter
        {105, 0x9D}, // right Control
        {106, 0xB5}, // pad divide
        {108, 0xB8}, // right Alt
        {110, 0xC7}, // Home
        {111, 0xC8}, // Up
        {112, 0xC9}, // Page Up
        {113, 0xCB}, // Left
        {114, 0xCD}, // Right
        {115, 0xCF}, // End
        {116, 0xD0}, // Down
        {117, 0xD1}, // Page Down
        {118, 0xD2}, // Insert
        {119, 0xD3}, // Delete
        {0, 0},      // no scan code
        {8, 0},      // input code 0
        {92, 0},     // input code 84 is no key
        {5000, 0},   // beyond every table
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScanCodeToDik(c.scanCode), c.dik) << c.scanCode;
    }
}

// Digits do not follow their numeric order: 5 is 0x06, but 0 is 0x0B, after 9. A key with no DIK
// code gives 0.
TEST(ScanCodes, QtKeysWithoutScanCode) {
    EXPECT_EQ(QtKeyToDik(Qt::Key_Z), 0x2C);
    EXPECT_EQ(QtKeyToDik(Qt::Key_0), 0x0B);
    EXPECT_EQ(QtKeyToDik(Qt::Key_5), 0x06);
    EXPECT_EQ(QtKeyToDik(Qt::Key_F11), 0x57);
    EXPECT_EQ(QtKeyToDik(Qt::Key_Left), 0xCB);
    EXPECT_EQ(QtKeyToDik(Qt::Key_Space), 0x39);
    EXPECT_EQ(QtKeyToDik(Qt::Key_MediaPlay), 0);
}

// The low byte names the key and the higher bits put a modifier before it: 0x137 is 0x37 with
// 0x100, shown as Shift, and 0x419 is 0x19 with 0x400, shown as Alt.
TEST(HotkeyNames, ZeroIsNoKeyAndFlagsAreShown) {
    EXPECT_EQ(CHotkeyEdit::KeyName(0), QStringLiteral("なし"));
    EXPECT_EQ(CHotkeyEdit::KeyName(0x41), QStringLiteral("A"));
    EXPECT_EQ(CHotkeyEdit::KeyName(0x137), QStringLiteral("Shift + 7"));
    EXPECT_EQ(CHotkeyEdit::KeyName(0x7B), QStringLiteral("F12"));
    EXPECT_EQ(CHotkeyEdit::KeyName(0x64), QStringLiteral("Num 4"));
    EXPECT_EQ(CHotkeyEdit::KeyName(0x419), QStringLiteral("Alt + 漢字"));
}

} // namespace
