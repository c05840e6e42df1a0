#pragma once

#include "match/FrameInput.h"

#include <cstdint>

// A short list of choices on a screen over the match (a match's results, the ladder's screens),
// worked with either player's keys or joystick: up and down move (round the ends), a fire key
// or button chooses, and so do Enter and Space (given as presses). Each acts on being pressed:
// what is held when the menu opens must be let go first, so a player still firing as the
// match ends does not choose at once.
constexpr int CHOICE_MENU_MAX = 4;

class CChoiceMenu {
public:
    void Open(int count, int selected = 0);
    bool IsOpen() const { return m_count > 0; }
    void Close() { m_count = 0; }
    int Count() const { return m_count; }
    int Selected() const { return m_selected; }

    // One frame of the players' controls and the Enter or Space key-downs since the last:
    // the index chosen, or -1. The menu stays open; the caller closes it.
    int Step(const FrameInput& controls, int confirmPresses);

private:
    int m_count = 0;
    int m_selected = 0;
    // What was held at the last step, per action: bit 0 up, bit 1 down, bit 2 choose.
    std::uint8_t m_held = 0;
};
