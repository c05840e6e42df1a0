#pragma once

#include "host/input/Joystick.h"

struct _SDL_GameController;
struct _SDL_Joystick;

namespace host {

// The joysticks on SDL2, up to one for each player. A device that SDL's game controller
// database knows (the database built into SDL, SDL_GAMECONTROLLERCONFIG, and a
// "gamecontrollerdb.txt" in the current folder, the game's) is read as a pad: d-pad and left
// stick move, its buttons by name (PadButtonsToGame). Any other device with two axes is read as
// the raw joystick it always was: axes 0 and 1, buttons 0 to 3.
//
// Open, TrackDevices, Poll and Close must run on the thread that initialises SDL (the window's
// thread); Poll brings SDL's state up to date once per frame. The subsystem is taken with
// SDL_InitSubSystem, so the audio device can take its own independently. Devices plugged in and
// pulled out reach TrackDevices as SDL's device events (the only SDL events taken), and each
// change is said once on standard error. A device keeps its slot until it is pulled out; one
// plugged in takes the first free slot.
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
    bool SlotInUse(int slot) const override;
    JoystickReading ReadSlot(int slot) const override;
    const char* SlotName(int slot) const override;

private:
    struct Slot {
        _SDL_GameController* pad = nullptr; // known to the database
        _SDL_Joystick* stick = nullptr;     // the pad's joystick, or the raw one
        int instance = -1;                  // SDL's id for the device while plugged in
        JoystickReading reading;
    };

    // Takes up the device at SDL's index into a free slot; false when none is free, or the
    // device cannot be read (said on standard error when `say`).
    bool TakeUp(int index, bool say);
    void LetGo(Slot& slot);
    bool AnyInUse() const;
    static void ReadInto(Slot& slot);

    Slot m_slots[JOYSTICK_SLOTS];
    bool m_subsystem = false;
};

} // namespace host
