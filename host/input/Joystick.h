#pragma once

#include <cstdint>

namespace host {

constexpr int JOYSTICK_BUTTONS = 4;
// Axis positions run from -JOYSTICK_AXIS_MAX to +JOYSTICK_AXIS_MAX.
constexpr int JOYSTICK_AXIS_MAX = 1000;

// One reading of the joystick the game uses: X and Y after the dead zone, buttons 0 to 3.
struct JoystickReading {
    int x = 0;
    int y = 0;
    bool buttons[JOYSTICK_BUTTONS] = {};
};

// The joystick device behind the game's input devices. The window installs the SDL one; the
// tests and the headless driver install a scripted one, or none.
class IJoystick {
public:
    virtual ~IJoystick() = default;

    // Looks at the attached joysticks and keeps the last one that can be prepared. False when
    // none could: the game then plays with the keyboard alone, and the device keeps watching
    // for one to be plugged in until Close.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Takes up a joystick plugged in since the last call when none is in use, and lets go of
    // the one in use when it was pulled out (taking up another one still there); once per
    // frame, before Poll. True while a joystick is in use.
    virtual bool TrackDevices() = 0;
    // Window activation: false when the device refuses to be taken.
    virtual bool Acquire() = 0;
    virtual void Unacquire() = 0;
    // Brings the state up to date, once per frame; false when the device failed.
    virtual bool Poll() = 0;
    virtual JoystickReading Read() const = 0;
};

// The installed device; null means no joystick at all.
void SetJoystick(IJoystick* joystick);
IJoystick* GetJoystick();

// An axis position in -1000..1000 with the game's dead zone of half the range: 0 until the
// stick is pushed past half way, then the rest of the travel spread over 1..1000.
int ApplyDeadZone(int position);

// A raw axis value in minimum..maximum mapped linearly onto -1000..1000 (centre 0), clamped.
int ScaleAxis(int raw, int minimum, int maximum);

} // namespace host
