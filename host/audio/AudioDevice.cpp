/*
 * Converts float stereo frames to the sample type and channel count of a device. Only 16-bit
 * output is clamped; float samples beyond 1.0 keep their size.
 */
#include "host/audio/AudioDevice.h"

#include <cmath>

namespace host {

namespace {

std::int16_t ToInt16(float v) {
    // 1.0 becomes 32767 and -1.0 becomes -32767. The limits are tested before the cast because
    // int16_t cannot hold anything larger.
    float scaled = v * 32767.0f;
    if (scaled > 32767.0f) {
        return 32767;
    }
    if (scaled < -32768.0f) {
        return -32768;
    }
    return static_cast<std::int16_t>(std::lrint(scaled));
}

} // namespace

// Any channel count other than 1 is written as stereo, so out then needs room for 2 * frames
// samples.
void ConvertFrames(const float* stereo, int frames, AudioFormat format, void* out) {
    if (format.type == SampleType::Float32) {
        float* dst = static_cast<float*>(out);
        if (format.channels == 1) {
            for (int i = 0; i < frames; ++i) {
                dst[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
            }
        } else {
            for (int i = 0; i < 2 * frames; ++i) {
                dst[i] = stereo[i];
            }
        }
        return;
    }
    std::int16_t* dst = static_cast<std::int16_t*>(out);
    if (format.channels == 1) {
        for (int i = 0; i < frames; ++i) {
            dst[i] = ToInt16(0.5f * (stereo[2 * i] + stereo[2 * i + 1]));
        }
    } else {
        for (int i = 0; i < 2 * frames; ++i) {
            dst[i] = ToInt16(stereo[i]);
        }
    }
}

} // namespace host
