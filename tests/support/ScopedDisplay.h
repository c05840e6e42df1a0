#pragma once

// Puts the display stand-in back to how the program starts (static colours, black between,
// no failing set-up step) when made and again when it goes, so tests do not leak into each
// other.
//
//   ScopedDisplay display;
//   host::VideoDevice::SetStepFails(host::VideoStep::SetColorKey, true);

class ScopedDisplay {
public:
    ScopedDisplay();
    ~ScopedDisplay();
    ScopedDisplay(const ScopedDisplay&) = delete;
    ScopedDisplay& operator=(const ScopedDisplay&) = delete;
};
