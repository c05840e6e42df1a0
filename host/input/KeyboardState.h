#pragma once

#include <cstdint>

namespace host {

// The keyboard as the window sees it: 256 bytes indexed by DIK code, bit 7 set while a key is
// down. The window (or the headless driver) writes it; the game's input devices read it.
class KeyboardState {
public:
    static void SetKey(int dikCode, bool down);
    static void ReleaseAll();
    static void CopyTo(std::uint8_t* state256);
};

} // namespace host
