#pragma once

#include "host/audio/IVoice.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace host {

// A voice of the mixer: 8-bit unsigned mono PCM at 44100 Hz. Its memory is taken when it is
// created (at load time) and given back when the mixer releases it.
class StaticVoice : public IVoice {
public:
    StaticVoice() = default;
    StaticVoice(const StaticVoice&) = delete;
    StaticVoice& operator=(const StaticVoice&) = delete;

    bool Lock(std::uint32_t offset, std::uint32_t bytes, std::uint8_t** data,
              std::uint32_t* lockedBytes) override;
    bool Unlock(std::uint32_t written) override;
    bool GetStatus(std::uint32_t* status) override;
    bool Play() override;
    bool Stop() override;

private:
    friend class VoiceMixer;

    enum State : int { Stopped, Starting, Sounding };

    // Mixer side (audio thread, mixer lock held): adds this voice into `stereo` at `gain`.
    void MixInto(float* stereo, int frames, float gain);

    std::unique_ptr<std::uint8_t[]> m_samples;
    std::uint32_t m_length = 0;
    bool m_inUse = false;    // taken from the pool; changes under the mixer lock only
    bool m_released = false; // the window thread's view: the device let it go
    bool m_locked = false;
    // Window thread: Stopped -> Starting (Play), any -> Stopped (Stop). Audio thread:
    // Starting -> Sounding -> Stopped, each only from the state it saw, so a Stop or a new
    // Play in between is never overwritten.
    std::atomic<int> m_state{Stopped};
    std::uint32_t m_position = 0; // audio thread only
};

} // namespace host
