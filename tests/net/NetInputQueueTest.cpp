// One player's input queue and the time sync, on their own: the rollback session's tests run
// them inside whole net matches.
#include "net/CNetInputQueue.h"
#include "net/CNetTimeSync.h"

#include <gtest/gtest.h>

namespace {

NetPlayerInput Keys(std::uint8_t keys) {
    NetPlayerInput input;
    input.keys = keys;
    return input;
}

// Frames count from 1 in the order of the pushes. RunOn gives a frame's input and also notes it as
// what the frame ran on, which RanOnOther later compares with the input that really came.
TEST(NetInputQueue, FramesPastTheKnownRunOnTheLastKnownAndALateDifferentInputIsCaught) {
    CNetInputQueue queue;
    queue.Reset();
    EXPECT_EQ(queue.RunOn(1), NetPlayerInput()) << "nothing known: no keys";
    queue.Push(Keys(1));
    queue.Push(Keys(2));
    EXPECT_EQ(queue.Known(), 2u);
    EXPECT_EQ(queue.RunOn(2), Keys(2));
    EXPECT_EQ(queue.RunOn(3), Keys(2)) << "the prediction: what it held last";
    EXPECT_EQ(queue.RunOn(4), Keys(2));
    // Frames 3 and 4 ran; 5 not yet.
    queue.Push(Keys(2)); // frame 3 as predicted
    queue.Push(Keys(7)); // frame 4 not
    queue.Push(Keys(9)); // frame 5, not run yet
    // The 5 is the next frame to run. Frame 3 ran on 2 and got 2; frame 4 ran on 2 but got 7;
    // frame 5 has not run, so its 9 contradicts nothing.
    EXPECT_FALSE(queue.RanOnOther(3, 5));
    EXPECT_TRUE(queue.RanOnOther(4, 5));
    EXPECT_FALSE(queue.RanOnOther(5, 5));
    // Run again, frame 4 takes its own input.
    EXPECT_EQ(queue.RunOn(4), Keys(7));
    // The second run replaced the noted 2 with 7, so the frame no longer counts as wrong.
    EXPECT_FALSE(queue.RanOnOther(4, 5));
    EXPECT_EQ(queue.Used(4), Keys(7));
}

TEST(NetInputQueue, ResetForgetsEverything) {
    CNetInputQueue queue;
    queue.Reset();
    queue.Push(Keys(5));
    queue.RunOn(1);
    queue.Reset();
    EXPECT_EQ(queue.Known(), 0u);
    EXPECT_EQ(queue.Used(1), NetPlayerInput());
    // Without the reset this would be a prediction from the 5 pushed before.
    EXPECT_EQ(queue.RunOn(2), NetPlayerInput());
}

TEST(NetTimeSync, TheSideAheadGivesUpOneTickInTenAndTheOtherNone) {
    const struct {
        const char* what;
        std::uint32_t ran;
        std::uint32_t remoteFrame;
        int remoteAdvantage;
        int skips; // in 30 ticks
    } cases[] = {
        {"level", 100, 100, 0, 0},
        {"ahead by one", 101, 100, -1, 3},
        {"ahead by one, seen late", 102, 100, 0, 3},
        {"behind", 100, 102, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CNetTimeSync sync;
        sync.Reset();
        // One report and a fixed frame for all 30 ticks keep the lead from shrinking, so the skips
        // show the rate alone. Both sides' figures count: 101 - 100 = 1 against -1, and 102 - 100
        // = 2 against 0, are each two apart and give the same 3 skips.
        sync.Heard(c.remoteFrame, c.remoteAdvantage);
        int skips = 0;
        for (int tick = 0; tick < 30; ++tick) {
            skips += sync.ShouldSkip(c.ran) ? 1 : 0;
        }
        EXPECT_EQ(skips, c.skips);
    }
}

TEST(NetTimeSync, AnOlderReportIsIgnoredAndTheAdvantageIsHeldToAByte) {
    CNetTimeSync sync;
    sync.Reset();
    sync.Heard(50, 3);
    sync.Heard(40, -9); // arrived late
    EXPECT_EQ(sync.RemoteFrame(), 50u);
    EXPECT_EQ(sync.Advantage(60), 10);
    // The advantage is the local frame less the last one heard of: 60 - 50 = 10, while 1000 - 50 =
    // 950 is cut to 127 and, further down, 0 - 500 to -128.
    EXPECT_EQ(sync.Advantage(1000), 127);
    EXPECT_EQ(sync.Advantage(0), -50);
    sync.Heard(500, 0);
    EXPECT_EQ(sync.Advantage(0), -128);
}

} // namespace
