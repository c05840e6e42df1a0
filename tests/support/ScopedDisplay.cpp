/*
 * Resets the shared display colours and video failure settings through one helper, at both ends of
 * its lifetime.
 */
#include "support/ScopedDisplay.h"

#include "host/video/Display.h"
#include "host/video/VideoDevice.h"

namespace {
void Reset() {
    host::Display::ResetToStaticColours();
    host::VideoDevice::ClearFailures();
}
} // namespace

ScopedDisplay::ScopedDisplay() {
    Reset();
}

ScopedDisplay::~ScopedDisplay() {
    Reset();
}
