/*
 * Keeps a snapshot of the keyboard and joysticks that the query methods answer from.
 * CreateKeyboard and CreateJoystick set up the sources, AcquireDevices follows the window's
 * activation, and ReadDevices refreshes the snapshot and notices joysticks plugged in or pulled
 * out. Queries touch no device, so their answers change only with the next ReadDevices.
 */
#include "platform/CInputDevices.h"

#include "host/input/Joystick.h"
#include "host/input/KeyboardState.h"

#include <cstdio>
#include <cstring>

CInputDevices::CInputDevices() : CDirectXErrorReporter("DirectInputのｴﾗｰ") {
    std::memset(m_keyState, 0, sizeof m_keyState);
    m_joyState = JoystickState();
}

CInputDevices::~CInputDevices() {
    if (m_joystick) {
        m_joystick->Close();
    }
}

void CInputDevices::CreateKeyboard() {
    // The window's key state is always there to read; nothing can fail here.
    m_hasKeyboard = true;
}

bool CInputDevices::CreateJoystick() {
    // Having no joystick support counts as success; m_joystick is then left alone.
    host::IJoystick* joystick = host::GetJoystick();
    if (!joystick) {
        return true;
    }
    // Kept even when no joystick is there yet: one plugged in later is taken up by ReadDevices.
    m_joystick = joystick;
    // No joystick is the usual case at one keyboard: nothing to say.
    m_hasJoystick = joystick->Open();
    m_secondSeen = false;
    return true;
}

bool CInputDevices::AcquireDevices(bool deactivated) {
    // Remembered even without a joystick, so that ReadDevices knows whether one plugged in later
    // must be acquired at once.
    m_acquired = !deactivated;
    if (deactivated) {
        if (m_hasJoystick) {
            m_joystick->Unacquire();
        }
        return true;
    }
    bool failed = false;
    if (m_hasJoystick && !m_joystick->Acquire()) {
        failed = true;
    }
    if (failed) {
        // 13201 / 10000 is 1, the fatal category: a box, then the program ends.
        Report(13201, "DInput Acquireのｴﾗｰです");
        return false;
    }
    return true;
}

void CInputDevices::ReadDevices() {
    if (m_hasKeyboard) {
        host::KeyboardState::CopyTo(m_keyState);
    }
    if (m_joystick) {
        // The state before tracking is compared with the state after it, to catch the moment a
        // joystick comes or goes.
        const bool had = m_hasJoystick;
        m_hasJoystick = m_joystick->TrackDevices();
        for (int slot = 0; slot < host::JOYSTICK_SLOTS; ++slot) {
            m_slotInUse[slot] = m_hasJoystick && m_joystick->SlotInUse(slot);
            // Once set, this stays set until CreateJoystick runs again, even if the second
            // joystick is pulled out.
            m_secondSeen = m_secondSeen || (slot > 0 && m_slotInUse[slot]);
            if (!m_slotInUse[slot]) {
                // Pulled out: centred with no button down, and the keyboard plays on.
                m_slotState[slot] = JoystickState();
            }
        }
        if (had && !m_hasJoystick) {
            // Without this the last direction would stay held, as the copy below is skipped when
            // no joystick is left.
            m_joyState = JoystickState();
        } else if (!had && m_hasJoystick && m_acquired && !AcquireDevices(false)) {
            return; // plugged in while the window is active: taken as activation takes it
        }
    }
    if (m_hasJoystick) {
        // 13103 is in the fatal category too, with the reporter's name as its text.
        if (!m_joystick->Poll()) {
            ReportCode(13103);
        }
        const auto copy = [](const host::JoystickReading& reading, JoystickState* state) {
            state->lX = reading.x;
            state->lY = reading.y;
            for (int b = 0; b < host::JOYSTICK_BUTTONS; ++b) {
                // A pressed button is stored as the high bit, which JoystickButton tests.
                state->rgbButtons[b] = reading.buttons[b] ? 0x80 : 0x00;
            }
        };
        copy(m_joystick->Read(), &m_joyState);
        for (int slot = 0; slot < host::JOYSTICK_SLOTS; ++slot) {
            if (m_slotInUse[slot]) {
                copy(m_joystick->ReadSlot(slot), &m_slotState[slot]);
            }
        }
    }
}

namespace {

// The axes are centred on 0 and only the sign matters, so a diagonal such as lX = -5, lY = -5
// answers both JOY_LEFT and JOY_UP.
bool Points(const JoystickState& state, int code) {
    switch (code) {
    case JOY_UP:
        return state.lY < 0;
    case JOY_DOWN:
        return state.lY > 0;
    case JOY_LEFT:
        return state.lX < 0;
    case JOY_RIGHT:
        return state.lX > 0;
    default:
        return false;
    }
}

} // namespace

bool CInputDevices::TestJoystick(int code) const {
    return m_hasJoystick && Points(m_joyState, code);
}

// The range tests come first, so a slot outside the arrays gives false and is never used as an
// index.
bool CInputDevices::TestJoystick(int slot, int code) const {
    return slot >= 0 && slot < host::JOYSTICK_SLOTS && m_slotInUse[slot] &&
           Points(m_slotState[slot], code);
}

bool CInputDevices::JoystickButton(int slot, int button) const {
    return slot >= 0 && slot < host::JOYSTICK_SLOTS && m_slotInUse[slot] && button >= 0 &&
           button < host::JOYSTICK_BUTTONS && (m_slotState[slot].rgbButtons[button] & 0x80) != 0;
}

// The choice is left to the host function, which gets the slots in use now and whether a second
// joystick was ever seen.
int CInputDevices::JoystickSlotOf(int player, bool player1Uses, bool player2Uses) const {
    return host::JoystickSlotOf(player, player1Uses, player2Uses, m_slotInUse, m_secondSeen);
}
