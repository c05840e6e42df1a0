#pragma once

#include "host/input/Joystick.h"

namespace host {

// A joystick driven by its owner: the tests and the headless driver set the stick position
// (-1000..1000 on each axis, before the dead zone) and the buttons for each frame, and can make
// the device fail where a real one could.
class ScriptedJoystick : public IJoystick {
public:
    bool Open() override;
    void Close() override;
    bool Acquire() override;
    void Unacquire() override;
    bool Poll() override;
    JoystickReading Read() const override;

    // Stick position and buttons (bit n = button n) as they will read from the next Poll.
    void SetState(int x, int y, unsigned buttonMask);

    bool m_attached = true; // false: Open finds no joystick
    bool m_failAcquire = false;
    bool m_failPoll = false;

    bool m_open = false;
    bool m_acquired = false;
    int m_polls = 0;

private:
    JoystickReading m_pending;
    JoystickReading m_current;
};

} // namespace host
