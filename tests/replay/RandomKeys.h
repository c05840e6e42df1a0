#pragma once

#include "match/FrameInput.h"

#include <cstdint>

namespace replay_test {

// Input as players give it: each player's keys held or let go for runs of frames, drawn from
// a generator of its own, so a test's match is the same on every run. A run lasts minRun to
// minRun + spread - 1 frames and holds the keys drawn under mask; with activateOneIn n, one
// run in about n adds the activation key besides (0: only as mask draws it).
class RandomKeys {
public:
    RandomKeys(std::uint32_t seed, int minRun, int spread, std::uint8_t mask, int activateOneIn)
        : m_state(seed), m_minRun(minRun), m_spread(spread), m_mask(mask),
          m_activateOneIn(activateOneIn) {}

    FrameInput Next() {
        for (int p = 0; p < 2; ++p) {
            if (m_left[p]-- <= 0) {
                m_left[p] = m_minRun + static_cast<int>(Draw() % m_spread);
                std::uint8_t keys = static_cast<std::uint8_t>(Draw() & m_mask);
                if (m_activateOneIn > 0 && Draw() % m_activateOneIn == 0) {
                    keys |= INPUT_KEY_ACTIVATE;
                }
                m_input.players[p].keys = keys;
            }
        }
        return m_input;
    }

private:
    std::uint32_t Draw() {
        m_state = m_state * 1103515245u + 12345u;
        return m_state >> 8;
    }
    std::uint32_t m_state;
    int m_minRun;
    std::uint32_t m_spread;
    std::uint8_t m_mask;
    std::uint32_t m_activateOneIn;
    int m_left[2] = {0, 0};
    FrameInput m_input;
};

} // namespace replay_test
