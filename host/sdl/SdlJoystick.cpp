#include "host/sdl/SdlJoystick.h"

#include "host/system/Diagnostic.h"

#include <SDL.h>

#include <cstdio>

namespace host {

namespace {

constexpr int AXES_NEEDED = 2; // X and Y
// Mappings a player adds for a pad SDL does not know, in the game's folder.
const char* const MAPPINGS_FILE = "gamecontrollerdb.txt";

int ReadAxis(SDL_Joystick* device, int axis) {
    return ApplyDeadZone(
        ScaleAxis(SDL_JoystickGetAxis(device, axis), SDL_JOYSTICK_AXIS_MIN, SDL_JOYSTICK_AXIS_MAX));
}

int ReadPadAxis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    return ApplyDeadZone(ScaleAxis(SDL_GameControllerGetAxis(pad, axis), SDL_JOYSTICK_AXIS_MIN,
                                   SDL_JOYSTICK_AXIS_MAX));
}

bool PadButton(SDL_GameController* pad, SDL_GameControllerButton button) {
    return SDL_GameControllerGetButton(pad, button) != 0;
}

const char* DeviceName(SDL_Joystick* device) {
    const char* name = SDL_JoystickName(device);
    return name && name[0] ? name : "joystick";
}

// A direction held on the d-pad (or a hat) wins over the stick, all the way.
int Held(bool negative, bool positive, int stick) {
    if (negative != positive) {
        return negative ? -JOYSTICK_AXIS_MAX : JOYSTICK_AXIS_MAX;
    }
    return stick;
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
    // The game controller subsystem brings the joystick one with it; SDL reads
    // SDL_GAMECONTROLLERCONFIG from the environment as it starts.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Diagnostic("joystick: SDL_InitSubSystem failed: %s", SDL_GetError());
        return false;
    }
    m_subsystem = true;
    if (std::FILE* file = std::fopen(MAPPINGS_FILE, "rb")) {
        std::fclose(file);
        if (SDL_GameControllerAddMappingsFromFile(MAPPINGS_FILE) < 0) {
            Diagnostic("%s: not read: %s", MAPPINGS_FILE, SDL_GetError());
        }
    }
    // The state is read in Poll; only arrivals and removals come as events. Turning the events
    // off drops the arrivals already queued for the devices that are there now, which the
    // search below takes care of.
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_EventState(SDL_JOYDEVICEADDED, SDL_ENABLE);
    SDL_EventState(SDL_JOYDEVICEREMOVED, SDL_ENABLE);
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        TakeUp(i, false);
    }
    // Without a joystick the subsystem stays, to see one plugged in.
    return AnyInUse();
}

bool SdlJoystick::TakeUp(int index, bool say) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    Slot* free = nullptr;
    for (Slot& slot : m_slots) {
        if (slot.stick && slot.instance == id) {
            return false; // already in use
        }
        if (!slot.stick && !free) {
            free = &slot;
        }
    }
    if (!free) {
        return false; // one for each player already: this one waits for a free slot
    }
    Slot taken;
    if (SDL_IsGameController(index)) {
        taken.pad = SDL_GameControllerOpen(index);
        taken.stick = taken.pad ? SDL_GameControllerGetJoystick(taken.pad) : nullptr;
    }
    if (!taken.stick) {
        // Unknown to the database, or its mapping would not open: the raw joystick.
        if (taken.pad) {
            SDL_GameControllerClose(taken.pad);
            taken.pad = nullptr;
        }
        taken.stick = SDL_JoystickOpen(index);
        if (!taken.stick) {
            Diagnostic("joystick %d: cannot be opened: %s", index, SDL_GetError());
            return false;
        }
        if (SDL_JoystickNumAxes(taken.stick) < AXES_NEEDED) {
            Diagnostic("joystick \"%s\" has no X and Y axes", DeviceName(taken.stick));
            SDL_JoystickClose(taken.stick);
            return false;
        }
    }
    taken.instance = SDL_JoystickInstanceID(taken.stick);
    taken.reading.gamepad = taken.pad != nullptr;
    *free = taken;
    if (say) {
        Diagnostic("joystick \"%s\" connected", DeviceName(free->stick));
    }
    return true;
}

void SdlJoystick::LetGo(Slot& slot) {
    if (slot.pad) {
        SDL_GameControllerClose(slot.pad); // closes its joystick too
    } else if (slot.stick) {
        SDL_JoystickClose(slot.stick);
    }
    slot = Slot();
}

bool SdlJoystick::AnyInUse() const {
    for (const Slot& slot : m_slots) {
        if (slot.stick) {
            return true;
        }
    }
    return false;
}

