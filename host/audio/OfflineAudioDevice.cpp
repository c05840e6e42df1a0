/*
 * Renders on the caller's thread by calling the function given to Start, in pieces of at most
 * AUDIO_MAX_FRAMES. Pull gets each piece as float stereo from PullStereo and then converts it, so
 * frames are counted in one place whichever way they are asked for.
 */
#include "host/audio/OfflineAudioDevice.h"

#include <cstring>

namespace host {

bool OfflineAudioDevice::Start(AudioRenderFunction render, void* context) {
    m_render = render;
    m_context = context;
    m_frames = 0;
    return render != nullptr;
}

void OfflineAudioDevice::Stop() {
    m_render = nullptr;
    m_context = nullptr;
}

void OfflineAudioDevice::PullStereo(int frames, float* stereo) {
    while (frames > 0) {
        int n = frames < AUDIO_MAX_FRAMES ? frames : AUDIO_MAX_FRAMES;
        if (m_render) {
            m_render(m_context, stereo, n);
        } else {
            // After Stop, or a Start with a null function, the caller still gets a full buffer.
            std::memset(stereo, 0, sizeof(float) * 2 * static_cast<std::size_t>(n));
        }
        m_frames += static_cast<std::uint64_t>(n);
        stereo += 2 * n;
        frames -= n;
    }
}

void OfflineAudioDevice::Pull(int frames, void* out) {
    float piece[2 * AUDIO_MAX_FRAMES];
    const std::size_t sampleBytes = m_format.type == SampleType::Int16 ? 2 : 4;
    std::uint8_t* dst = static_cast<std::uint8_t*>(out);
    while (frames > 0) {
        int n = frames < AUDIO_MAX_FRAMES ? frames : AUDIO_MAX_FRAMES;
        PullStereo(n, piece);
        ConvertFrames(piece, n, m_format, dst);
        // A frame of 16-bit stereo moves this on by 2 * 2 = 4 bytes.
        dst +=
            sampleBytes * static_cast<std::size_t>(m_format.channels) * static_cast<std::size_t>(n);
        frames -= n;
    }
}

} // namespace host
