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
    host::IJoystick* joystick = host::GetJoystick();
    if (!joystick) {
        return true;
    }
    // Kept even when no joystick is there yet: one plugged in later is taken up by ReadDevices.
    m_joystick = joystick;
    // No joystick is the usual case at one keyboard: nothing to say.
    m_hasJoystick = joystick->Open();
    return true;
}

bool CInputDevices::AcquireDevices(bool deactivated) {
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
        const bool had = m_hasJoystick;
        m_hasJoystick = m_joystick->TrackDevices();
        if (had && !m_hasJoystick) {
            // Pulled out: centred with no button down, and the keyboard plays on.
            m_joyState = JoystickState();
        } else if (!had && m_hasJoystick && m_acquired && !AcquireDevices(false)) {
            return; // plugged in while the window is active: taken as activation takes it
        }
    }
    if (m_hasJoystick) {
        if (!m_joystick->Poll()) {
            ReportCode(13103);
        }
        const host::JoystickReading reading = m_joystick->Read();
        m_joyState.lX = reading.x;
        m_joyState.lY = reading.y;
        for (int b = 0; b < host::JOYSTICK_BUTTONS; ++b) {
            m_joyState.rgbButtons[b] = reading.buttons[b] ? 0x80 : 0x00;
        }
    }
}

bool CInputDevices::TestJoystick(int code) const {
    if (!m_hasJoystick) {
        return false;
    }
    switch (code) {
    case JOY_UP:
        return m_joyState.lY < 0;
    case JOY_DOWN:
        return m_joyState.lY > 0;
    case JOY_LEFT:
        return m_joyState.lX < 0;
    case JOY_RIGHT:
        return m_joyState.lX > 0;
    default:
        return false;
    }
}
