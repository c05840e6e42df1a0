/*
 * Hands out voices from a fixed pool and adds the ones in use into the mix. One lock covers
 * creation, release, reset and mixing, so a voice's samples cannot be freed while Mix reads them;
 * the gain is atomic and stays outside it. A voice goes from free to in use to released, and only
 * Reset makes a released one free again.
 */
#include "host/audio/VoiceMixer.h"

#include "host/audio/AudioDevice.h"

#include <new>

namespace host {

IVoice* VoiceMixer::CreateVoice(const WaveFormat& format, std::uint32_t bytes) {
    if (format.formatTag != WAVE_FORMAT_PCM || format.channels != 1 || format.bitsPerSample != 8 ||
        format.samplesPerSec != static_cast<std::uint32_t>(AUDIO_SAMPLE_RATE) || bytes == 0 ||
        bytes > MIXER_MAX_VOICE_BYTES) {
        return nullptr;
    }
    // Allocated and filled before the lock is taken, so the audio thread does not wait in Mix for
    // this work.
    std::unique_ptr<std::uint8_t[]> samples(new (std::nothrow) std::uint8_t[bytes]);
    if (!samples) {
        return nullptr;
    }
    // Silence until the voice is filled.
    for (std::uint32_t i = 0; i < bytes; ++i) {
        samples[i] = 128;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    for (StaticVoice& v : m_voices) {
        // A released voice is never handed out again: a slot may still point at it.
        if (!v.m_inUse && !v.m_released) {
            v.m_samples = std::move(samples);
            v.m_length = bytes;
            v.m_position = 0;
            v.m_locked = false;
            v.m_released = false;
            v.m_state.store(StaticVoice::Stopped, std::memory_order_relaxed);
            v.m_inUse = true;
            return &v;
        }
    }
    return nullptr;
}

void VoiceMixer::ReleaseAll() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (StaticVoice& v : m_voices) {
        if (v.m_inUse) {
            // Relaxed order is enough here, because Mix reads the voice under the same lock.
            v.m_state.store(StaticVoice::Stopped, std::memory_order_relaxed);
            v.m_samples.reset();
            v.m_length = 0;
            v.m_released = true;
            v.m_inUse = false;
        }
    }
}

void VoiceMixer::Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    // Goes over all voices, not just those in use: released ones have m_inUse false already and
    // must become free too.
    for (StaticVoice& v : m_voices) {
        v.m_state.store(StaticVoice::Stopped, std::memory_order_relaxed);
        v.m_samples.reset();
        v.m_length = 0;
        v.m_locked = false;
        v.m_released = false;
        v.m_inUse = false;
    }
}

int VoiceMixer::VoiceCount() {
    std::lock_guard<std::mutex> guard(m_lock);
    int n = 0;
    for (const StaticVoice& v : m_voices) {
        n += v.m_inUse ? 1 : 0;
    }
    return n;
}

void VoiceMixer::SetGain(float gain) {
    m_gain.store(gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain), std::memory_order_relaxed);
}

void VoiceMixer::Mix(float* stereo, int frames) {
    // Read once, so the whole buffer has one gain for all voices: a setting of 0.5 gives 0.7 * 0.5
    // = 0.35.
    const float gain = MIXER_VOICE_GAIN * m_gain.load(std::memory_order_relaxed);
    std::lock_guard<std::mutex> guard(m_lock);
    for (StaticVoice& v : m_voices) {
        if (v.m_inUse) {
            v.MixInto(stereo, frames, gain);
        }
    }
}

} // namespace host
