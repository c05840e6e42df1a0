#pragma once

#include "host/audio/AudioDevice.h"

#include <cstdint>

namespace host {

// The sound card through SDL2's audio subsystem (no SDL video): 44100 Hz float stereo,
// 512-frame buffers; SDL converts to whatever the hardware takes. The render callback runs on
// SDL's audio thread. When the device cannot be opened, Start fails and the game runs silent.
class SdlAudioDevice : public IAudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Start(AudioRenderFunction render, void* context) override;
    void Stop() override;
    AudioFormat Format() const override { return AudioFormat{2, SampleType::Float32}; }
    // Why the last Start failed, in SDL's words; empty after a start that worked.
    const char* Problem() const { return m_problem; }

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t m_device = 0;
    bool m_subsystem = false;
    AudioRenderFunction m_render = nullptr;
    void* m_context = nullptr;
    char m_problem[256] = {};
};

} // namespace host
