#pragma once

#include <cstdint>

// A game generator: the C runtime's formula, never seeded, so every run draws the same
// sequence. Its whole state is one 32-bit number. The match owns one (CBattle::Random), saved
// with its state; the title owns its own.
class CRandom {
public:
    static constexpr std::uint32_t START = 1;

    int Next(); // 0..32767
    std::uint32_t State() const { return m_state; }
    void SetState(std::uint32_t state) { m_state = state; }

private:
    std::uint32_t m_state = START;
};
