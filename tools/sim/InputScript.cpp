/*
 * Turns a text script into one TickInput per line and hands them out by tick number. Load cuts the
 * comment from each line and sorts its words into key-downs, joystick state and held keys; ForTick
 * then looks the line up. The lines are appended, so a second Load on the same object would
 * continue the first script.
 */
#include "tools/sim/InputScript.h"

#include "app/CMainFrame.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// A whole token as a decimal integer within [low, high].
bool ParseInt(const std::string& token, long low, long high, long* value) {
    // strtol leaves end at the terminator for an empty string, so without this test it would pass
    // as 0.
    if (token.empty()) {
        return false;
    }
    // strtol sets errno on overflow but does not clear it on success, so an old value must go
    // first.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(token.c_str(), &end, 10);
    // The test of *end refuses trailing characters: "57x" stops at the x.
    if (errno != 0 || *end != '\0' || v < low || v > high) {
        return false;
    }
    *value = v;
    return true;
}

} // namespace

bool InputScript::Load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read input file " + path;
        return false;
    }
    std::string line;
    long number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        TickInput tick;
        std::string token;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        while (words >> token) {
            long value = 0;
            if (token == "SPACE") {
                tick.keyDowns.push_back(VK_SPACE);
            } else if (token == "ESC") {
                tick.keyDowns.push_back(VK_ESCAPE);
            } else if (token == "JOY") {
                std::string xs, ys, bs;
                long x = 0, y = 0, b = 0;
                if (tick.joystick) {
                    *error = where + "JOY given twice";
                    return false;
                }
                if (!(words >> xs >> ys >> bs) || !ParseInt(xs, -1000, 1000, &x) ||
                    !ParseInt(ys, -1000, 1000, &y) || !ParseInt(bs, 0, 15, &b)) {
                    *error = where + "JOY needs x and y in -1000..1000 and buttons in 0..15";
                    return false;
                }
                tick.joystick = true;
                tick.joyX = static_cast<int>(x);
                tick.joyY = static_cast<int>(y);
                tick.joyButtons = static_cast<unsigned>(b);
                // Holds for the whole script: lines without JOY then give centred axes and no
                // buttons.
                m_usesJoystick = true;
            } else if (ParseInt(token, 1, 255, &value)) {
                tick.heldKeys.push_back(static_cast<int>(value));
            } else {
                *error = where + "'" + token + "' is not a key code (1..255), SPACE, ESC or JOY";
                return false;
            }
        }
        // A blank or comment-only line is stored too, as an empty tick; skipping it would move all
        // later lines one tick earlier.
        m_ticks.push_back(std::move(tick));
    }
    // getline ends the loop alike at the end of the file and on a read error; bad() tells them
    // apart.
    if (in.bad()) {
        *error = "cannot read input file " + path;
        return false;
    }
    return true;
}

const TickInput& InputScript::ForTick(long tick) const {
    // With three lines, ticks 1 to 3 map to entries 0 to 2, and ticks 0 and 4 give the empty
    // input.
    if (tick < 1 || tick > static_cast<long>(m_ticks.size())) {
        return m_nothing;
    }
    return m_ticks[static_cast<std::size_t>(tick - 1)];
}
