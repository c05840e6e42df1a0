/*
 * Turns the held controls of both players into single presses that move a selection or choose it.
 * Open sets the list and Step runs once a frame, comparing the controls with those of the step
 * before.
 */
#include "arcade/CChoiceMenu.h"

namespace {

constexpr std::uint8_t HELD_UP = 1u << 0;
constexpr std::uint8_t HELD_DOWN = 1u << 1;
constexpr std::uint8_t HELD_CHOOSE = 1u << 2;

constexpr std::uint8_t FIRE_KEYS = INPUT_KEY_ATTACK | INPUT_KEY_DEFEND;
constexpr std::uint8_t FIRE_BUTTONS =
    INPUT_JOY_BUTTON0 | INPUT_JOY_BUTTON1 | INPUT_JOY_BUTTON2 | INPUT_JOY_BUTTON3;

// Merges both players into one set of bits, so while one holds up, the other's up is no new press.
std::uint8_t Held(const FrameInput& controls) {
    std::uint8_t held = 0;
    for (const PlayerInput& player : controls.players) {
        if ((player.keys & INPUT_KEY_UP) || (player.joystick & INPUT_JOY_UP)) {
            held |= HELD_UP;
        }
        if ((player.keys & INPUT_KEY_DOWN) || (player.joystick & INPUT_JOY_DOWN)) {
            held |= HELD_DOWN;
        }
        if ((player.keys & FIRE_KEYS) || (player.joystick & FIRE_BUTTONS)) {
            held |= HELD_CHOOSE;
        }
    }
    return held;
}

} // namespace

void CChoiceMenu::Open(int count, int selected) {
    m_count = count < 1 ? 1 : (count > CHOICE_MENU_MAX ? CHOICE_MENU_MAX : count);
    m_selected = selected >= 0 && selected < m_count ? selected : 0;
    // Everything counts as held until it is seen let go.
    m_held = HELD_UP | HELD_DOWN | HELD_CHOOSE;
}

int CChoiceMenu::Step(const FrameInput& controls, int confirmPresses) {
    if (!IsOpen()) {
        return -1;
    }
    const std::uint8_t held = Held(controls);
    // Held now but not at the last step: a key kept down acts once and does not repeat.
    const std::uint8_t pressed = static_cast<std::uint8_t>(held & ~m_held);
    m_held = held;
    // Choosing comes before moving, so a frame with both returns the old selection.
    if (confirmPresses > 0 || (pressed & HELD_CHOOSE)) {
        return m_selected;
    }
    if ((pressed & HELD_UP) && !(pressed & HELD_DOWN)) {
        // Adding m_count keeps the left side of % from going negative: from 0 of 3, (0 + 3 - 1) %
        // 3 = 2.
        m_selected = (m_selected + m_count - 1) % m_count;
    } else if ((pressed & HELD_DOWN) && !(pressed & HELD_UP)) {
        m_selected = (m_selected + 1) % m_count;
    }
    return -1;
}
