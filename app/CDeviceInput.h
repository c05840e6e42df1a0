#pragma once

#include "match/FrameInput.h"

#include <cstdint>

class CBattle;

// The first link of a match frame's input: the devices' reading (keyboard, joystick) with
// the Space key-downs and the level change since the last frame, which the window's key and
// menu events leave here for it.
class CDeviceInput {
public:
    explicit CDeviceInput(CBattle* battle) : m_battle(battle) {}

    void AddSpaceDown() {
        if (m_spaceDowns < 255) {
            ++m_spaceDowns;
        }
    }
    // The next frame carries the level (1 to 3; 0 for none), so that a recording knows it.
    void NoteLevel(std::uint8_t level) { m_level = level; }
    // Nothing waits for a frame any more: another screen begins.
    void Forget() {
        m_spaceDowns = 0;
        m_level = 0;
    }

    // The next frame's input: the devices now, with what waited (which no longer waits).
    FrameInput Take();
    // The devices alone, and the Space key-downs alone (a net match sends them its own way).
    FrameInput Devices();
    std::uint8_t TakeSpaceDowns();

private:
    CBattle* m_battle;
    std::uint8_t m_spaceDowns = 0;
    std::uint8_t m_level = 0;
};
