#include "host/audio/StaticVoice.h"

namespace host {

bool StaticVoice::Lock(std::uint32_t offset, std::uint32_t bytes, std::uint8_t** data,
                       std::uint32_t* lockedBytes) {
    if (m_released || !m_samples || m_locked || !data || !lockedBytes || offset > m_length ||
        bytes > m_length - offset) {
        return false;
    }
    // Filling a voice that sounds would be heard half-written; the game fills each voice once,
    // before it ever plays.
    if (m_state.load(std::memory_order_acquire) != Stopped) {
        return false;
    }
    m_locked = true;
    *data = m_samples.get() + offset;
    *lockedBytes = bytes;
    return true;
}

bool StaticVoice::Unlock(std::uint32_t written) {
    if (m_released || !m_locked || written > m_length) {
        return false;
    }
    m_locked = false;
    return true;
}

bool StaticVoice::GetStatus(std::uint32_t* status) {
    if (m_released || !status) {
        return false;
    }
    *status = m_state.load(std::memory_order_acquire) != Stopped ? VOICE_STATUS_PLAYING : 0;
    return true;
}

bool StaticVoice::Play() {
    if (m_released || m_locked) {
        return false;
    }
    int expected = Stopped;
    // Release order: the samples written through Lock are visible to the mixer that sees
    // Starting.
    m_state.compare_exchange_strong(expected, Starting, std::memory_order_acq_rel);
    return true;
}

bool StaticVoice::Stop() {
    if (m_released) {
        return false;
    }
    m_state.store(Stopped, std::memory_order_release);
    return true;
}

void StaticVoice::MixInto(float* stereo, int frames, float gain) {
    int state = m_state.load(std::memory_order_acquire);
    if (state == Stopped) {
        return;
    }
    if (state == Starting) {
        m_position = 0;
        if (!m_state.compare_exchange_strong(state, Sounding, std::memory_order_acq_rel)) {
            return; // stopped meanwhile
        }
    }
    std::uint32_t left = m_length - m_position;
    std::uint32_t n =
        static_cast<std::uint32_t>(frames) < left ? static_cast<std::uint32_t>(frames) : left;
    const std::uint8_t* src = m_samples.get() + m_position;
    for (std::uint32_t i = 0; i < n; ++i) {
        // 8-bit PCM is unsigned with its midpoint at 128.
        float v = (static_cast<int>(src[i]) - 128) * (gain / 128.0f);
        stereo[2 * i] += v;
        stereo[2 * i + 1] += v;
    }
    m_position += n;
    if (m_position >= m_length) {
        // A Play since this mix began (Starting) stays for the next mix.
        int sounding = Sounding;
        m_state.compare_exchange_strong(sounding, Stopped, std::memory_order_acq_rel);
    }
}

} // namespace host
