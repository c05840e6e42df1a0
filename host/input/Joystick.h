#pragma once

#include <cstdint>

namespace host {

constexpr int JOYSTICK_BUTTONS = 4;
// Axis positions run from -JOYSTICK_AXIS_MAX to +JOYSTICK_AXIS_MAX.
constexpr int JOYSTICK_AXIS_MAX = 1000;
// Devices in use at once: a pad for each player.
constexpr int JOYSTICK_SLOTS = 2;

// The buttons of a pad that the game controller database knows, by their place on the pad
// (a raw joystick has none of these: only its numbered buttons).
constexpr unsigned PAD_A = 1u << 0;        // bottom of the four
constexpr unsigned PAD_B = 1u << 1;        // right
constexpr unsigned PAD_X = 1u << 2;        // left
constexpr unsigned PAD_Y = 1u << 3;        // top
constexpr unsigned PAD_SHOULDER = 1u << 4; // either shoulder button
constexpr unsigned PAD_START = 1u << 5;
constexpr unsigned PAD_BACK = 1u << 6;
constexpr unsigned PAD_UP = 1u << 7; // d-pad or left stick, past the dead zone
constexpr unsigned PAD_DOWN = 1u << 8;
constexpr unsigned PAD_LEFT = 1u << 9;
constexpr unsigned PAD_RIGHT = 1u << 10;

// One reading of a joystick the game uses: X and Y after the dead zone, buttons 0 to 3 (the
// game's: vulcan, laser, special attack, special defence). A pad's d-pad and left stick make
// X and Y, and its named buttons make the four (PadButtonsToGame); `pad` holds them by name.
struct JoystickReading {
    int x = 0;
    int y = 0;
    bool buttons[JOYSTICK_BUTTONS] = {};
    unsigned pad = 0;     // PAD_... bits; 0 for a raw joystick
    bool gamepad = false; // read through the game controller database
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
    // The first device in use (the lowest slot), as a single joystick reads.
    virtual JoystickReading Read() const = 0;

    // The devices by slot, 0 to JOYSTICK_SLOTS - 1. A device keeps its slot while it is
    // plugged in; one plugged in takes the first free slot. A device with one slot only
    // (the scripted one) has slot 0 alone, in use whenever TrackDevices says so.
    virtual bool SlotInUse(int slot) const { return slot == 0; }
    virtual JoystickReading ReadSlot(int slot) const {
        return slot == 0 ? Read() : JoystickReading();
    }
    // The device's own name for the input dialog; "" for an empty slot or a nameless one.
    virtual const char* SlotName(int slot) const {
        (void)slot;
        return "";
    }
};

// The installed device; null means no joystick at all.
void SetJoystick(IJoystick* joystick);
IJoystick* GetJoystick();

// An axis position in -1000..1000 with the game's dead zone of half the range: 0 until the
// stick is pushed past half way, then the rest of the travel spread over 1..1000.
int ApplyDeadZone(int position);

// A raw axis value in minimum..maximum mapped linearly onto -1000..1000 (centre 0), clamped.
int ScaleAxis(int raw, int minimum, int maximum);

// A pad's named buttons as the game's four: A the vulcan, B the laser; a shoulder held is the
// activation, which turns A into the special defence and B into the special attack; X is the
// special attack and Y the special defence at once (as buttons 2 and 3 of a raw joystick).
void PadButtonsToGame(unsigned pad, bool (&buttons)[JOYSTICK_BUTTONS]);

// Which slot a player's joystick is. A player alone on a joystick takes the first slot in use.
// With both players on joysticks, each has their own (player 1 slot 0, player 2 slot 1), so
// that one pulled out leaves the other's alone; until a second device has been seen
// (`secondSeen`), both follow the one there, as the one joystick was always shared. -1: none.
int JoystickSlotOf(int player, bool player1Uses, bool player2Uses,
                   const bool (&inUse)[JOYSTICK_SLOTS], bool secondSeen);

} // namespace host
