#pragma once

#include <cstdint>

// The game's one random generator: the C runtime's formula, never seeded, so every run
// draws the same sequence. Its whole state is one 32-bit number.
int GameRand(); // 0..32767
std::uint32_t GetGameRandState();
void SetGameRandState(std::uint32_t state); // for tests and saved matches; start state is 1
