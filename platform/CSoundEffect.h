#pragma once

constexpr int SOUND_SLOT_COUNT = 10;
constexpr int SOUND_VOICES = 3;

namespace host {
class IVoice;
}

class CWaveResource;

// One sound-effect slot: three voices holding the same sound, so an effect can sound three
// times at once; a fourth request while all three sound is dropped. All slots share one
// sound device: the first slot that loads creates it, the first slot destroyed releases it
// (and with it every slot's voices).
class CSoundEffect {
public:
    CSoundEffect();
    virtual ~CSoundEffect();
    CSoundEffect(const CSoundEffect&) = delete;
    CSoundEffect& operator=(const CSoundEffect&) = delete;

    void SetEnabled(bool enabled);
    // Loads WAVE resource `waveId` into the three voices; true when all three were made.
    // On failure the slot is disabled.
    bool Load(int waveId);
    // Plays the sound on a free voice; a request while all voices sound is dropped. Callers
    // ignore the result.
    bool Play();

    bool InitDirectSound();
    bool CreateBuffers(CWaveResource& wave);

    host::IVoice* m_buffers[SOUND_VOICES] = {nullptr, nullptr, nullptr};
    bool m_enabled = true;
};
