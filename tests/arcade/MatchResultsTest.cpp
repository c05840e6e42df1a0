/*
 * Plays rounds on the fixture's battle and checks when CMatchResults opens, what it offers and
 * what a choice returns. Every Battle().Step is followed by AfterFrame, which scores the frame and
 * returns true on the one where the results open. From then on Step takes the menu's controls.
 */
#include "arcade/CMatchResults.h"

#include "QuietMatchTest.h"

#include <gtest/gtest.h>

namespace {

using match_test::QuietMatchTest;

class MatchResultsTest : public QuietMatchTest {
protected:
    // Beats a ship and steps until the results show or the next round begins.
    void EndRound(int beaten) {
        // A round already decided keeps its result for some frames. They are played out first, so
        // that the damage below falls in a new round.
        while (Battle().m_roundResult != RESULT_NONE && !results.Showing()) {
            Battle().Step(FrameInput());
            results.AfterFrame(Battle());
        }
        Ship(beaten).m_damage = 100;
        // The result is tested after the step, because it is still RESULT_NONE when the damage is
        // set. The first step must decide the round, or the loop would end at once.
        do {
            Battle().Step(FrameInput());
        } while (!results.AfterFrame(Battle()) && Battle().m_roundResult != RESULT_NONE);
    }
    int Choose(const FrameInput& controls) { return results.Step(controls, 0); }

    CMatchResults results;
    const int cpu[2] = {-1, 4};
};

TEST_F(MatchResultsTest, TheResultsOpenOnceAtTheMatchsEndWithTheirThreeChoices) {
    // First to two: beating ship 1 twice makes 0 the winner, and the first win alone must not open
    // the results.
    results.Start(2, cpu);
    EndRound(1);
    EXPECT_FALSE(results.Showing());
    EndRound(1);
    ASSERT_TRUE(results.Showing());
    EXPECT_EQ(results.Score().Winner(), 0);
    EXPECT_EQ(results.CpuLevel(1), 4);
    ASSERT_EQ(results.ItemCount(), 3);
    EXPECT_EQ(results.Item(0), RESULTS_REMATCH);
    EXPECT_EQ(results.Item(1), RESULTS_WATCH_REPLAY);
    EXPECT_EQ(results.Item(2), RESULTS_TITLE);
    // Later frames open nothing again.
    EXPECT_FALSE(results.AfterFrame(Battle()));

    // Let go, down twice, then the laser key: the title.
    FrameInput down;
    down.players[1].keys = INPUT_KEY_DOWN;
    FrameInput fire;
    fire.players[0].keys = INPUT_KEY_ATTACK;
    EXPECT_EQ(Choose(FrameInput()), RESULTS_NONE);
    EXPECT_EQ(Choose(down), RESULTS_NONE);
    EXPECT_EQ(Choose(FrameInput()), RESULTS_NONE);
    EXPECT_EQ(Choose(down), RESULTS_NONE);
    EXPECT_EQ(Choose(FrameInput()), RESULTS_NONE);
    EXPECT_EQ(results.Selected(), 2);
    EXPECT_EQ(Choose(fire), RESULTS_TITLE);
}

TEST_F(MatchResultsTest, WithoutAReplayTheChoicesAreRematchAndTitle) {
    results.Start(1, cpu);
    EndRound(0);
    ASSERT_TRUE(results.Showing());
    // Called with the results already showing: the list shrinks from three to two and the title
    // moves from index 2 to 1.
    results.OfferReplay(false);
    ASSERT_EQ(results.ItemCount(), 2);
    EXPECT_EQ(results.Item(1), RESULTS_TITLE);
    EXPECT_EQ(results.Step(FrameInput(), 1), RESULTS_REMATCH); // Enter on the first
}

TEST_F(MatchResultsTest, AnEndlessMatchNeverShowsResults) {
    results.Start(MATCH_ENDLESS, cpu);
    for (int i = 0; i < 3; ++i) {
        EndRound(i % 2);
    }
    EXPECT_FALSE(results.Showing());
    EXPECT_EQ(results.Score().Rounds(), 3);
    // Enter chooses nothing while no results show.
    EXPECT_EQ(results.Step(FrameInput(), 1), RESULTS_NONE);
}

} // namespace
