#pragma once

#include <cstdint>

// What the limiter let through, measured on the 16-bit stereo the driver writes: the sample
// peak, the true peak between samples (4 times oversampled), and the samples that sit at the
// limiter's ceiling, alone or in flat runs, the mark of a clipped wave.
class AudioPeakMeter {
public:
    // Taps of the interpolation filter each side of the point it estimates.
    static constexpr int HALF_TAPS = 16;
    static constexpr int OVERSAMPLING = 4;

    AudioPeakMeter();

    void Add(const std::int16_t* stereo, int frames);

    double PeakDbfs() const;
    double TruePeakDbfs() const;
    long AtCeiling() const { return m_atCeiling; }
    // The most samples of one channel in a row that sit at the ceiling.
    int LongestRunAtCeiling() const { return m_longestRun; }
    // {"peak_dbfs":..,"true_peak_dbfs":..,"at_ceiling":..,"longest_run_at_ceiling":..}
    void Format(char* out, int size) const;

private:
    double m_taps[OVERSAMPLING][2 * HALF_TAPS];
    double m_history[2][2 * HALF_TAPS] = {}; // the last frames of each channel, a ring
    int m_at = 0;
    int m_peak = 0;
    double m_truePeak = 0;
    long m_atCeiling = 0;
    int m_run[2] = {0, 0};
    int m_longestRun = 0;
};
