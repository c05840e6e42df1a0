#pragma once

#include "platform/CDirectXErrorReporter.h"

#include <cstdint>

constexpr int JOY_UP = 1;
constexpr int JOY_DOWN = 2;
constexpr int JOY_LEFT = 3;
constexpr int JOY_RIGHT = 4;

// The joystick state the game reads: X and Y in -1000..1000 (0 inside the dead zone of half
// the range), buttons with bit 7 set while down.
struct JoystickState {
    int lX = 0;
    int lY = 0;
    std::uint8_t rgbButtons[32] = {};
};

// Keyboard and at most one joystick, shared by both players.
class CInputDevices : public CDirectXErrorReporter {
public:
    CInputDevices();
    ~CInputDevices() override;

    void CreateKeyboard();
    bool CreateJoystick();
    bool AcquireDevices(bool deactivated);
    void ReadDevices();
    bool TestJoystick(int code) const;

    bool m_hasKeyboard = false;
    bool m_hasJoystick = false;
    std::uint8_t m_keyState[256] = {};
    JoystickState m_joyState;
};
