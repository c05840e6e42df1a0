#pragma once

// What input the game can give, for the readers of input from outside: the replay reader and
// the net packet reader take the same, so whatever a net peer sends is played, recorded and
// plays back from its replay.

#include "match/FrameInput.h"

#include <cstdint>

// A player's keys byte: one bit for each of the seven keys of its bindings; bit 7 is never
// set. (Every joystick byte can be given: bit 7 is button 3.)
inline bool KeysTheGameCanGive(std::uint8_t keys) {
    return (keys & ~INPUT_KEYS_ALL) == 0;
}
