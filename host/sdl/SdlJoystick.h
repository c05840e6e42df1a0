#pragma once

#include "host/input/Joystick.h"

struct _SDL_Joystick;

namespace host {

// The joystick on SDL2's joystick subsystem. Open, TrackDevices, Poll and Close must run on the
// thread that initialises SDL (the window's thread); Poll brings SDL's joystick state up to date
// once per frame. The subsystem is taken with SDL_InitSubSystem, so the audio device can take
// its own independently. Joysticks plugged in and pulled out reach TrackDevices as SDL's device
// events (the only SDL events taken), and each change is said once on standard error.
class SdlJoystick : public IJoystick {
public:
    SdlJoystick() = default;
    ~SdlJoystick() override;
    SdlJoystick(const SdlJoystick&) = delete;
    SdlJoystick& operator=(const SdlJoystick&) = delete;

    bool Open() override;
    void Close() override;
    bool TrackDevices() override;
    bool Acquire() override;
    void Unacquire() override;
    bool Poll() override;
    JoystickReading Read() const override;

private:
    // The game's rule: every attached joystick in turn, the last that sets up is kept, one
    // without two axes ends the search.
    void TakeLastThatSetsUp();

    _SDL_Joystick* m_device = nullptr;
    bool m_subsystem = false;
    JoystickReading m_reading;
};

} // namespace host
