#pragma once

#include <cstdint>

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
    // After a restore to the state after frame `frame`: the sounds this slot started in later
    // frames are to be taken back by the frames run again (see platform/FrameSounds.h).
    void ExpectTakenBack(std::int64_t frame);
    // Stops the sounds of ExpectTakenBack that no frame run again took back.
    void CutOffUntaken();

    bool InitDirectSound();
    bool CreateBuffers(CWaveResource& wave);

    host::IVoice* m_buffers[SOUND_VOICES] = {nullptr, nullptr, nullptr};
    bool m_enabled = true;
    std::int64_t m_startFrame[SOUND_VOICES] = {0, 0, 0}; // the frame each voice was started in
    bool m_untaken[SOUND_VOICES] = {false, false, false};
};
