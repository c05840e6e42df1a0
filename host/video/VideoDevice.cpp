/*
 * Decides whether a drawing set-up step goes through, from one process-wide table of switches that
 * start out clear.
 */
#include "host/video/VideoDevice.h"

namespace host {

namespace {
int g_creations = 0;
bool g_fails[static_cast<int>(VideoStep::Count)] = {};
} // namespace

bool VideoDevice::Create() {
    if (!StepSucceeds(VideoStep::CreateDevice)) {
        return false;
    }
    // Only successful creations count.
    ++g_creations;
    return true;
}

int VideoDevice::Creations() {
    return g_creations;
}

bool VideoDevice::StepSucceeds(VideoStep step) {
    const int i = static_cast<int>(step);
    // A value outside the table, Count included, succeeds; SetStepFails ignores such values too.
    return i < 0 || i >= static_cast<int>(VideoStep::Count) || !g_fails[i];
}

void VideoDevice::SetStepFails(VideoStep step, bool fails) {
    const int i = static_cast<int>(step);
    if (i >= 0 && i < static_cast<int>(VideoStep::Count)) {
        g_fails[i] = fails;
    }
}

void VideoDevice::ClearFailures() {
    for (bool& f : g_fails) {
        f = false;
    }
}

} // namespace host
