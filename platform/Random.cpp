#include "platform/Random.h"

namespace {
// The whole generator; one thread draws from it.
std::uint32_t g_state = 1;
} // namespace

int GameRand() {
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

std::uint32_t GetGameRandState() {
    return g_state;
}

void SetGameRandState(std::uint32_t state) {
    g_state = state;
}
