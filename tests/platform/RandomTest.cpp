#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The C runtime's formula, written out in 64-bit arithmetic with the modulus taken by hand.
int Reference(std::uint64_t& state) {
    state = (state * 214013ull + 2531011ull) % 4294967296ull;
    return static_cast<int>((state / 65536ull) % 32768ull);
}

TEST(Random, StartsFromStateOneAndFollowsTheRuntimeFormula) {
    SetGameRandState(1);
    EXPECT_EQ(GameRand(), 41);
    EXPECT_EQ(GameRand(), 18467);
    EXPECT_EQ(GameRand(), 6334);
    std::uint64_t state = 1;
    SetGameRandState(1);
    for (int i = 0; i < 10000; ++i) {
        const int expected = Reference(state);
        ASSERT_EQ(GameRand(), expected) << "draw " << i;
    }
    EXPECT_EQ(GetGameRandState(), static_cast<std::uint32_t>(state));
}

TEST(Random, AFreshProgramStartsAtStateOne) {
    // The threadsafe style runs the check in a new process, before anything has drawn.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(GetGameRandState() == 1 && GameRand() == 41 ? 0 : 1),
                testing::ExitedWithCode(0), "");
}

TEST(Random, TheStateCanBeSavedAndRestored) {
    SetGameRandState(12345);
    GameRand();
    const std::uint32_t saved = GetGameRandState();
    const int a = GameRand();
    const int b = GameRand();
    SetGameRandState(saved);
    EXPECT_EQ(GameRand(), a);
    EXPECT_EQ(GameRand(), b);
    SetGameRandState(1);
}

} // namespace
