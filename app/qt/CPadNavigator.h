#pragma once

#include "host/input/Joystick.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QKeyEvent;
class QWidget;

// A pad moves about the window as the keyboard does: its d-pad (or left stick), A, B, Start and
// Back become key presses sent to what has the keyboard, so that the title, the menus, the
// dialogs and the pictures' own menus need nothing of their own to follow a pad.
//
// - an open menu: the d-pad its arrows, A Return (choose), B, Start and Back Escape;
// - a dialog: up and down Backtab and Tab (the next field), left and right their arrows (a
//   slider, a spin box), A Space (the field's own press: a box ticked, a button pushed), Start
//   Return (OK), B and Back Escape (Cancel);
// - the game's window: the d-pad its arrows, A Return (the window takes it as Space on the
//   title: the match begins), Start Escape (pause and resume).
//
// These key events carry PAD_MARK as their native modifiers (IsPadEvent): the window keeps
// them out of the game's key state, since the pad steers the ship through the joystick path.
// Only pads the game controller database knows navigate; a raw joystick's buttons are the
// game's alone. A held direction repeats, as a held key does.
class CPadNavigator : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 PAD_MARK = 0x5A4E5044; // "ZNPD"
    static bool IsPadEvent(const QKeyEvent* event);

    // window: the game's main window, the target when no menu or dialog has the keyboard.
    explicit CPadNavigator(QWidget* window);
    // Polls the pads every 16 ms from now on.
    void Start();
    void Stop();
    // One look at the pads: the presses since the last one become key events.
    void Tick();
    // The game's frame timer ticked (100 a second). While the frames come, every second one
    // takes the look at the pads, and the navigator's own timer only watches, at a slower
    // rate, for the frames to stop: a match then wakes the window 100 times a second for the
    // pads, not 100 plus 62. Once they stop, the own timer polls every 16 ms again.
    void FrameTicked();
    // How often the navigator's own timer fires now (ms; for tests).
    int TimerInterval() const { return m_timer.interval(); }

private:
    void Send(QWidget* target, int key);
    void OnTimer();
    QWidget* m_window;
    QTimer m_timer;
    QElapsedTimer m_clock;
    unsigned m_held[host::JOYSTICK_SLOTS] = {};
    qint64 m_nextRepeat[host::JOYSTICK_SLOTS] = {};
    // When the last frame ticked (m_clock, ms; -1: none yet), and which of two frames it was.
    qint64 m_lastFrameMs = -1;
    bool m_oddFrame = false;
};
