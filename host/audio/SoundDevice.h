#pragma once

#include "host/audio/IVoice.h"
#include "host/audio/WaveFormat.h"

#include <cstdint>

namespace host {

class VoiceMixer;

// The one sound device that all effect slots share, for as long as the audio system is
// installed: created by the first slot that loads, released once, by the first slot that is
// destroyed. Releasing it frees every voice it made.
class SoundDevice {
public:
    explicit SoundDevice(VoiceMixer* mixer) : m_mixer(mixer) {}

    bool Created() const { return m_created; }
    bool Released() const { return m_released; }
    // Marks the device created; false once it was released.
    bool Create();
    // A voice holding `bytes` bytes in `format`; null when the device is not created, was
    // released, or the mixer refuses the format or size.
    IVoice* CreateVoice(const WaveFormat& format, std::uint32_t bytes);
    // Frees every voice, once.
    void Release();

private:
    VoiceMixer* m_mixer;
    bool m_created = false;
    bool m_released = false;
};

} // namespace host
