#pragma once

#include "host/audio/StaticVoice.h"
#include "host/audio/WaveFormat.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace host {

// Voices the mixer can hold at once: the game's nine slots of three need 27.
constexpr int MIXER_MAX_VOICES = 48;
// Level of one voice in the mix: a full-scale effect sits 3 dB below full scale, so an effect
// and the music together rarely reach the limiter.
constexpr float MIXER_VOICE_GAIN = 0.7f;
// The largest sound a voice takes (about 6 minutes of 8-bit audio).
constexpr std::uint32_t MIXER_MAX_VOICE_BYTES = 16u * 1024u * 1024u;

// The static voices of the sound effects. Voices are made at load time (the only time the
// mixer allocates) and all released together.
class VoiceMixer {
public:
    VoiceMixer() = default;
    VoiceMixer(const VoiceMixer&) = delete;
    VoiceMixer& operator=(const VoiceMixer&) = delete;

    // A silent voice for `bytes` bytes of sound in `format`; null when the format is not
    // 8-bit mono PCM at 44100 Hz, the size is 0 or too large, or the pool is full.
    IVoice* CreateVoice(const WaveFormat& format, std::uint32_t bytes);
    // Frees every voice; the voices then refuse all calls.
    void ReleaseAll();
    // Empties the pool for a new audio system; no voice handed out before may be used again.
    void Reset();
    // Voices currently taken from the pool.
    int VoiceCount();

    // The effects' volume as a gain from 0 to 1 over MIXER_VOICE_GAIN (1 at first); any
    // thread, taken up at the next mix. Kept across Reset: it is the player's setting.
    void SetGain(float gain);
    float Gain() const { return m_gain.load(std::memory_order_relaxed); }

    // Audio thread: adds every sounding voice into `stereo`.
    void Mix(float* stereo, int frames);

private:
    std::mutex m_lock; // guards the pool against the mix while voices come and go
    StaticVoice m_voices[MIXER_MAX_VOICES];
    std::atomic<float> m_gain{1.0f};
};

} // namespace host
