/*
 * Serves whichever clock was last set, falling back to the system's time.
 */
#include "host/clock/Clock.h"

#include <ctime>

namespace host {

namespace {

class WallClock : public IClock {
public:
    std::int64_t Now() override { return static_cast<std::int64_t>(std::time(nullptr)); }
};

WallClock g_wallClock;
// Borrowed, never deleted here: it must outlive its use.
IClock* g_clock = nullptr;

} // namespace

void SetClock(IClock* clock) {
    g_clock = clock;
}

IClock& GetClock() {
    return g_clock ? *g_clock : g_wallClock;
}

} // namespace host
