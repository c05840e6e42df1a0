#include "host/sdl/SdlAudioDevice.h"

#include "host/audio/Limiter.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

std::uint64_t NowNs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

std::uint64_t FramesToNs(std::uint64_t frames) {
    return frames * 1000000000ull / static_cast<std::uint64_t>(AUDIO_SAMPLE_RATE);
}

// The sum in the header, in microseconds, each part rounded up.
constexpr std::uint64_t RATE = static_cast<std::uint64_t>(AUDIO_SAMPLE_RATE);
constexpr std::uint64_t FramesToUsUp(int frames) {
    return (static_cast<std::uint64_t>(frames) * 1000000ull + RATE - 1) / RATE;
}
constexpr std::uint64_t WORST_LATENCY_US =
    10000 + FramesToUsUp(SdlAudioDevice::CALLBACK_FRAMES) + FramesToUsUp(Limiter::LATENCY) +
    static_cast<std::uint64_t>(SdlAudioDevice::SOUND_SERVER_BUFFER_MS) * 1000;
static_assert(WORST_LATENCY_US <= 25000, "a sound reaches the speaker more than 25 ms late");

} // namespace

SdlAudioDevice::~SdlAudioDevice() {
    Stop();
}

bool SdlAudioDevice::Start(AudioRenderFunction render, void* context) {
    Stop();
    m_problem[0] = '\0';
    if (!render) {
        std::snprintf(m_problem, sizeof m_problem, "nothing to render");
        return false;
    }
    // Without this hint SDL takes SIGINT and SIGTERM, and the program would ignore them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // libpulse takes the length of buffer it asks the server for from this variable when a
    // stream opens (SDL has no setting of its own for it); a length the player set is kept.
    // Set before SDL starts its audio threads.
    char serverBuffer[16];
    std::snprintf(serverBuffer, sizeof serverBuffer, "%d", SOUND_SERVER_BUFFER_MS);
    setenv("PULSE_LATENCY_MSEC", serverBuffer, 0);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::snprintf(m_problem, sizeof m_problem, "SDL's audio does not start: %s",
                      SDL_GetError());
        return false;
    }
    m_subsystem = true;
    m_render = render;
    m_context = context;
    m_clock.Reset();
    m_callbacks.store(0, std::memory_order_relaxed);
    m_lateRenders.store(0, std::memory_order_relaxed);
    m_starved.store(0, std::memory_order_relaxed);
    m_dryNs.store(0, std::memory_order_relaxed);
    m_longestRenderNs.store(0, std::memory_order_relaxed);

    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = AUDIO_SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // Short buffers keep the sound close to the picture (the sum is in the header); a render
    // of 128 frames takes a small share of their 2.9 ms (bench/audio_callback).
    want.samples = CALLBACK_FRAMES;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    // No changes allowed: SDL converts our format to the hardware's itself.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        const char* driver = SDL_GetCurrentAudioDriver();
        std::snprintf(m_problem, sizeof m_problem, "SDL's %s driver opens no device: %s",
                      driver ? driver : "audio", SDL_GetError());
        Stop();
        return false;
    }
    m_callbackFrames = have.samples;
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioDevice::Stop() {
    if (m_device != 0) {
        // Closing waits for a running callback to return.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
    }
    m_render = nullptr;
    m_context = nullptr;
    m_callbackFrames = 0;
}

SdlAudioDevice::Counts SdlAudioDevice::Stats() const {
    Counts counts;
    counts.callbacks = m_callbacks.load(std::memory_order_relaxed);
    counts.lateRenders = m_lateRenders.load(std::memory_order_relaxed);
    counts.starved = m_starved.load(std::memory_order_relaxed);
    counts.dryMs = static_cast<double>(m_dryNs.load(std::memory_order_relaxed)) / 1e6;
    counts.longestRenderMs =
        static_cast<double>(m_longestRenderNs.load(std::memory_order_relaxed)) / 1e6;
    return counts;
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
    SdlAudioDevice* device = static_cast<SdlAudioDevice*>(self);
    const std::uint64_t start = NowNs();
    float* out = reinterpret_cast<float*>(stream);
    const int total = bytes / static_cast<int>(2 * sizeof(float));
    // SDL may ask for more than one buffer's worth; render in pieces the mix allows.
    for (int frames = total; frames > 0;) {
        int n = frames < AUDIO_MAX_FRAMES ? frames : AUDIO_MAX_FRAMES;
        device->m_render(device->m_context, out, n);
        out += 2 * n;
        frames -= n;
    }
    const std::uint64_t end = NowNs();

    device->m_clock.BufferDone(end, total);
    device->m_starved.store(device->m_clock.DrySpells(), std::memory_order_relaxed);
    device->m_dryNs.store(device->m_clock.DryNs(), std::memory_order_relaxed);

    const std::uint64_t took = end - start;
    device->m_callbacks.fetch_add(1, std::memory_order_relaxed);
    if (took > FramesToNs(static_cast<std::uint64_t>(total))) {
        device->m_lateRenders.fetch_add(1, std::memory_order_relaxed);
    }
    if (took > device->m_longestRenderNs.load(std::memory_order_relaxed)) {
        device->m_longestRenderNs.store(took, std::memory_order_relaxed);
    }
}

} // namespace host
