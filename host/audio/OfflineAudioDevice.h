#pragma once

#include "host/audio/AudioDevice.h"

#include <cstdint>

namespace host {

// A device without a sound card: it renders only when asked, on the caller's thread. The
// tests and the headless driver pull what the game plays from it (441 frames a tick) and
// write it into a WAV file.
class OfflineAudioDevice : public IAudioDevice {
public:
    explicit OfflineAudioDevice(AudioFormat format = AudioFormat{2, SampleType::Int16})
        : m_format(format) {}

    bool Start(AudioRenderFunction render, void* context) override;
    void Stop() override;
    AudioFormat Format() const override { return m_format; }

    // Renders `frames` frames into `out` in the device's format, in pieces of at most
    // AUDIO_MAX_FRAMES. Silence when the device is not started.
    void Pull(int frames, void* out);
    // The same as float stereo, whatever the device's format.
    void PullStereo(int frames, float* stereo);
    // Frames rendered since Start.
    std::uint64_t FramesRendered() const { return m_frames; }

private:
    AudioFormat m_format;
    AudioRenderFunction m_render = nullptr;
    void* m_context = nullptr;
    std::uint64_t m_frames = 0;
};

} // namespace host
