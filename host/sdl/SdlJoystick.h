#pragma once

#include "host/input/Joystick.h"

struct _SDL_Joystick;

namespace host {

// The joystick on SDL2's joystick subsystem. Open, Poll and Close must run on the thread that
// initialises SDL (the window's thread); Poll brings SDL's joystick state up to date once per
// frame. The subsystem is taken with SDL_InitSubSystem, so the audio device can take its own
// independently.
class SdlJoystick : public IJoystick {
public:
    SdlJoystick() = default;
    ~SdlJoystick() override;
    SdlJoystick(const SdlJoystick&) = delete;
    SdlJoystick& operator=(const SdlJoystick&) = delete;

    bool Open() override;
    void Close() override;
    bool Acquire() override;
    void Unacquire() override;
    bool Poll() override;
    JoystickReading Read() const override;

private:
    _SDL_Joystick* m_device = nullptr;
    bool m_subsystem = false;
    JoystickReading m_reading;
};

} // namespace host
