#include "host/audio/Limiter.h"

#include "host/audio/AudioDevice.h"

#include <cmath>

namespace host {

Limiter::Limiter() {
    // Recovers 63 % of the way back to unity gain in 100 ms.
    m_release = 1.0f - std::exp(-1.0f / (0.1f * AUDIO_SAMPLE_RATE));
}

void Limiter::Process(float* stereo, int frames) {
    float gain = m_gain;
    for (int i = 0; i < frames; ++i) {
        float l = stereo[2 * i];
        float r = stereo[2 * i + 1];
        float peak = std::fabs(l) > std::fabs(r) ? std::fabs(l) : std::fabs(r);
        gain += (1.0f - gain) * m_release;
        if (peak * gain > kCeiling) {
            gain = kCeiling / peak;
        }
        stereo[2 * i] = l * gain;
        stereo[2 * i + 1] = r * gain;
    }
    m_gain = gain;
}

} // namespace host
