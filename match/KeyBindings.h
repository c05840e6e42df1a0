#pragma once

#include <cstdint>

// One player's controls: DIK key codes (indices into the 256-byte keyboard state) and
// whether the player also steers with the joystick.
struct KeyBindings {
    std::int32_t m_keyUp = 0;
    std::int32_t m_keyDown = 0;
    std::int32_t m_keyLeft = 0;
    std::int32_t m_keyRight = 0;
    std::int32_t m_keyActivate = 0;
    std::int32_t m_keyAttack = 0;
    std::int32_t m_keyDefend = 0;
    std::int32_t m_useJoystick = 0;
};
