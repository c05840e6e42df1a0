#include "host/sdl/SdlJoystick.h"

#include "host/system/Diagnostic.h"

#include <SDL.h>

#include <cstdio>

namespace host {

namespace {

constexpr int AXES_NEEDED = 2; // X and Y

int ReadAxis(SDL_Joystick* device, int axis) {
    return ApplyDeadZone(
        ScaleAxis(SDL_JoystickGetAxis(device, axis), SDL_JOYSTICK_AXIS_MIN, SDL_JOYSTICK_AXIS_MAX));
}

const char* DeviceName(SDL_Joystick* device) {
    const char* name = SDL_JoystickName(device);
    return name && name[0] ? name : "joystick";
}

} // namespace

SdlJoystick::~SdlJoystick() {
    Close();
}

bool SdlJoystick::Open() {
    Close();
    // SDL must leave SIGINT and SIGTERM to the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL has no window of its own here; the game decides when input counts.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        Diagnostic("joystick: SDL_InitSubSystem failed: %s", SDL_GetError());
        return false;
    }
    m_subsystem = true;
    // The state is read with SDL_JoystickUpdate in Poll; only arrivals and removals come as
    // events. Turning the events off drops the arrivals already queued for the joysticks that
    // are there now, which the search below takes care of.
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_EventState(SDL_JOYDEVICEADDED, SDL_ENABLE);
    SDL_EventState(SDL_JOYDEVICEREMOVED, SDL_ENABLE);
    TakeLastThatSetsUp();
    m_reading = JoystickReading();
    // Without a joystick the subsystem stays, to see one plugged in.
    return m_device != nullptr;
}

void SdlJoystick::TakeLastThatSetsUp() {
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        SDL_Joystick* device = SDL_JoystickOpen(i);
        if (!device) {
            Diagnostic("joystick %d: cannot be opened: %s", i, SDL_GetError());
            continue;
        }
        if (SDL_JoystickNumAxes(device) < AXES_NEEDED) {
            Diagnostic("joystick %d: has no X and Y axes", i);
            if (device != m_device) {
                SDL_JoystickClose(device);
            }
            break;
        }
        if (m_device && m_device != device) {
            SDL_JoystickClose(m_device);
        }
        m_device = device;
    }
}

bool SdlJoystick::TrackDevices() {
    if (!m_subsystem) {
        return false;
    }
    // Looks for joysticks plugged in or pulled out and queues their events.
    SDL_JoystickUpdate();
    bool lost = false;
    SDL_Event events[8];
    int count;
    while ((count = SDL_PeepEvents(events, 8, SDL_GETEVENT, SDL_JOYDEVICEADDED,
                                   SDL_JOYDEVICEREMOVED)) > 0) {
        for (int i = 0; i < count; ++i) {
            const SDL_JoyDeviceEvent& e = events[i].jdevice;
            if (e.type == SDL_JOYDEVICEREMOVED) {
                if (m_device && SDL_JoystickInstanceID(m_device) == e.which) {
                    Diagnostic("joystick \"%s\" disconnected; playing with the keyboard",
                               DeviceName(m_device));
                    SDL_JoystickClose(m_device);
                    m_device = nullptr;
                    m_reading = JoystickReading();
                    lost = true;
                }
            } else if (!m_device) {
                // One joystick at a time: another plugged in while one plays is left alone.
                SDL_Joystick* device = SDL_JoystickOpen(e.which);
                if (device && SDL_JoystickNumAxes(device) >= AXES_NEEDED) {
                    m_device = device;
                    m_reading = JoystickReading();
                    Diagnostic("joystick \"%s\" connected", DeviceName(m_device));
                } else if (device) {
                    Diagnostic("joystick \"%s\" has no X and Y axes", DeviceName(device));
                    SDL_JoystickClose(device);
                }
            }
        }
    }
    if (lost && !m_device) {
        // Another joystick still attached takes over.
        TakeLastThatSetsUp();
        if (m_device) {
            Diagnostic("joystick \"%s\" connected", DeviceName(m_device));
        }
    }
    return m_device != nullptr;
}

void SdlJoystick::Close() {
    if (m_device) {
        SDL_JoystickClose(m_device);
        m_device = nullptr;
    }
    if (m_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        m_subsystem = false;
    }
    m_reading = JoystickReading();
}

bool SdlJoystick::Acquire() {
    return m_device != nullptr;
}

void SdlJoystick::Unacquire() {}

bool SdlJoystick::Poll() {
    if (!m_device) {
        return false;
    }
    SDL_JoystickUpdate();
    // A joystick pulled out reads centred with no button down; the game goes on with the
    // keyboard rather than ending.
    m_reading.x = ReadAxis(m_device, 0);
    m_reading.y = ReadAxis(m_device, 1);
    const int buttons = SDL_JoystickNumButtons(m_device);
    for (int b = 0; b < JOYSTICK_BUTTONS; ++b) {
        m_reading.buttons[b] = b < buttons && SDL_JoystickGetButton(m_device, b) != 0;
    }
    return true;
}

JoystickReading SdlJoystick::Read() const {
    return m_reading;
}

} // namespace host
