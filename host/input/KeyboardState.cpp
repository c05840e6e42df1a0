/*
 * Keeps one process-wide key table, changed key by key or cleared whole, and copies it out in
 * full, so CopyTo needs room for 256 bytes.
 */
#include "host/input/KeyboardState.h"

#include <cstring>

namespace host {

namespace {
std::uint8_t g_keys[256] = {};
}

void KeyboardState::SetKey(int dikCode, bool down) {
    if (dikCode <= 0 || dikCode > 255) {
        return; // not a key the game can bind
    }
    g_keys[dikCode] = down ? 0x80 : 0x00;
}

void KeyboardState::ReleaseAll() {
    std::memset(g_keys, 0, sizeof g_keys);
}

void KeyboardState::CopyTo(std::uint8_t* state256) {
    std::memcpy(state256, g_keys, sizeof g_keys);
}

} // namespace host
