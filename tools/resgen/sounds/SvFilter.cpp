/*
 * Filters one sample per call with two integrator states; Low, Band and High all advance them
 * through Process, so each signal needs its own instance, called once per sample.
 */
#include "tools/resgen/sounds/SvFilter.h"

#include "tools/resgen/sounds/WaveEncoder.h"

#include <algorithm>
#include <cmath>

SvFilter::Output SvFilter::Process(double input, double cutoffHz, double resonance) {
    // Clamped to 10 .. 19845 Hz, because tan grows without bound towards half the sample rate.
    double fc = std::clamp(cutoffHz, 10.0, WaveEncoder::kSampleRate * 0.45);
    double g = std::tan(3.14159265358979323846 * fc / WaveEncoder::kSampleRate);
    // Damping is the inverse of resonance; the 0.05 floor caps k at 20 and prevents division by
    // zero.
    double k = 1.0 / std::max(resonance, 0.05);
    double a1 = 1.0 / (1.0 + g * (g + k));
    double a2 = g * a1;
    double a3 = g * a2;
    double v3 = input - m_ic2;
    double v1 = a1 * m_ic1 + a2 * v3;
    double v2 = m_ic2 + a2 * m_ic1 + a3 * v3;
    m_ic1 = 2.0 * v1 - m_ic1;
    m_ic2 = 2.0 * v2 - m_ic2;
    return {v2, v1, input - k * v1 - v2};
}

double SvFilter::Low(double input, double cutoffHz, double resonance) {
    return Process(input, cutoffHz, resonance).low;
}

double SvFilter::Band(double input, double cutoffHz, double resonance) {
    return Process(input, cutoffHz, resonance).band;
}

double SvFilter::High(double input, double cutoffHz, double resonance) {
    return Process(input, cutoffHz, resonance).high;
}
