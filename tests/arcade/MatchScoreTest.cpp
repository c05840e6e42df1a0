#include "arcade/CMatchScore.h"
#include "arcade/MatchTime.h"

#include "QuietMatchTest.h"

#include <gtest/gtest.h>

namespace {

using match_test::QuietMatchTest;

class MatchScoreTest : public QuietMatchTest {
protected:
    // Beats one ship and steps until its round is over (the next frame resets it) or the
    // score says the match is over; returns the frames stepped.
    int PlayRound(int beaten) {
        Ship(beaten).m_damage = 100;
        int frames = 0;
        for (int i = 0; i < END_PICTURES_LAST_FRAME + 5; ++i) {
            Battle().Step(FrameInput());
            ++frames;
            const bool over = score.AfterFrame(Battle());
            if (over || Battle().m_roundResult == RESULT_NONE) {
                break;
            }
        }
        return frames;
    }

    CMatchScore score;
};

TEST_F(MatchScoreTest, ARoundCountsOnceAtTheLastFrameOfItsResultAndTheMatchEndsThere) {
    score.Start(2);
    const int firstFrames = PlayRound(1);
    // Counted at the last result frame; the reset frame after it counts nothing more.
    EXPECT_EQ(score.Wins(0), 1);
    EXPECT_EQ(score.Wins(1), 0);
    EXPECT_FALSE(score.Over());
    EXPECT_EQ(score.Frames(), static_cast<std::uint32_t>(firstFrames));

    PlayRound(0);
    EXPECT_EQ(score.Wins(1), 1);
    EXPECT_FALSE(score.Over());

    PlayRound(1);
    ASSERT_TRUE(score.Over());
    EXPECT_EQ(score.Winner(), 0);
    EXPECT_EQ(score.Wins(0), 2);
    EXPECT_EQ(score.Rounds(), 3);
    // The match stopped with the winner's result still on screen.
    EXPECT_EQ(Battle().m_endFrame, END_PICTURES_LAST_FRAME);
    EXPECT_NE(Battle().m_roundResult, RESULT_NONE);
    // An over match counts nothing more.
    const std::uint32_t frames = score.Frames();
    EXPECT_TRUE(score.AfterFrame(Battle()));
    EXPECT_EQ(score.Frames(), frames);
    EXPECT_EQ(score.Wins(0), 2);
}

TEST_F(MatchScoreTest, AnEndlessMatchCountsRoundsButNeverEnds) {
    score.Start(MATCH_ENDLESS);
    PlayRound(0);
    PlayRound(0);
    EXPECT_EQ(score.Wins(1), 2);
    EXPECT_FALSE(score.Over());
    EXPECT_EQ(score.Winner(), -1);
}

TEST_F(MatchScoreTest, FirstToOneEndsAtTheFirstRound) {
    score.Start(1);
    PlayRound(0);
    EXPECT_TRUE(score.Over());
    EXPECT_EQ(score.Winner(), 1);
}

TEST(MatchLengthTest, OnlyTheListedLengthsAreUsableAndAnotherStartsEndless) {
    for (int length = -1; length <= 8; ++length) {
        const bool listed =
            length == 0 || length == 1 || length == 2 || length == 3 || length == 5 || length == 7;
        EXPECT_EQ(MatchLengthUsable(length), listed) << length;
    }
    CMatchScore score;
    score.Start(4);
    EXPECT_EQ(score.Target(), MATCH_ENDLESS);
}

TEST(MatchTimeTest, FramesReadAsMinutesSecondsAndHundredths) {
    struct Case {
        std::uint32_t frames;
        const char* text;
    };
    const Case cases[] = {
        {0, "0:00.00"},
        {99, "0:00.99"},
        {100, "0:01.00"},
        {5999, "0:59.99"},
        {6000, "1:00.00"},
        {450320, "75:03.20"},
        {0xFFFFFFFFu, "9999:59.99"},
    };
    for (const Case& c : cases) {
        char text[16];
        EXPECT_STREQ(FormatMatchTime(c.frames, text, sizeof(text)), c.text) << c.frames;
    }
    // A short buffer is cut, never overrun.
    char small[4] = {'x', 'x', 'x', 'x'};
    FormatMatchTime(6000, small, 3);
    EXPECT_STREQ(small, "1:");
}

} // namespace
