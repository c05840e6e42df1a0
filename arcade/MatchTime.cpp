/*
 * Formats a frame count as minutes, seconds and hundredths: 450320 frames give 75 minutes and 320
 * left over, "75:03.20".
 */
#include "arcade/MatchTime.h"

#include <cstdio>

const char* FormatMatchTime(std::uint32_t frames, char* out, std::size_t size) {
    constexpr std::uint32_t MINUTES_MAX = 9999;
    std::uint32_t minutes = frames / 6000;
    std::uint32_t rest = frames % 6000;
    if (minutes > MINUTES_MAX) {
        minutes = MINUTES_MAX;
        // Held at 59.99 seconds, so longer times all show "9999:59.99".
        rest = 5999;
    }
    std::snprintf(out, size, "%u:%02u.%02u", static_cast<unsigned>(minutes),
                  static_cast<unsigned>(rest / 100), static_cast<unsigned>(rest % 100));
    return out;
}
