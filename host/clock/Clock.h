#pragma once

#include <cstdint>

namespace host {

// Whole-second wall clock, as the C library's time() reads it. The title screen waits on it;
// the headless driver and the tests put a virtual clock in its place.
class IClock {
public:
    virtual ~IClock() = default;
    virtual std::int64_t Now() = 0;
};

void SetClock(IClock* clock); // null restores the wall clock
IClock& GetClock();

} // namespace host
