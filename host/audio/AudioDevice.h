#pragma once

#include "host/midi/ISynth.h"

#include <cstdint>

namespace host {

// The render callback never asks for more frames than this at once.
constexpr int AUDIO_MAX_FRAMES = 512;

enum class SampleType { Int16, Float32 };

// What a device puts out: always 44100 Hz; one or two channels of 16-bit or float samples.
struct AudioFormat {
    int channels = 2;
    SampleType type = SampleType::Float32;
};

// Fills `stereo` with `frames` (<= AUDIO_MAX_FRAMES) interleaved left/right float frames.
// Runs on the device's thread; it must not allocate or wait long.
using AudioRenderFunction = void (*)(void* context, float* stereo, int frames);

// A sound output. The game mixes into float stereo; the device converts to its own format.
class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;

    // Starts calling `render`; false when the device cannot be opened (the game then runs
    // silent).
    virtual bool Start(AudioRenderFunction render, void* context) = 0;
    // Stops the calls; when it returns, `render` is not running and will not run again.
    virtual void Stop() = 0;
    virtual AudioFormat Format() const = 0;
};

// Converts float stereo frames to a device format (mono takes the mean of both channels;
// 16-bit saturates).
void ConvertFrames(const float* stereo, int frames, AudioFormat format, void* out);

} // namespace host
