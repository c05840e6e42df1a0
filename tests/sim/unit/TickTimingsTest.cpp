/*
 * Feeds known tick times to TickTimings and checks the figures it reports. The count and the mean
 * cover every tick added, while the median and the 99th percentile come from a sample bounded by
 * the capacity. The cases run from a sample that holds everything, through one that is thinned, to
 * no ticks at all.
 */
#include "tools/sim/TickTimings.h"

#include <gtest/gtest.h>

namespace {

TEST(TickTimingsTest, BelowCapacityEveryTickIsInTheSample) {
    TickTimings timings(8, 5);
    for (double micros : {5.0, 1.0, 4.0, 2.0, 3.0}) {
        timings.Add(micros);
    }
    EXPECT_EQ(timings.Ticks(), 5u);
    EXPECT_EQ(timings.SampleSize(), 5u);
    EXPECT_DOUBLE_EQ(timings.Mean(), 3.0);
    EXPECT_DOUBLE_EQ(timings.Median(), 3.0);
    EXPECT_DOUBLE_EQ(timings.Percentile99(), 5.0);
}

TEST(TickTimingsTest, EvenCountTakesTheMiddlePairsMean) {
    TickTimings timings(8, 4);
    for (double micros : {1.0, 2.0, 3.0, 10.0}) {
        timings.Add(micros);
    }
    // The middle pair is 2 and 3, so the outlier 10 has no pull.
    EXPECT_DOUBLE_EQ(timings.Median(), 2.5);
}

TEST(TickTimingsTest, AFullSampleKeepsEvenlySpacedTicks) {
    // Capacity 4, ticks 0..9 timed at their own index: the sample halves at tick 4 (keeping
    // 0, 2) and at tick 8 (keeping 0, 4), leaving ticks 0, 4 and 8.
    TickTimings timings(4, 10);
    for (int tick = 0; tick < 10; ++tick) {
        timings.Add(tick);
    }
    EXPECT_EQ(timings.Ticks(), 10u);
    EXPECT_EQ(timings.SampleSize(), 3u);
    EXPECT_DOUBLE_EQ(timings.Mean(), 4.5); // over every tick, not the sample
    EXPECT_DOUBLE_EQ(timings.Median(), 4.0);
    EXPECT_DOUBLE_EQ(timings.Percentile99(), 8.0);
}

TEST(TickTimingsTest, ALongRunStaysWithinTheCapacity) {
    constexpr std::size_t CAPACITY = 1000;
    constexpr int TICKS = 3'000'000;
    TickTimings timings(CAPACITY, TICKS);
    for (int tick = 0; tick < TICKS; ++tick) {
        timings.Add(tick % 100); // 0..99 over and over
    }
    EXPECT_EQ(timings.Ticks(), static_cast<std::uint64_t>(TICKS));
    EXPECT_LE(timings.SampleSize(), CAPACITY);
    // Halving a full sample leaves half the capacity, so a long run never drops below that.
    EXPECT_GE(timings.SampleSize(), CAPACITY / 2);
    EXPECT_DOUBLE_EQ(timings.Mean(), 49.5);
    // Halving as in the test above ends with every 4096th tick, about 733 of them. Their values
    // are multiples of 4 from 0 to 96, hence a median near 48 and the loose bounds.
    EXPECT_NEAR(timings.Median(), 49.5, 5.0);
    EXPECT_GE(timings.Percentile99(), 90.0);
}

TEST(TickTimingsTest, NothingAddedReportsZero) {
    TickTimings timings(TickTimings::DEFAULT_CAPACITY, 0);
    EXPECT_EQ(timings.Ticks(), 0u);
    EXPECT_DOUBLE_EQ(timings.Mean(), 0.0);
    EXPECT_DOUBLE_EQ(timings.Median(), 0.0);
    EXPECT_DOUBLE_EQ(timings.Percentile99(), 0.0);
}

} // namespace
