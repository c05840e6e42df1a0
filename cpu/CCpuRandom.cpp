#include "cpu/CCpuRandom.h"

void CCpuRandom::Seed(std::uint32_t seed) {
    // Zero would stay zero for ever; any other start runs through every other value.
    m_state = seed != 0 ? seed : 0x9E3779B9u;
    // A few rounds spread seeds that differ in one bit.
    for (int i = 0; i < 4; ++i) {
        Next();
    }
}

std::uint32_t CCpuRandom::Next() {
    std::uint32_t x = m_state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_state = x;
    return x;
}

int CCpuRandom::Below(int n) {
    if (n <= 0) {
        return 0;
    }
    return static_cast<int>(Next() % static_cast<std::uint32_t>(n));
}

bool CCpuRandom::Chance(int percent) {
    return Below(100) < percent;
}
