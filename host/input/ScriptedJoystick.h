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
    bool TrackDevices() override;
    bool Acquire() override;
    void Unacquire() override;
    bool Poll() override;
    JoystickReading Read() const override;

    // Stick position and buttons (bit n = button n) as they will read from the next Poll.
    void SetState(int x, int y, unsigned buttonMask);

    // false: Open finds no joystick; changed while open, the next TrackDevices takes it up
    // or lets it go, as a joystick plugged in or pulled out.
    bool m_attached = true;
    bool m_failAcquire = false;
    bool m_failPoll = false;

    bool m_open = false;
    bool m_watching = false; // between Open and Close
    bool m_acquired = false;
    int m_polls = 0;

private:
    JoystickReading m_pending;
    JoystickReading m_current;
};

} // namespace host
