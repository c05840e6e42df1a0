#pragma once

// A linear-phase low-pass (a Blackman-windowed sinc), applied centred so that nothing moves
// in time: what lies above the cutoff is taken out by 70 dB or more within a few hundred
// hertz, what lies below is left as it is. Every effect passes it before its level is set, so
// that no effect carries the hiss and fizz above about 12 kHz that only tires the ear.
#include <cstddef>
#include <vector>

class FirLowPass {
public:
    // taps is odd; the transition is about 5.5 * sampleRate / taps wide, below the cutoff.
    FirLowPass(double cutoffHz, double sampleRate, std::size_t taps);

    std::vector<double> Apply(const std::vector<double>& signal) const;

private:
    std::vector<double> m_kernel;
};
