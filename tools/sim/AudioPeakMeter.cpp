/*
 * Measures interleaved 16-bit stereo as it arrives: each sample updates the peak and the ceiling
 * counts, then enters its channel's ring, from which a windowed-sinc filter estimates the level
 * between neighbouring samples. The ring, its position and the runs carry over between calls, so a
 * stream may be added in blocks of any length.
 */
#include "tools/sim/AudioPeakMeter.h"

#include "host/audio/Limiter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The limiter's ceiling as the 16-bit output rounds it (29163, -1.01 dBFS).
const int CEILING_SAMPLE = static_cast<int>(std::lrint(host::Limiter::CEILING * 32767.0));

// Silence has no logarithm, so it reads as -200. A level of 16384 gives about -6.02.
double Dbfs(double level) {
    return level > 0 ? 20.0 * std::log10(level / 32767.0) : -200.0;
}

} // namespace

AudioPeakMeter::AudioPeakMeter() {
    // Windowed sinc (Hann), one phase for each point between two samples; written by hand, as
    // the measurement needs only these few lines and no resampler.
    const double pi = 3.14159265358979323846;
    for (int p = 0; p < OVERSAMPLING; ++p) {
        const double fraction = static_cast<double>(p) / OVERSAMPLING;
        for (int k = 0; k < 2 * HALF_TAPS; ++k) {
            // The distance in samples from tap k to the estimated point: in phase 2, taps 15 and
            // 16 lie at -0.5 and 0.5. The window reaches zero at a distance of HALF_TAPS.
            const double x = static_cast<double>(k - HALF_TAPS + 1) - fraction;
            const double sinc = x == 0 ? 1.0 : std::sin(pi * x) / (pi * x);
            m_taps[p][k] = sinc * (0.5 + 0.5 * std::cos(pi * x / HALF_TAPS));
        }
    }
}

void AudioPeakMeter::Add(const std::int16_t* stereo, int frames) {
    constexpr int span = 2 * HALF_TAPS;
    for (int i = 0; i < frames; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            const int value = stereo[2 * i + ch];
            const int level = std::abs(value);
            m_peak = level > m_peak ? level : m_peak;
            if (level >= CEILING_SAMPLE) {
                m_atCeiling += 1;
                m_run[ch] += 1;
                m_longestRun = m_run[ch] > m_longestRun ? m_run[ch] : m_longestRun;
            } else {
                m_run[ch] = 0;
            }
            m_history[ch][m_at] = value;
            // The points between the frame HALF_TAPS - 1 back and the next one.
            for (int p = 1; p < OVERSAMPLING; ++p) {
                double sum = 0;
                for (int k = 0; k < span; ++k) {
                    // m_at holds the newest value, so the slot after it is the oldest and the taps
                    // run in time order.
                    sum += m_taps[p][k] * m_history[ch][(m_at + 1 + k) % span];
                }
                sum = std::fabs(sum);
                m_truePeak = sum > m_truePeak ? sum : m_truePeak;
            }
        }
        m_at = (m_at + 1) % span;
    }
}

double AudioPeakMeter::PeakDbfs() const {
    return Dbfs(m_peak);
}

double AudioPeakMeter::TruePeakDbfs() const {
    // Add skips phase 0, the samples themselves, so the sample peak has to be taken in here.
    return Dbfs(m_truePeak > m_peak ? m_truePeak : m_peak);
}

void AudioPeakMeter::Format(char* out, int size) const {
    std::snprintf(out, static_cast<std::size_t>(size),
                  "{\"peak_dbfs\":%.2f,\"true_peak_dbfs\":%.2f,\"at_ceiling\":%ld,"
                  "\"longest_run_at_ceiling\":%d}",
                  PeakDbfs(), TruePeakDbfs(), m_atCeiling, m_longestRun);
}
