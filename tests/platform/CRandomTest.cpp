#include "platform/CRandom.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The C runtime's formula, written out in 64-bit arithmetic with the modulus taken by hand.
int Reference(std::uint64_t& state) {
    state = (state * 214013ull + 2531011ull) % 4294967296ull;
    return static_cast<int>((state / 65536ull) % 32768ull);
}

TEST(Random, StartsFromStateOneAndFollowsTheRuntimeFormula) {
    CRandom rand;
    EXPECT_EQ(rand.State(), 1u);
    EXPECT_EQ(rand.Next(), 41);
    EXPECT_EQ(rand.Next(), 18467);
    EXPECT_EQ(rand.Next(), 6334);
    std::uint64_t state = 1;
    rand.SetState(1);
    for (int i = 0; i < 10000; ++i) {
        const int expected = Reference(state);
        ASSERT_EQ(rand.Next(), expected) << "draw " << i;
    }
    EXPECT_EQ(rand.State(), static_cast<std::uint32_t>(state));
}

TEST(Random, TheStateCanBeSavedAndRestored) {
    CRandom rand;
    rand.SetState(12345);
    rand.Next();
    const std::uint32_t saved = rand.State();
    const int a = rand.Next();
    const int b = rand.Next();
    rand.SetState(saved);
    EXPECT_EQ(rand.Next(), a);
    EXPECT_EQ(rand.Next(), b);
}

TEST(Random, TwoGeneratorsDrawApart) {
    // The title's draws leave the match's generator where it was, and the other way round.
    CRandom title;
    CRandom match;
    title.Next();
    title.Next();
    EXPECT_EQ(match.State(), CRandom::START);
    EXPECT_EQ(match.Next(), 41);
}

} // namespace
