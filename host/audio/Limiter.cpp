#include "host/audio/Limiter.h"

#include "host/audio/AudioDevice.h"

#include <cmath>

namespace host {

Limiter::Limiter() {
    m_release = 1.0f - std::exp(-1.0f / (0.1f * AUDIO_SAMPLE_RATE));
    Reset();
}

void Limiter::Reset() {
    for (int i = 0; i < LOOK_AHEAD; ++i) {
        m_delay[2 * i] = m_delay[2 * i + 1] = 0.0f;
        m_needed[i] = 1.0f;
        m_envelope[i] = 1.0f;
    }
    m_belowUnity = 0;
    m_envelopeSum = LOOK_AHEAD;
    m_gain = 1.0f;
    m_lastEnvelope = 1.0f;
    m_at = 0;
}

void Limiter::Process(float* stereo, int frames) {
    for (int i = 0; i < frames; ++i) {
        const float l = stereo[2 * i];
        const float r = stereo[2 * i + 1];
        const float peak = std::fabs(l) > std::fabs(r) ? std::fabs(l) : std::fabs(r);
        const float needed = peak > CEILING ? CEILING / peak : 1.0f;
        m_belowUnity += (needed < 1.0f) - (m_needed[m_at] < 1.0f);
        m_needed[m_at] = needed;

        // The lowest gain any frame of the window needs; then back up slowly, never above it.
        // No gain is ever above 1, so with none below it the lowest is 1: the usual case,
        // music and effects under the ceiling, needs no search.
        float lowest = 1.0f;
        if (m_belowUnity > 0) {
            for (float value : m_needed) {
                lowest = value < lowest ? value : lowest;
            }
        }
        float envelope = m_lastEnvelope + (1.0f - m_lastEnvelope) * m_release;
        envelope = lowest < envelope ? lowest : envelope;
        m_lastEnvelope = envelope;

        // Each of the window's envelope values is at most what the oldest frame needs, so
        // their mean is too: the frame leaving the delay never passes the ceiling.
        m_envelopeSum += envelope - m_envelope[m_at];
        m_envelope[m_at] = envelope;
        m_gain = static_cast<float>(m_envelopeSum / LOOK_AHEAD);

        const int oldest = (m_at + 1) % LOOK_AHEAD;
        float outL = m_delay[2 * oldest] * m_gain;
        float outR = m_delay[2 * oldest + 1] * m_gain;
        // Rounding in the running sum must not let a sample through above the ceiling.
        outL = outL > CEILING ? CEILING : (outL < -CEILING ? -CEILING : outL);
        outR = outR > CEILING ? CEILING : (outR < -CEILING ? -CEILING : outR);
        m_delay[2 * m_at] = l;
        m_delay[2 * m_at + 1] = r;
        stereo[2 * i] = outL;
        stereo[2 * i + 1] = outR;
        m_at = oldest;
    }
}

} // namespace host
