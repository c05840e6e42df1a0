#pragma once

#include <cstdint>

// What one frame of the match takes in, as a small value. The window's keys and joystick, a
// replay, the CPU player and the network session all give the match this value; the match
// cannot tell them apart.
//
// Each player's controls are kept the way the controls step tests them: the seven keys held,
// and, for the player who steers with the joystick, its four directions and four buttons.
// They stay apart because the activation key combines with the keys only: activation + laser
// key is the special attack, while joystick button 2 is the attack whatever else is held.

// Bits of PlayerInput::keys: the seven keys of the player's KeyBindings held down.
constexpr std::uint8_t INPUT_KEY_UP = 1u << 0;
constexpr std::uint8_t INPUT_KEY_DOWN = 1u << 1;
constexpr std::uint8_t INPUT_KEY_LEFT = 1u << 2;
constexpr std::uint8_t INPUT_KEY_RIGHT = 1u << 3;
constexpr std::uint8_t INPUT_KEY_ACTIVATE = 1u << 4;
constexpr std::uint8_t INPUT_KEY_ATTACK = 1u << 5; // the laser key
constexpr std::uint8_t INPUT_KEY_DEFEND = 1u << 6; // the vulcan key
constexpr std::uint8_t INPUT_KEYS_ALL = 0x7F;

// Bits of PlayerInput::joystick, always 0 for a player who does not steer with it.
constexpr std::uint8_t INPUT_JOY_UP = 1u << 0;
constexpr std::uint8_t INPUT_JOY_DOWN = 1u << 1;
constexpr std::uint8_t INPUT_JOY_LEFT = 1u << 2;
constexpr std::uint8_t INPUT_JOY_RIGHT = 1u << 3;
constexpr std::uint8_t INPUT_JOY_BUTTON0 = 1u << 4; // vulcan
constexpr std::uint8_t INPUT_JOY_BUTTON1 = 1u << 5; // laser
constexpr std::uint8_t INPUT_JOY_BUTTON2 = 1u << 6; // special attack
constexpr std::uint8_t INPUT_JOY_BUTTON3 = 1u << 7; // special defence

constexpr int INPUT_PLAYERS = 2;

struct PlayerInput {
    std::uint8_t keys = 0;
    std::uint8_t joystick = 0;
};

struct FrameInput {
    PlayerInput players[INPUT_PLAYERS];
    // Space key-downs since the last frame (Space also re-applies the level).
    std::uint8_t spaceDowns = 0;
    // The level (1 to 3) applied before this frame by Space or the level menu; 0 for none.
    std::uint8_t level = 0;
};

inline bool operator==(const PlayerInput& a, const PlayerInput& b) {
    return a.keys == b.keys && a.joystick == b.joystick;
}

inline bool operator==(const FrameInput& a, const FrameInput& b) {
    return a.players[0] == b.players[0] && a.players[1] == b.players[1] &&
           a.spaceDowns == b.spaceDowns && a.level == b.level;
}

// Where the frame gets a match frame's input from when it is not the window's devices alone.
// NextInput is called once per match frame, just before the frame runs, with what the devices
// gave (all zero when the round is over and the devices were not read).
class IFrameInputSource {
public:
    virtual ~IFrameInputSource() = default;
    virtual FrameInput NextInput(const FrameInput& devices) = 0;
};
