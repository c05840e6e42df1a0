#include "arcade/CArcadeLadder.h"
#include "arcade/CMatchScore.h"

#include "QuietMatchTest.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using match_test::QuietMatchTest;

// Ladder matches played for real on a quiet match: each round one ship is beaten.
class ArcadeLadderTest : public QuietMatchTest {
protected:
    // A first-to-two match that player 1 wins (lostRounds: 0 or 1) or loses.
    CMatchScore Match(bool player1Wins, int lostRounds) {
        CMatchScore score;
        score.Start(LADDER_MATCH_TO);
        for (int i = 0; i < lostRounds; ++i) {
            Round(&score, 0);
        }
        while (!score.Over()) {
            Round(&score, player1Wins ? 1 : 0);
        }
        return score;
    }
    void Round(CMatchScore* score, int beaten) {
        // The last match stopped on its last round's result: that round's reset comes first.
        while (Battle().m_roundResult != RESULT_NONE) {
            Battle().Step(FrameInput());
        }
        Ship(beaten).m_damage = 100;
        do {
            Battle().Step(FrameInput());
        } while (!score->AfterFrame(Battle()) && Battle().m_roundResult != RESULT_NONE);
    }

    CArcadeLadder ladder;
};

TEST_F(ArcadeLadderTest, FiveWinsFinishTheLadderWithItsTimeRoundsAndContinues) {
    ladder.Start(2);
    std::uint32_t frames = 0;
    int strengths[LADDER_OPPONENTS] = {};
    for (int stage = 0; stage < LADDER_OPPONENTS; ++stage) {
        ASSERT_EQ(ladder.Phase(), LadderPhase::Match);
        ASSERT_EQ(ladder.Stage(), stage);
        strengths[stage] = ladder.Opponent().strength;
        if (stage == 2) {
            // Lost once at the third, then continued and won.
            const CMatchScore lost = Match(false, 0);
            frames += lost.Frames();
            ASSERT_TRUE(ladder.MatchEnded(lost));
            ASSERT_EQ(ladder.Phase(), LadderPhase::Lost);
            EXPECT_EQ(ladder.Stage(), 2);
            ASSERT_TRUE(ladder.Continue());
        }
        const CMatchScore won = Match(true, stage == 4 ? 1 : 0);
        frames += won.Frames();
        ASSERT_TRUE(ladder.MatchEnded(won));
    }
    EXPECT_EQ(ladder.Phase(), LadderPhase::Finished);
    for (int stage = 0; stage < LADDER_OPPONENTS; ++stage) {
        EXPECT_EQ(strengths[stage], stage + 1);
    }
    const ArcadeRecord result = ladder.Result();
    ASSERT_TRUE(result.set);
    EXPECT_EQ(result.continues, 1);
    // Two rounds of the lost match and one of the last.
    EXPECT_EQ(result.roundsLost, 3);
    EXPECT_EQ(result.frames, frames);
    EXPECT_EQ(ladder.GameLevel(), 2);
    // Nothing more ends or continues once finished.
    EXPECT_FALSE(ladder.MatchEnded(Match(true, 0)));
    EXPECT_FALSE(ladder.Continue());
    EXPECT_EQ(ladder.Result().frames, frames);
}

TEST_F(ArcadeLadderTest, AChallengerInterruptsAMatchAndTheLadderGoesOnWhereItStood) {
    ladder.Start(1);
    ASSERT_TRUE(ladder.MatchEnded(Match(true, 0)));
    const std::uint32_t frames = ladder.Frames();
    ASSERT_TRUE(ladder.Challenge());
    EXPECT_EQ(ladder.Phase(), LadderPhase::Challenge);
    // The challenger's match is not a ladder match: it ends nothing of the ladder's.
    EXPECT_FALSE(ladder.MatchEnded(Match(false, 0)));
    EXPECT_FALSE(ladder.Challenge());
    ASSERT_TRUE(ladder.ChallengeEnded());
    EXPECT_EQ(ladder.Phase(), LadderPhase::Match);
    EXPECT_EQ(ladder.Stage(), 1);
    EXPECT_EQ(ladder.Frames(), frames);
    EXPECT_EQ(ladder.RoundsLost(), 0);
    EXPECT_FALSE(ladder.ChallengeEnded());
}

TEST_F(ArcadeLadderTest, GivingUpAfterALossEndsTheLadderUnrecorded) {
    ladder.Start(3);
    EXPECT_FALSE(ladder.GiveUp()); // only after a loss
    ASSERT_TRUE(ladder.MatchEnded(Match(false, 0)));
    EXPECT_FALSE(ladder.Challenge()); // no challenger while the continue is asked
    ASSERT_TRUE(ladder.GiveUp());
    EXPECT_EQ(ladder.Phase(), LadderPhase::GaveUp);
    EXPECT_FALSE(ladder.Result().set);
    EXPECT_EQ(ladder.RoundsLost(), 2);
}

TEST(ArcadeLadderRulesTest, AMatchNotOverAndALadderNotStartedChangeNothing) {
    CArcadeLadder ladder;
    EXPECT_FALSE(ladder.Challenge());
    ladder.Start(2);
    CMatchScore going;
    going.Start(LADDER_MATCH_TO);
    EXPECT_FALSE(ladder.MatchEnded(going));
    EXPECT_EQ(ladder.Phase(), LadderPhase::Match);
    EXPECT_EQ(ladder.Stage(), 0);
    EXPECT_EQ(ladder.Frames(), 0u);
}

TEST(ArcadeLadderRulesTest, OpponentsRiseOneStrengthAtATimeWithAShortNameEach) {
    for (int i = 0; i < LADDER_OPPONENTS; ++i) {
        EXPECT_EQ(LADDER[i].strength, i + 1);
        ASSERT_NE(LADDER[i].name, nullptr);
        const std::string name = LADDER[i].name;
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 8u) << name;
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(name, LADDER[j].name);
        }
    }
}

} // namespace
