#pragma once

namespace host {

// Keeps the mix below full scale without clipping: when a peak would pass the ceiling the
// gain drops at once to just hold it there, then comes back smoothly over about a tenth of a
// second. Left and right share one gain, so the stereo image stays put.
class Limiter {
public:
    static constexpr float kCeiling = 0.89f; // -1 dB
    Limiter();

    void Process(float* stereo, int frames);
    void Reset() { m_gain = 1.0f; }
    float Gain() const { return m_gain; }

private:
    float m_gain = 1.0f;
    float m_release; // share of the way back to unity gain per frame
};

} // namespace host
