#pragma once

#include "host/audio/AudioDevice.h"
#include "host/audio/PlayoutClock.h"

#include <atomic>
#include <cstdint>

namespace host {

// The sound card through SDL2's audio subsystem (no SDL video): 44100 Hz float stereo,
// CALLBACK_FRAMES-frame buffers; SDL converts to whatever the hardware takes. The render
// callback runs on SDL's audio thread. When the device cannot be opened, Start fails and the
// game runs silent.
//
// How late a sound is, at most, from the tick that starts it to the speaker:
//   the tick (10 ms: whenever in its tick a sound begins, it is asked for in that tick)
//   + one callback waited for (128 frames, 2.9 ms: the voice starts at the next render)
//   + the limiter's look-ahead (Limiter::LATENCY, 39 frames, 0.9 ms)
//   + what the device holds ahead of the speaker: through a sound server (PulseAudio, or
//     PipeWire's PulseAudio service) SOUND_SERVER_BUFFER_MS, 11 ms; straight to a sound card,
//     the period SDL plays ahead of the one being rendered, 128 frames, 2.9 ms
//   = 24.8 ms (16.7 ms on a sound card). The .cpp holds the sum to 25 ms.
class SdlAudioDevice : public IAudioDevice {
public:
    // Short callbacks leave more of the 25 ms to the server's buffer, which is what keeps
    // the sound going on a busy machine (bench/audio_underruns.sh, every core busy, three
    // minutes each): with 256 frames and the 8 ms the sum then leaves, the server ran dry
    // 11, 15 and 20 times a minute; with 128 frames and 11 ms, 1, 0 and 0 times.
    static constexpr int CALLBACK_FRAMES = 128;
    // What a sound server is asked to hold. SDL asks for one callback and writes only once a
    // whole callback fits: the server would keep about a quarter of a callback ahead of the
    // speaker, and a busy machine that wakes the audio thread a little late lets it run dry.
    static constexpr int SOUND_SERVER_BUFFER_MS = 11;

    // What the callbacks since Start saw, for a benchmark or a report.
    struct Counts {
        std::uint64_t callbacks = 0;
        // Renders that took longer than the buffer they filled lasts: the device must have
        // waited, or soon will.
        std::uint64_t lateRenders = 0;
        // Times the device ran dry, and for how long in all, as host::PlayoutClock tells
        // them from when the buffers were ready (upper bounds).
        std::uint64_t starved = 0;
        double dryMs = 0;
        double longestRenderMs = 0;
    };

    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Start(AudioRenderFunction render, void* context) override;
    void Stop() override;
    AudioFormat Format() const override { return AudioFormat{2, SampleType::Float32}; }
    // Why the last Start failed, in SDL's words; empty after a start that worked.
    const char* Problem() const { return m_problem; }
    // The frames a callback fills, as SDL granted them (0 before a start).
    int CallbackFrames() const { return m_callbackFrames; }
    // Any thread.
    Counts Stats() const;

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t m_device = 0;
    bool m_subsystem = false;
    AudioRenderFunction m_render = nullptr;
    void* m_context = nullptr;
    int m_callbackFrames = 0;
    char m_problem[256] = {};

    // Audio thread: the clock the played frames are held against.
    PlayoutClock m_clock;
    // Written on the audio thread, read by Stats.
    std::atomic<std::uint64_t> m_callbacks{0};
    std::atomic<std::uint64_t> m_lateRenders{0};
    std::atomic<std::uint64_t> m_starved{0};
    std::atomic<std::uint64_t> m_dryNs{0};
    std::atomic<std::uint64_t> m_longestRenderNs{0};
};

} // namespace host
