#pragma once

#include "MatchWorld.h"

#include <gtest/gtest.h>

namespace match_test {

// A match that has run its first frame, with both spawn schedules stopped, so that nothing
// comes down unless the test puts it there.
class QuietMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Start();
        world.Quiet();
    }
    CBattle& Battle() { return world.Battle(); }
    CPlayerShip& Ship(int player) { return Battle().m_ships[player]; }

    MatchWorld world;
};

} // namespace match_test
