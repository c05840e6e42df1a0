#pragma once

#include <cstdint>

// The CPU player's own generator (xorshift32). Its hesitations, overshoots and choices come from
// here, so a CPU player never takes a number from the game's generator and a match with one
// draws exactly the numbers the match itself draws.
class CCpuRandom {
public:
    void Seed(std::uint32_t seed);
    std::uint32_t Next();
    // 0 to n - 1; 0 when n is 0 or less.
    int Below(int n);
    // True with the given chance in percent.
    bool Chance(int percent);

    std::uint32_t m_state = 0x9E3779B9u;
};
