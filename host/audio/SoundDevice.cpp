/*
 * Gates the mixer behind two one-way flags, so voices come only between Create and Release.
 */
#include "host/audio/SoundDevice.h"

#include "host/audio/VoiceMixer.h"

namespace host {

bool SoundDevice::Create() {
    if (m_released) {
        return false;
    }
    m_created = true;
    return true;
}

IVoice* SoundDevice::CreateVoice(const WaveFormat& format, std::uint32_t bytes) {
    if (!m_created || m_released) {
        return nullptr;
    }
    return m_mixer->CreateVoice(format, bytes);
}

void SoundDevice::Release() {
    // A release before Create changes nothing, so the device can still be created later.
    if (!m_created || m_released) {
        return;
    }
    m_released = true;
    m_mixer->ReleaseAll();
}

} // namespace host