bool SdlJoystick::TrackDevices() {
    if (!m_subsystem) {
        return false;
    }
    // Looks for devices plugged in or pulled out and queues their events.
    SDL_JoystickUpdate();
    bool lost = false;
    SDL_Event events[8];
    int count;
    while ((count = SDL_PeepEvents(events, 8, SDL_GETEVENT, SDL_JOYDEVICEADDED,
                                   SDL_JOYDEVICEREMOVED)) > 0) {
        for (int i = 0; i < count; ++i) {
            const SDL_JoyDeviceEvent& e = events[i].jdevice;
            if (e.type == SDL_JOYDEVICEREMOVED) {
                for (Slot& slot : m_slots) {
                    if (slot.stick && slot.instance == e.which) {
                        Diagnostic("joystick \"%s\" disconnected; playing with the keyboard",
                                   DeviceName(slot.stick));
                        LetGo(slot);
                        lost = true;
                    }
                }
            } else {
                TakeUp(e.which, true); // the device's index
            }
        }
    }
    if (lost) {
        // A device still attached that waited for a free slot takes it.
        const int attached = SDL_NumJoysticks();
        for (int i = 0; i < attached; ++i) {
            TakeUp(i, true);
        }
    }
    return AnyInUse();
}

void SdlJoystick::Close() {
    for (Slot& slot : m_slots) {
        LetGo(slot);
    }
    if (m_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        m_subsystem = false;
    }
}

bool SdlJoystick::Acquire() {
    return AnyInUse();
}

void SdlJoystick::Unacquire() {}

void SdlJoystick::ReadInto(Slot& slot) {
    JoystickReading& r = slot.reading;
    if (slot.pad) {
        SDL_GameController* pad = slot.pad;
        r.x = Held(PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                   PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                   ReadPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
        r.y = Held(PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP),
                   PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                   ReadPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
        const struct {
            SDL_GameControllerButton button;
            unsigned bit;
        } named[] = {{SDL_CONTROLLER_BUTTON_A, PAD_A},
                     {SDL_CONTROLLER_BUTTON_B, PAD_B},
                     {SDL_CONTROLLER_BUTTON_X, PAD_X},
                     {SDL_CONTROLLER_BUTTON_Y, PAD_Y},
                     {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_SHOULDER},
                     {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_SHOULDER},
                     {SDL_CONTROLLER_BUTTON_START, PAD_START},
                     {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK}};
        r.pad = 0;
        for (const auto& n : named) {
            if (PadButton(pad, n.button)) {
                r.pad |= n.bit;
            }
        }
        r.pad |= (r.y < 0 ? PAD_UP : 0) | (r.y > 0 ? PAD_DOWN : 0) | (r.x < 0 ? PAD_LEFT : 0) |
                 (r.x > 0 ? PAD_RIGHT : 0);
        PadButtonsToGame(r.pad, r.buttons);
        return;
    }
    // A raw joystick: axes 0 and 1, buttons 0 to 3 by number, and its first hat, where one
    // is, as a d-pad.
    SDL_Joystick* stick = slot.stick;
    const Uint8 hat = SDL_JoystickNumHats(stick) > 0 ? SDL_JoystickGetHat(stick, 0) : 0;
    r.x = Held((hat & SDL_HAT_LEFT) != 0, (hat & SDL_HAT_RIGHT) != 0, ReadAxis(stick, 0));
    r.y = Held((hat & SDL_HAT_UP) != 0, (hat & SDL_HAT_DOWN) != 0, ReadAxis(stick, 1));
    const int buttons = SDL_JoystickNumButtons(stick);
    for (int b = 0; b < JOYSTICK_BUTTONS; ++b) {
        r.buttons[b] = b < buttons && SDL_JoystickGetButton(stick, b) != 0;
    }
}

bool SdlJoystick::Poll() {
    if (!AnyInUse()) {
        return false;
    }
    SDL_GameControllerUpdate();
    // A device pulled out reads centred with no button down until TrackDevices lets it go;
    // the game goes on with the keyboard rather than ending.
    for (Slot& slot : m_slots) {
        if (slot.stick) {
            ReadInto(slot);
        }
    }
    return true;
}

JoystickReading SdlJoystick::Read() const {
    for (const Slot& slot : m_slots) {
        if (slot.stick) {
            return slot.reading;
        }
    }
    return JoystickReading();
}

bool SdlJoystick::SlotInUse(int slot) const {
    return slot >= 0 && slot < JOYSTICK_SLOTS && m_slots[slot].stick != nullptr;
}

JoystickReading SdlJoystick::ReadSlot(int slot) const {
    return SlotInUse(slot) ? m_slots[slot].reading : JoystickReading();
}

const char* SdlJoystick::SlotName(int slot) const {
    if (!SlotInUse(slot)) {
        return "";
    }
    // A pad by the name its mapping gives it, which a player's own line may set.
    const char* name = m_slots[slot].pad ? SDL_GameControllerName(m_slots[slot].pad) : nullptr;
    return name && name[0] ? name : DeviceName(m_slots[slot].stick);
}

} // namespace host
