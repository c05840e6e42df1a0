#pragma once

#include "host/audio/TruePeakDetector.h"

namespace host {

// Keeps the mix below full scale without clipping. Under THRESHOLD (-3 dBFS: one effect at
// full level, or the music) the sound passes untouched. Above it a soft knee bends the
// level, true peaks between samples included, towards TARGET (-1.2 dBFS), which it never
// reaches, so no sample comes near the ceiling and loud stretches keep their shape instead
// of sitting at one value. It looks LOOK_AHEAD frames (0.7 ms) ahead: the gain for each
// frame is the mean of the lowest gains its neighbourhood needs, so it slopes down across
// the window and is down by the time the peak arrives, with no step; it comes back over
// about a tenth of a second. Left and right share the gain, so the stereo image stays put.
// The mix comes out LATENCY frames (0.9 ms) late.
class Limiter {
public:
    static constexpr int LOOK_AHEAD = 32;
    static constexpr int LATENCY = LOOK_AHEAD - 1 + TruePeakDetector::LAG;
    static constexpr float THRESHOLD = 0.708f; // -3 dB
    static constexpr float TARGET = 0.871f;    // -1.2 dB
    static constexpr float CEILING = 0.89f;    // -1 dB: nothing passes it, rounding included

    // The gain that brings a true peak of `peak` under the knee (1 below THRESHOLD).
    static float NeededGain(float peak);

    Limiter();

    void Process(float* stereo, int frames);
    void Reset();

private:
    static constexpr int DELAY = 64; // a power of two above LATENCY

    TruePeakDetector m_detector;
    float m_release; // share of the way back to unity gain per frame
    float m_delay[2 * DELAY];
    float m_needed[LOOK_AHEAD]; // the gain each of the last frames needs
    int m_belowUnity = 0;       // how many of them are below 1
    float m_envelope[LOOK_AHEAD];
    double m_envelopeSum = 0;
    float m_gain = 1.0f;
    float m_lastEnvelope = 1.0f;
    int m_at = 0;      // in the window
    int m_delayAt = 0; // in the delay line
};

} // namespace host
