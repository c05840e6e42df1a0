/*
 * Holds the default settings as one ordered table and gives them out as file text, as raw lines
 * and as key cap labels. FileText writes just the numbers, so a line's position alone tells its
 * meaning; the help document looks up the same table by index and passes the scan codes to
 * KeyLabel.
 */
#include "tools/resgen/documents/DefaultSettings.h"

#include <cstdio>

namespace {

// The order is the file format. Player 1's block starts at index 4 and player 2's at 12, matching
// kPlayer1Keys and kPlayer2Keys, so inserting or moving a line means changing those too.
const DefaultSettings::Line kLines[DefaultSettings::kLineCount] = {
    {"screen mode (0: window of 960x640)", 0},
    {"unused", 0},
    {"sound effects (1: on)", 1},
    {"music (1: on)", 1},
    {"player 1 up: W", 0x11},
    {"player 1 left: A", 0x1E},
    {"player 1 right: D", 0x20},
    {"player 1 down: S", 0x1F},
    {"player 1 activation: C", 0x2E},
    {"player 1 laser / attack: V", 0x2F},
    {"player 1 vulcan / defence: B", 0x30},
    {"player 1 joystick", 0},
    {"player 2 up: Up arrow", 0xC8},
    {"player 2 left: Left arrow", 0xCB},
    {"player 2 right: Right arrow", 0xCD},
    {"player 2 down: Down arrow", 0xD0},
    {"player 2 activation: comma", 0x33},
    {"player 2 laser / attack: period", 0x34},
    {"player 2 vulcan / defence: slash", 0x35},
    {"player 2 joystick", 0},
    {"level (2: normal)", 2},
    {"hide the colour-depth warning", 1},
};

struct KeyName {
    int dik;
    const char* label;
};

// Scan codes of the keys the help may have to name, with their key caps.
const KeyName kKeyNames[] = {
    {0x02, "1"}, {0x03, "2"}, {0x04, "3"}, {0x05, "4"}, {0x06, "5"}, {0x07, "6"}, {0x08, "7"},
    {0x09, "8"}, {0x0A, "9"}, {0x0B, "0"}, {0x0C, "-"}, {0x10, "Q"}, {0x11, "W"}, {0x12, "E"},
    {0x13, "R"}, {0x14, "T"}, {0x15, "Y"}, {0x16, "U"}, {0x17, "I"}, {0x18, "O"}, {0x19, "P"},
    {0x1A, "["}, {0x1B, "]"}, {0x1E, "A"}, {0x1F, "S"}, {0x20, "D"}, {0x21, "F"}, {0x22, "G"},
    {0x23, "H"}, {0x24, "J"}, {0x25, "K"}, {0x26, "L"}, {0x27, ";"}, {0x2C, "Z"}, {0x2D, "X"},
    {0x2E, "C"}, {0x2F, "V"}, {0x30, "B"}, {0x31, "N"}, {0x32, "M"}, {0x33, ","}, {0x34, "."},
    {0x35, "/"}, {0xC8, "↑"}, {0xCB, "←"}, {0xCD, "→"}, {0xD0, "↓"},
};

} // namespace

const DefaultSettings::Line* DefaultSettings::Lines() {
    return kLines;
}

std::string DefaultSettings::FileText() {
    std::string text;
    for (const Line& line : kLines) {
        char buffer[16];
        // Values come out in decimal: 0x11 for W becomes "17". The longest int with its newline
        // and terminator takes 13 bytes, so 16 are enough.
        std::snprintf(buffer, sizeof buffer, "%d\n", line.value);
        text += buffer;
    }
    return text;
}

std::string DefaultSettings::KeyLabel(int dik) {
    for (const KeyName& k : kKeyNames) {
        if (k.dik == dik) {
            return k.label;
        }
    }
    // A code without a table entry is shown as hex: 0x39 gives "0x39".
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%02X", dik);
    return buffer;
}
