/*
 * The constructor computes a windowed kernel once, and Apply then convolves a signal with it
 * directly, so the cost grows with signal length times taps.
 */
#include "tools/resgen/sounds/FirLowPass.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

FirLowPass::FirLowPass(double cutoffHz, double sampleRate, std::size_t taps) : m_kernel(taps) {
    const double fc = cutoffHz / sampleRate;
    const double middle = static_cast<double>(taps - 1) / 2.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < taps; ++i) {
        const double x = static_cast<double>(i) - middle;
        // At the centre tap the quotient would be 0/0, so its limit 2 * fc stands in; with 511
        // taps, middle is 255 and x is exactly 0 at i = 255.
        const double sinc = x == 0.0 ? 2.0 * fc : std::sin(2.0 * kPi * fc * x) / (kPi * x);
        const double phase = 2.0 * kPi * static_cast<double>(i) / static_cast<double>(taps - 1);
        const double blackman = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
        m_kernel[i] = sinc * blackman;
        sum += m_kernel[i];
    }
    // Unity gain at 0 Hz.
    for (double& k : m_kernel) {
        k /= sum;
    }
}

std::vector<double> FirLowPass::Apply(const std::vector<double>& signal) const {
    const long n = static_cast<long>(signal.size());
    const long taps = static_cast<long>(m_kernel.size());
    const long half = taps / 2;
    std::vector<double> out(signal.size(), 0.0);
    for (long i = 0; i < n; ++i) {
        double acc = 0.0;
        for (long k = 0; k < taps; ++k) {
            // Offsetting by half cancels the kernel's delay: with 511 taps, k = 255 reads
            // signal[i] itself. The indices are signed because j goes negative near the start.
            const long j = i + half - k;
            // Samples beyond either end count as silence, which keeps the output as long as the
            // input.
            if (j >= 0 && j < n) {
                acc += m_kernel[static_cast<std::size_t>(k)] * signal[static_cast<std::size_t>(j)];
            }
        }
        out[static_cast<std::size_t>(i)] = acc;
    }
    return out;
}
