#include "host/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace host {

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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::snprintf(m_problem, sizeof m_problem, "SDL's audio does not start: %s",
                      SDL_GetError());
        return false;
    }
    m_subsystem = true;
    m_render = render;
    m_context = context;

    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = AUDIO_SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // Two render pieces a callback: the synth's tables and delay lines are brought back into
    // the cache half as often (the pieces, and so the sound, are as before).
    want.samples = 2 * AUDIO_MAX_FRAMES;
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
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
    SdlAudioDevice* device = static_cast<SdlAudioDevice*>(self);
    float* out = reinterpret_cast<float*>(stream);
    int frames = bytes / static_cast<int>(2 * sizeof(float));
    // SDL may ask for more than one buffer's worth; render in pieces the mix allows.
    while (frames > 0) {
        int n = frames < AUDIO_MAX_FRAMES ? frames : AUDIO_MAX_FRAMES;
        device->m_render(device->m_context, out, n);
        out += 2 * n;
        frames -= n;
    }
}

} // namespace host
