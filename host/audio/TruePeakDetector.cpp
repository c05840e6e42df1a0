#include "host/audio/TruePeakDetector.h"

#include <cmath>

namespace host {

TruePeakDetector::TruePeakDetector() {
    // Sixteen taps of a Hann-windowed sinc for each of the three points: a few multiplications
    // a frame, near enough for a limiter that keeps some room under its ceiling.
    const double pi = 3.14159265358979323846;
    for (int p = 0; p < 3; ++p) {
        const double fraction = (p + 1) / 4.0;
        for (int k = 0; k < SPAN; ++k) {
            const double x = static_cast<double>(k - HALF_TAPS + 1) - fraction;
            const double sinc = std::sin(pi * x) / (pi * x);
            const double window = 0.5 + 0.5 * std::cos(pi * x / (HALF_TAPS + 1));
            m_taps[p][k] = static_cast<float>(sinc * window);
        }
    }
    Reset();
}

void TruePeakDetector::Reset() {
    for (int k = 0; k < SPAN; ++k) {
        m_history[0][k] = m_history[1][k] = 0.0f;
    }
    m_at = 0;
    m_lastSegment = 0.0f;
}

float TruePeakDetector::SegmentPeak() const {
    float peak = 0.0f;
    for (int ch = 0; ch < 2; ++ch) {
        const float* h = m_history[ch];
        const float a = std::fabs(h[(m_at + HALF_TAPS - 1) % SPAN]);
        const float b = std::fabs(h[(m_at + HALF_TAPS) % SPAN]);
        peak = a > peak ? a : peak;
        peak = b > peak ? b : peak;
        for (int p = 0; p < 3; ++p) {
            float sum = 0.0f;
            for (int k = 0; k < SPAN; ++k) {
                sum += m_taps[p][k] * h[(m_at + k) % SPAN];
            }
            sum = std::fabs(sum);
            peak = sum > peak ? sum : peak;
        }
    }
    return peak;
}

float TruePeakDetector::Push(float left, float right) {
    m_history[0][m_at] = left;
    m_history[1][m_at] = right;
    m_at = (m_at + 1) % SPAN;
    // The segment after the frame LAG back, and the one before it, found a frame ago.
    const float segment = SegmentPeak();
    const float peak = segment > m_lastSegment ? segment : m_lastSegment;
    m_lastSegment = segment;
    return peak;
}

} // namespace host
