#pragma once

#include "host/input/Joystick.h"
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

// Keyboard and a joystick for each player (or one shared, as before).
//
// The keyboard is the window's key state (host::KeyboardState), copied once per ReadDevices.
// The joystick is the device installed with host::SetJoystick when CreateJoystick runs (the
// SDL one in the game, a scripted one or none in tests and the headless driver). Each
// ReadDevices first lets the device take up a joystick plugged in or let go of one pulled out;
// m_hasJoystick says whether one is in use now.
class CInputDevices : public CDirectXErrorReporter {
public:
    CInputDevices();
    ~CInputDevices() override;

    void CreateKeyboard();
    // Finding no joystick is not an error: always true.
    bool CreateJoystick();
    // Window activation (deactivated false) takes the devices, deactivation lets them go.
    // False after a fatal report when the joystick cannot be taken.
    bool AcquireDevices(bool deactivated);
    // Once per frame, before any key or direction is tested.
    void ReadDevices();
    // JOY_UP, JOY_DOWN, JOY_LEFT, JOY_RIGHT; false for other codes and without a joystick.
    bool TestJoystick(int code) const;
    // The same of the device in one slot (host::JOYSTICK_SLOTS), false for an empty one.
    bool TestJoystick(int slot, int code) const;
    bool JoystickButton(int slot, int button) const;
    // Which slot player 0 or 1 reads, by who plays with a joystick (host::JoystickSlotOf);
    // -1 for none.
    int JoystickSlotOf(int player, bool player1Uses, bool player2Uses) const;

    bool m_hasKeyboard = false;
    bool m_hasJoystick = false; // any device in use
    std::uint8_t m_keyState[256] = {};
    JoystickState m_joyState; // the first device in use, as one joystick reads
    bool m_slotInUse[host::JOYSTICK_SLOTS] = {};
    bool m_secondSeen = false; // a second device was in use since CreateJoystick
    JoystickState m_slotState[host::JOYSTICK_SLOTS];
    host::IJoystick* m_joystick = nullptr; // the device set up by CreateJoystick; not owned

private:
    bool m_acquired = false; // the window is active: a joystick plugged in is taken at once
};
