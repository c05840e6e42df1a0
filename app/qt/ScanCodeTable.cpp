#include "app/qt/ScanCodeTable.h"

#include <Qt>

namespace {

// X11 and Wayland add this to the Linux input code to make the native scan code.
constexpr std::uint32_t SCAN_CODE_OFFSET = 8;
// Linux input codes 1 to 88 are the PC keyboard's main block, numbered as DIK numbers them.
constexpr std::uint32_t LAST_MAIN_BLOCK_CODE = 88;

struct CodePair {
    std::uint32_t inputCode;
    int dik;
};

// The keys past the main block, by Linux input code.
constexpr CodePair EXTENDED_KEYS[] = {
    {85, 0x29},  // zenkaku/hankaku: the key in the place of the grave accent
    {89, 0x73},  // ro
    {92, 0x79},  // henkan (convert)
    {93, 0x70},  // katakana/hiragana (kana)
    {94, 0x7B},  // muhenkan (no convert)
    {95, 0xB3},  // pad comma (Japanese)
    {96, 0x9C},  // pad Enter
    {97, 0x9D},  // right Control
    {98, 0xB5},  // pad divide
    {99, 0xB7},  // SysRq / Print Screen
    {100, 0xB8}, // right Alt
    {102, 0xC7}, // Home
    {103, 0xC8}, // Up
    {104, 0xC9}, // Page Up
    {105, 0xCB}, // Left
    {106, 0xCD}, // Right
    {107, 0xCF}, // End
    {108, 0xD0}, // Down
    {109, 0xD1}, // Page Down
    {110, 0xD2}, // Insert
    {111, 0xD3}, // Delete
    {117, 0x8D}, // pad equals
    {119, 0xC5}, // Pause
    {121, 0xB3}, // pad comma
    {124, 0x7D}, // yen
    {125, 0xDB}, // left Windows key
    {126, 0xDC}, // right Windows key
    {127, 0xDD}, // menu key
    {183, 0x64}, // F13
    {184, 0x65}, // F14
    {185, 0x66}, // F15
};

struct QtKeyPair {
    int qtKey;
    int dik;
};

// Keys that are not letters, digits or function keys, for events without a scan code.
constexpr QtKeyPair QT_KEYS[] = {
    {Qt::Key_Escape, 0x01},       {Qt::Key_Minus, 0x0C},      {Qt::Key_Equal, 0x0D},
    {Qt::Key_Backspace, 0x0E},    {Qt::Key_Tab, 0x0F},        {Qt::Key_BracketLeft, 0x1A},
    {Qt::Key_BracketRight, 0x1B}, {Qt::Key_Return, 0x1C},     {Qt::Key_Control, 0x1D},
    {Qt::Key_Semicolon, 0x27},    {Qt::Key_Apostrophe, 0x28}, {Qt::Key_QuoteLeft, 0x29},
    {Qt::Key_Shift, 0x2A},        {Qt::Key_Backslash, 0x2B},  {Qt::Key_Comma, 0x33},
    {Qt::Key_Period, 0x34},       {Qt::Key_Slash, 0x35},      {Qt::Key_Alt, 0x38},
    {Qt::Key_Space, 0x39},        {Qt::Key_CapsLock, 0x3A},   {Qt::Key_NumLock, 0x45},
    {Qt::Key_ScrollLock, 0x46},   {Qt::Key_Enter, 0x9C},      {Qt::Key_Home, 0xC7},
    {Qt::Key_Up, 0xC8},           {Qt::Key_PageUp, 0xC9},     {Qt::Key_Left, 0xCB},
    {Qt::Key_Right, 0xCD},        {Qt::Key_End, 0xCF},        {Qt::Key_Down, 0xD0},
    {Qt::Key_PageDown, 0xD1},     {Qt::Key_Insert, 0xD2},     {Qt::Key_Delete, 0xD3},
    {Qt::Key_Pause, 0xC5},
};

// The letters in alphabetical order, as DIK numbers them.
constexpr int LETTER_DIK[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// F1 to F15.
constexpr int FUNCTION_DIK[15] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42,
                                  0x43, 0x44, 0x57, 0x58, 0x64, 0x65, 0x66};

} // namespace

int ScanCodeToDik(std::uint32_t nativeScanCode) {
    if (nativeScanCode <= SCAN_CODE_OFFSET) {
        return 0;
    }
    const std::uint32_t inputCode = nativeScanCode - SCAN_CODE_OFFSET;
    if (inputCode <= LAST_MAIN_BLOCK_CODE) {
        return inputCode == 84 ? 0 : static_cast<int>(inputCode); // 84 is no key
    }
    for (const CodePair& pair : EXTENDED_KEYS) {
        if (pair.inputCode == inputCode) {
            return pair.dik;
        }
    }
    return 0;
}

int QtKeyToDik(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return LETTER_DIK[qtKey - Qt::Key_A];
    }
    if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9) {
        return 0x02 + (qtKey - Qt::Key_1);
    }
    if (qtKey == Qt::Key_0) {
        return 0x0B;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F15) {
        return FUNCTION_DIK[qtKey - Qt::Key_F1];
    }
    for (const QtKeyPair& pair : QT_KEYS) {
        if (pair.qtKey == qtKey) {
            return pair.dik;
        }
    }
    return 0;
}
