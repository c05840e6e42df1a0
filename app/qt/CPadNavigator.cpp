#include "app/qt/CPadNavigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

constexpr int POLL_MS = 16;
// While the frames come: how often the own timer looks whether they still do. A frame stops
// with the pause or a menu; the pads are then polled again within two of these.
constexpr int WATCH_MS = 32;
// A direction held repeats like a held key: after a first wait, then steadily.
constexpr qint64 REPEAT_DELAY_MS = 400;
constexpr qint64 REPEAT_EVERY_MS = 120;
constexpr unsigned DIRECTIONS = host::PAD_UP | host::PAD_DOWN | host::PAD_LEFT | host::PAD_RIGHT;

enum class Place { Menu, Dialog, Window };

int KeyFor(Place place, unsigned button) {
    switch (button) {
    case host::PAD_UP:
        return place == Place::Dialog ? Qt::Key_Backtab : Qt::Key_Up;
    case host::PAD_DOWN:
        return place == Place::Dialog ? Qt::Key_Tab : Qt::Key_Down;
    case host::PAD_LEFT:
        return Qt::Key_Left;
    case host::PAD_RIGHT:
        return Qt::Key_Right;
    case host::PAD_A:
        return place == Place::Dialog ? Qt::Key_Space : Qt::Key_Return;
    case host::PAD_START:
        return place == Place::Dialog ? Qt::Key_Return : Qt::Key_Escape;
    case host::PAD_B:
    case host::PAD_BACK:
        // In the game's window B is the laser and Back nothing: no key.
        return place == Place::Window ? 0 : Qt::Key_Escape;
    default:
        return 0;
    }
}

} // namespace

bool CPadNavigator::IsPadEvent(const QKeyEvent* event) {
    return event->nativeModifiers() == PAD_MARK;
}

CPadNavigator::CPadNavigator(QWidget* window) : QObject(window), m_window(window) {
    m_timer.setInterval(POLL_MS);
    connect(&m_timer, &QTimer::timeout, this, &CPadNavigator::OnTimer);
    m_clock.start();
}

void CPadNavigator::Start() {
    m_timer.start();
}

void CPadNavigator::Stop() {
    m_timer.stop();
}

void CPadNavigator::FrameTicked() {
    m_lastFrameMs = m_clock.elapsed();
    // Only at the change of pace: setting the interval registers the timer again.
    if (m_timer.isActive() && m_timer.interval() != WATCH_MS) {
        m_timer.setInterval(WATCH_MS);
    }
    m_oddFrame = !m_oddFrame;
    if (m_oddFrame) {
        Tick();
    }
}

void CPadNavigator::OnTimer() {
    if (m_lastFrameMs >= 0 && m_clock.elapsed() - m_lastFrameMs < WATCH_MS) {
        return; // the frames still come and look at the pads
    }
    if (m_timer.interval() != POLL_MS) {
        m_timer.setInterval(POLL_MS);
    }
    Tick();
}

void CPadNavigator::Tick() {
    host::IJoystick* device = host::GetJoystick();
    if (!device) {
        return;
    }
    // The frame polls the pads while the game runs; a menu or a dialog stops it, and then
    // nobody else would. A second look in a frame changes nothing the game reads.
    device->TrackDevices();
    device->Poll();
    const qint64 now = m_clock.elapsed();
    for (int slot = 0; slot < host::JOYSTICK_SLOTS; ++slot) {
        const host::JoystickReading reading =
            device->SlotInUse(slot) ? device->ReadSlot(slot) : host::JoystickReading();
        const unsigned held = reading.gamepad ? reading.pad : 0;
        unsigned pressed = held & ~m_held[slot];
        if ((pressed & DIRECTIONS) != 0) {
            m_nextRepeat[slot] = now + REPEAT_DELAY_MS;
        } else if ((held & DIRECTIONS) != 0 && now >= m_nextRepeat[slot]) {
            pressed |= held & DIRECTIONS;
            m_nextRepeat[slot] = now + REPEAT_EVERY_MS;
        }
        m_held[slot] = held;
        if (pressed == 0) {
            continue;
        }
        // Whatever has the keyboard: an open menu, a dialog, or the game's window when it is
        // the active one (a pad moves nothing in another program's window).
        Place place = Place::Window;
        QWidget* target = QApplication::activePopupWidget();
        if (target) {
            place = Place::Menu;
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
            place = Place::Dialog;
            target = modal->focusWidget() ? modal->focusWidget() : modal;
        } else if (m_window->isActiveWindow()) {
            target = m_window;
        }
        if (!target) {
            continue;
        }
        for (unsigned bit = 1; bit <= host::PAD_RIGHT; bit <<= 1) {
            const int key = (pressed & bit) != 0 ? KeyFor(place, bit) : 0;
            if (key != 0) {
                Send(target, key);
            }
        }
    }
}

void CPadNavigator::Send(QWidget* target, int key) {
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, 0, 0, PAD_MARK);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, 0, 0, PAD_MARK);
    QCoreApplication::sendEvent(target, &release);
}
