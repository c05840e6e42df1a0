#pragma once

#include <string>
#include <vector>

// The players' input for a run, one line per tick from tick 1:
//   57 30        DIK codes of the keys held during the tick
//   SPACE  ESC   a key-down of that key delivered to the frame just before the tick
//   JOY x y b    the joystick for the tick: axes -1000..1000, b the buttons 0-3 as bits
//   # ...        a comment to the end of the line
// Ticks past the last line hold nothing. A joystick is present for the whole run when any
// line names one.
struct TickInput {
    std::vector<int> heldKeys;
    std::vector<int> keyDowns; // VK_SPACE / VK_ESCAPE, in the order written
    bool joystick = false;
    int joyX = 0;
    int joyY = 0;
    unsigned joyButtons = 0;
};

class InputScript {
public:
    // False with a one-line reason in error when the file cannot be read or is not valid.
    bool Load(const std::string& path, std::string* error);
    // The input of tick (1-based); an empty one past the end.
    const TickInput& ForTick(long tick) const;
    bool UsesJoystick() const { return m_usesJoystick; }
    long Lines() const { return static_cast<long>(m_ticks.size()); }

private:
    std::vector<TickInput> m_ticks;
    TickInput m_nothing;
    bool m_usesJoystick = false;
};
