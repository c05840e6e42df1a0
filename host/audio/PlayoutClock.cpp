/*
 * Compares each buffer's finish time with the time the frames before it would have run out,
 * keeping the largest lag seen.
 */
#include "host/audio/PlayoutClock.h"

#include "host/midi/ISynth.h"

namespace host {

void PlayoutClock::Reset() {
    *this = PlayoutClock();
}

void PlayoutClock::BufferDone(std::uint64_t endNs, int frames) {
    if (m_frames == 0) {
        m_startNs = endNs;
    } else {
        // After 441 frames the next buffer is due 10 ms past m_startNs; one ready at 13 ms lags 3
        // ms.
        const std::uint64_t due =
            m_startNs + m_frames * 1000000000ull / static_cast<std::uint64_t>(AUDIO_SAMPLE_RATE);
        const std::uint64_t lag = endNs > due ? endNs - due : 0;
        if (lag > m_maxLagNs) {
            m_maxLagNs = lag;
            if (!m_dry) {
                ++m_drySpells;
            }
            m_dry = true;
        } else {
            m_dry = false;
        }
    }
    m_frames += static_cast<std::uint64_t>(frames > 0 ? frames : 0);
}

} // namespace host
