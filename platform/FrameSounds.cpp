/*
 * Decides whether the running frame may make sound, by comparing its number with the highest one
 * heard since the last Forget.
 */
#include "platform/FrameSounds.h"

namespace {
std::int64_t g_lastHeard = 0;
std::int64_t g_frame = 0;
bool g_audible = true;
bool g_muted = false;
} // namespace

void FrameSounds::BeginFrame(std::int64_t frame) {
    g_frame = frame;
    if (g_muted) {
        g_audible = false;
        return;
    }
    // Once frames 1 to 10 were heard, running 8 to 10 again is silent and 11 sounds.
    g_audible = frame > g_lastHeard;
    if (g_audible) {
        g_lastHeard = frame;
    }
}

bool FrameSounds::Audible() {
    return g_audible && !g_muted;
}

void FrameSounds::Forget() {
    g_lastHeard = 0;
    g_frame = 0;
    g_audible = true;
}

void FrameSounds::SetMuted(bool muted) {
    g_muted = muted;
    if (!muted) {
        g_audible = true;
    }
}

std::int64_t FrameSounds::LastHeard() {
    return g_lastHeard;
}

std::int64_t FrameSounds::Frame() {
    return g_frame;
}

bool FrameSounds::RunAgain() {
    return !g_muted && !g_audible;
}
