/*
 * Plays a joystick from values its owner sets: SetState fills a pending reading, Poll makes it
 * current, and Read returns the current one, so a change shows only after a successful Poll.
 */
#include "host/input/ScriptedJoystick.h"

namespace host {

bool ScriptedJoystick::Open() {
    m_watching = true;
    m_open = m_attached;
    return m_open;
}

void ScriptedJoystick::Close() {
    m_watching = false;
    m_open = false;
    m_acquired = false;
}

bool ScriptedJoystick::TrackDevices() {
    if (m_watching && m_open != m_attached) {
        m_open = m_attached;
        // A joystick pulled out loses its acquisition and its last reading, so no button stays
        // held.
        if (!m_open) {
            m_acquired = false;
            m_current = JoystickReading();
        }
    }
    return m_open;
}

bool ScriptedJoystick::Acquire() {
    if (m_failAcquire) {
        return false;
    }
    m_acquired = true; // taking it again while held is not an error
    return true;
}

void ScriptedJoystick::Unacquire() {
    m_acquired = false;
}

bool ScriptedJoystick::Poll() {
    // Failed polls count too, and leave the current reading as it was.
    ++m_polls;
    if (m_failPoll) {
        return false;
    }
    m_current = m_pending;
    return true;
}

JoystickReading ScriptedJoystick::Read() const {
    return m_current;
}

void ScriptedJoystick::SetState(int x, int y, unsigned buttonMask) {
    m_pending.x = ApplyDeadZone(x);
    m_pending.y = ApplyDeadZone(y);
    for (int b = 0; b < JOYSTICK_BUTTONS; ++b) {
        m_pending.buttons[b] = (buttonMask >> b) & 1u;
    }
}

} // namespace host
