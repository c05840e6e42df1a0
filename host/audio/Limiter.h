#pragma once

namespace host {

// Keeps the mix below full scale without clipping. It looks 64 frames (1.5 ms) ahead: the
// gain for each frame is the mean of the lowest gains its neighbourhood needs, so it slopes
// down before a loud peak and reaches it in time, with no flat top and no step; it comes back
// over about a tenth of a second. Left and right share the gain, so the stereo image stays
// put. The mix comes out LATENCY frames (1.4 ms) late.
class Limiter {
public:
    static constexpr int LOOK_AHEAD = 64;
    static constexpr int LATENCY = LOOK_AHEAD - 1;
    static constexpr float CEILING = 0.89f; // -1 dB

    Limiter();

    void Process(float* stereo, int frames);
    void Reset();

private:
    float m_release; // share of the way back to unity gain per frame
    float m_delay[2 * LOOK_AHEAD];
    float m_needed[LOOK_AHEAD]; // the gain each of the last frames needs
    int m_belowUnity = 0;       // how many of them are below 1
    float m_envelope[LOOK_AHEAD];
    double m_envelopeSum = 0;
    float m_gain = 1.0f;
    float m_lastEnvelope = 1.0f;
    int m_at = 0;
};

} // namespace host
