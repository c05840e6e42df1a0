#include "platform/CSoundEffect.h"

#include "host/audio/AudioSystem.h"
#include "host/audio/IVoice.h"
#include "host/audio/SoundDevice.h"
#include "platform/CWaveResource.h"
#include "platform/FrameSounds.h"

CSoundEffect::CSoundEffect() = default;

CSoundEffect::~CSoundEffect() {
    // The first slot destroyed releases the shared device, once for all slots.
    host::SoundDevice* device = host::AudioSystem::Sound();
    if (device && device->Created() && !device->Released()) {
        device->Release();
    }
}

void CSoundEffect::SetEnabled(bool enabled) {
    m_enabled = enabled;
}

bool CSoundEffect::Load(int waveId) {
    if (!InitDirectSound()) {
        return false;
    }
    CWaveResource wave(waveId);
    return CreateBuffers(wave);
}

bool CSoundEffect::InitDirectSound() {
    host::SoundDevice* device = host::AudioSystem::Sound();
    if (device && device->Created()) {
        return true;
    }
    // No audio system stands for a device that cannot be created.
    if (!device || !device->Create()) {
        m_enabled = false;
        return false;
    }
    return true;
}

bool CSoundEffect::CreateBuffers(CWaveResource& wave) {
    const std::uint32_t size = wave.DataSize();
    // A wave without a usable format leaves the record empty, which no voice accepts.
    host::WaveFormat format;
    wave.ReadFormat(&format);
    host::SoundDevice* device = host::AudioSystem::Sound();
    for (host::IVoice*& voice : m_buffers) {
        voice = device ? device->CreateVoice(format, size) : nullptr;
        if (!voice) {
            m_enabled = false;
            return false;
        }
        std::uint8_t* memory = nullptr;
        std::uint32_t locked = 0;
        if (!voice->Lock(0, size, &memory, &locked)) {
            m_enabled = false;
            return false;
        }
        const std::uint32_t copied = wave.ReadData(memory, locked);
        if (!voice->Unlock(copied)) {
            m_enabled = false;
            return false;
        }
    }
    return true;
}

bool CSoundEffect::Play() {
    if (!m_enabled) {
        return true;
    }
    // A frame heard once before stays silent when it runs again; it takes back one of the
    // sounds this slot started since the restore, which then plays on.
    if (!FrameSounds::Audible()) {
        if (FrameSounds::RunAgain()) {
            for (bool& untaken : m_untaken) {
                if (untaken) {
                    untaken = false;
                    break;
                }
            }
        }
        return true;
    }
    for (int i = 0; i < SOUND_VOICES; ++i) {
        host::IVoice* voice = m_buffers[i];
        if (!voice) {
            continue;
        }
        std::uint32_t status = 0;
        if (!voice->GetStatus(&status)) {
            return false;
        }
        if (!(status & host::VOICE_STATUS_PLAYING)) {
            m_startFrame[i] = FrameSounds::Frame();
            m_untaken[i] = false;
            return voice->Play();
        }
    }
    // Every voice is sounding (or none was made): the request is dropped.
    return true;
}

void CSoundEffect::ExpectTakenBack(std::int64_t frame) {
    for (int i = 0; i < SOUND_VOICES; ++i) {
        std::uint32_t status = 0;
        m_untaken[i] = m_buffers[i] && m_startFrame[i] > frame &&
                       m_buffers[i]->GetStatus(&status) && (status & host::VOICE_STATUS_PLAYING);
    }
}

void CSoundEffect::CutOffUntaken() {
    for (int i = 0; i < SOUND_VOICES; ++i) {
        if (m_untaken[i] && m_buffers[i]) {
            m_buffers[i]->Stop();
        }
        m_untaken[i] = false;
    }
}
