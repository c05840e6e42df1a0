#include "host/audio/Limiter.h"

#include "host/audio/AudioDevice.h"

#include <cmath>

namespace host {

static_assert(Limiter::LATENCY < 64, "the delay line holds the look-ahead and the detector's lag");

float Limiter::NeededGain(float peak) {
    if (peak <= THRESHOLD) {
        return 1.0f;
    }
    // Slope 1 at the threshold, flattening out towards TARGET: the louder the peak, the
    // louder it stays, but it never gets there.
    constexpr float room = TARGET - THRESHOLD;
    const float out = THRESHOLD + room * (1.0f - std::exp((THRESHOLD - peak) / room));
    return out / peak;
}

Limiter::Limiter() {
    m_release = 1.0f - std::exp(-1.0f / (0.1f * AUDIO_SAMPLE_RATE));
    Reset();
}

void Limiter::Reset() {
    m_detector.Reset();
    for (int i = 0; i < DELAY; ++i) {
        m_delay[2 * i] = m_delay[2 * i + 1] = 0.0f;
    }
    for (int i = 0; i < LOOK_AHEAD; ++i) {
        m_needed[i] = 1.0f;
        m_envelope[i] = 1.0f;
    }
    m_belowUnity = 0;
    m_envelopeSum = LOOK_AHEAD;
    m_gain = 1.0f;
    m_lastEnvelope = 1.0f;
    m_at = 0;
    m_delayAt = 0;
}

void Limiter::Process(float* stereo, int frames) {
    for (int i = 0; i < frames; ++i) {
        const float l = stereo[2 * i];
        const float r = stereo[2 * i + 1];
        // What the frame TruePeakDetector::LAG back needs, its neighbourhood included.
        const float needed = NeededGain(m_detector.Push(l, r));
        m_belowUnity += (needed < 1.0f) - (m_needed[m_at] < 1.0f);
        m_needed[m_at] = needed;

        // The lowest gain any frame of the window needs; then back up slowly, never above it.
        // No gain is ever above 1, so with none below it the lowest is 1: the usual case,
        // music and effects under the threshold, needs no search.
        float lowest = 1.0f;
        if (m_belowUnity > 0) {
            for (float value : m_needed) {
                lowest = value < lowest ? value : lowest;
            }
        }
        float envelope = m_lastEnvelope + (1.0f - m_lastEnvelope) * m_release;
        envelope = lowest < envelope ? lowest : envelope;
        m_lastEnvelope = envelope;

        // Each of the window's envelope values is at most what its oldest frame needs, so
        // their mean is too: that frame leaves the delay at a gain that keeps it under TARGET.
        m_envelopeSum += envelope - m_envelope[m_at];
        m_envelope[m_at] = envelope;
        m_gain = static_cast<float>(m_envelopeSum / LOOK_AHEAD);
        m_at = (m_at + 1) % LOOK_AHEAD;

        m_delay[2 * m_delayAt] = l;
        m_delay[2 * m_delayAt + 1] = r;
        const int out = (m_delayAt - LATENCY) & (DELAY - 1);
        float outL = m_delay[2 * out] * m_gain;
        float outR = m_delay[2 * out + 1] * m_gain;
        // A last guard that the knee never lets the mix reach.
        outL = outL > CEILING ? CEILING : (outL < -CEILING ? -CEILING : outL);
        outR = outR > CEILING ? CEILING : (outR < -CEILING ? -CEILING : outR);
        stereo[2 * i] = outL;
        stereo[2 * i + 1] = outR;
        m_delayAt = (m_delayAt + 1) & (DELAY - 1);
    }
}

} // namespace host
