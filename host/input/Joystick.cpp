/*
 * Keeps the one installed joystick device and does the arithmetic that turns raw readings into
 * game input. The device pointer is the sole state; the other functions work from their arguments
 * alone. ScaleAxis yields the -1000..1000 range that ApplyDeadZone takes, so raw values are scaled
 * first.
 */
#include "host/input/Joystick.h"

namespace host {

namespace {
// Not owned: replacing it deletes nothing, so the installer manages the device's lifetime.
IJoystick* g_joystick = nullptr;
}

void SetJoystick(IJoystick* joystick) {
    g_joystick = joystick;
}

IJoystick* GetJoystick() {
    return g_joystick;
}

int ApplyDeadZone(int position) {
    constexpr int half = JOYSTICK_AXIS_MAX / 2;
    if (position > JOYSTICK_AXIS_MAX) {
        position = JOYSTICK_AXIS_MAX;
    } else if (position < -JOYSTICK_AXIS_MAX) {
        position = -JOYSTICK_AXIS_MAX;
    }
    // Exactly half still reads 0; 750 gives (750 - 500) * 1000 / 500 = 500.
    if (position > half) {
        return (position - half) * JOYSTICK_AXIS_MAX / half;
    }
    if (position < -half) {
        return (position + half) * JOYSTICK_AXIS_MAX / half;
    }
    return 0;
}

int ScaleAxis(int raw, int minimum, int maximum) {
    // An empty or reversed range reads as centred, which also keeps the division below from a zero
    // span.
    if (maximum <= minimum) {
        return 0;
    }
    // Twice the distance from the centre over the span, in 64 bits so that no raw range
    // can overflow.
    const long long span = static_cast<long long>(maximum) - minimum;
    // Doubling avoids a fractional centre: for 0..255, raw 192 gives 384 - 255 = 129, then 129 *
    // 1000 / 255 = 505.
    const long long twice = 2LL * raw - minimum - static_cast<long long>(maximum);
    long long scaled = twice * JOYSTICK_AXIS_MAX / span;
    if (scaled > JOYSTICK_AXIS_MAX) {
        scaled = JOYSTICK_AXIS_MAX;
    } else if (scaled < -JOYSTICK_AXIS_MAX) {
        scaled = -JOYSTICK_AXIS_MAX;
    }
    return static_cast<int>(scaled);
}

void PadButtonsToGame(unsigned pad, bool (&buttons)[JOYSTICK_BUTTONS]) {
    const bool activation = (pad & PAD_SHOULDER) != 0;
    const bool a = (pad & PAD_A) != 0;
    const bool b = (pad & PAD_B) != 0;
    // A held shoulder moves A to button 3 and B to button 2, never pressing both meanings at once.
    buttons[0] = a && !activation;
    buttons[1] = b && !activation;
    buttons[2] = (pad & PAD_X) != 0 || (b && activation);
    buttons[3] = (pad & PAD_Y) != 0 || (a && activation);
}

int JoystickSlotOf(int player, bool player1Uses, bool player2Uses,
                   const bool (&inUse)[JOYSTICK_SLOTS], bool secondSeen) {
    const bool uses = player == 0 ? player1Uses : player2Uses;
    if (!uses) {
        return -1;
    }
    if (player1Uses && player2Uses && secondSeen) {
        // No fallback to the other slot here, or one stick would drive both players; `player` must
        // be 0 or 1 as it indexes the array.
        return inUse[player] ? player : -1;
    }
    for (int slot = 0; slot < JOYSTICK_SLOTS; ++slot) {
        if (inUse[slot]) {
            return slot;
        }
    }
    return -1;
}

} // namespace host
