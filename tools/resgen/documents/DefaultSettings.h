#pragma once

#include <string>

// The "Zanbit.ini" a new installation starts with: 22 lines, one decimal value each, in the
// order the game reads them. Key values are keyboard scan codes (DIK codes).
//
// Two players share one keyboard without sharing a key:
//   player 1, left half:  left hand on W A S D, right hand on C (activation), V (laser /
//                         attack) and B (vulcan / defence);
//   player 2, right half: right hand on the arrow keys, left hand on , (activation),
//                         . (laser / attack) and / (vulcan / defence).
// Sound and music are on, the level is normal, the window is the large 960x640 one, and the
// colour-depth warning is already silenced: the game always draws in 256 colours.
class DefaultSettings {
public:
    static constexpr int kLineCount = 22;

    struct Line {
        const char* name;
        int value;
    };

    // The 22 lines in file order.
    static const Line* Lines();

    // Line indices (0-based) of each player's first key; the block holds up, left, right,
    // down, activation, attack, defence, then the joystick flag.
    static constexpr int kPlayer1Keys = 4;
    static constexpr int kPlayer2Keys = 12;
    static constexpr int kKeysPerPlayer = 7;

    // The file's text, "%d\n" per line (Linux line ends).
    static std::string FileText();

    // The name printed on the key cap, for the help document.
    static std::string KeyLabel(int dik);
};
