#include "host/audio/PlayoutClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kFrames = 441;                  // 10 ms at 44100 Hz
constexpr std::uint64_t kBufferNs = 10000000; // what one buffer lasts
constexpr std::uint64_t kStart = 5000000000;  // any steady-clock time

struct Timeline {
    const char* name;
    // When each buffer after the first was ready, past the time it was due.
    std::vector<std::int64_t> lateNs;
    std::uint64_t drySpells;
    std::uint64_t dryNs;
};

TEST(PlayoutClock, TellsHowLongAndHowOftenTheDeviceHadNothingToPlay) {
    const Timeline timelines[] = {
        {"on time, some early", {0, -3000000, 0, -9000000, 0}, 0, 0},
        // Late once and then back on the device's pace: the device waited 4 ms, once.
        {"one late buffer", {0, 4000000, 4000000, 4000000}, 1, 4000000},
        // Two late in a row are one dry spell; the second only adds what it was later still.
        {"a run of late buffers", {0, 2000000, 5000000, 5000000, 0}, 1, 5000000},
        // A buffer no later than one before it finds the device still playing.
        {"jitter below an earlier wait", {3000000, 0, 2000000, 3000000, 1000000}, 1, 3000000},
        {"two dry spells", {1000000, 1000000, 7000000, 7000000}, 2, 7000000},
    };
    for (const Timeline& t : timelines) {
        SCOPED_TRACE(t.name);
        host::PlayoutClock clock;
        clock.BufferDone(kStart, kFrames);
        for (std::size_t k = 0; k < t.lateNs.size(); ++k) {
            const std::uint64_t due = kStart + (k + 1) * kBufferNs;
            clock.BufferDone(due + static_cast<std::uint64_t>(t.lateNs[k]), kFrames);
        }
        EXPECT_EQ(clock.DrySpells(), t.drySpells);
        EXPECT_EQ(clock.DryNs(), t.dryNs);
        EXPECT_EQ(clock.Frames(), static_cast<std::uint64_t>(kFrames) * (t.lateNs.size() + 1));
    }
}

TEST(PlayoutClock, BuffersOfAnySizeAreDueWhenThoseBeforeThemHavePlayed) {
    host::PlayoutClock clock;
    clock.BufferDone(kStart, 2 * kFrames);                       // 20 ms
    clock.BufferDone(kStart + 2 * kBufferNs, kFrames / 3);       // due at 20 ms: on time
    clock.BufferDone(kStart + 2 * kBufferNs + 3333333, kFrames); // due at 23.33 ms
    EXPECT_EQ(clock.DrySpells(), 0u);
    clock.BufferDone(kStart + 4 * kBufferNs, kFrames); // due at 33.33 ms: 6.67 ms late
    EXPECT_EQ(clock.DrySpells(), 1u);
    EXPECT_NEAR(static_cast<double>(clock.DryNs()), 6666667.0, 1.0);
}

TEST(PlayoutClock, ResetStartsANewClock) {
    host::PlayoutClock clock;
    clock.BufferDone(kStart, kFrames);
    clock.BufferDone(kStart + 3 * kBufferNs, kFrames);
    ASSERT_EQ(clock.DrySpells(), 1u);
    clock.Reset();
    EXPECT_EQ(clock.DrySpells(), 0u);
    EXPECT_EQ(clock.DryNs(), 0u);
    // The first buffer after a reset is the new origin, however late after the old one.
    clock.BufferDone(kStart + 60 * kBufferNs, kFrames);
    clock.BufferDone(kStart + 61 * kBufferNs, kFrames);
    EXPECT_EQ(clock.DrySpells(), 0u);
}

} // namespace
