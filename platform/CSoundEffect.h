#pragma once

constexpr int SOUND_SLOT_COUNT = 10;
constexpr int SOUND_VOICES = 3;

namespace host {
class IVoice;
}

// One sound-effect slot: three voices holding the same sound, so an effect can sound three
// times at once; a fourth request while all three sound is dropped.
class CSoundEffect {
public:
    CSoundEffect();
    virtual ~CSoundEffect();

    void SetEnabled(bool enabled);
    bool Load(int waveId);
    bool Play();

    bool InitDirectSound();
    bool CreateBuffers(class CWaveResource& wave);

    host::IVoice* m_buffers[SOUND_VOICES] = {nullptr, nullptr, nullptr};
    bool m_enabled = true;
};
