#pragma once

#include <cstdint>

class CBattle;

// Match lengths: endless, or the first side to win that many rounds.
constexpr int MATCH_ENDLESS = 0;
constexpr int MATCH_LENGTH_CHOICES = 6;
constexpr int MATCH_LENGTHS[MATCH_LENGTH_CHOICES] = {MATCH_ENDLESS, 1, 2, 3, 5, 7};
// Two players at one keyboard play on as they always did; against the CPU a match has an end.
constexpr int MATCH_LENGTH_DEFAULT_TWO_PLAYERS = MATCH_ENDLESS;
constexpr int MATCH_LENGTH_DEFAULT_CPU = 2;

// True for a length of MATCH_LENGTHS.
bool MatchLengthUsable(int length);

// The score of one match, kept beside the battle from outside it: the battle's own state (and
// so replays, net play and the golden runs) knows nothing of match lengths. The frame calls
// AfterFrame after each frame the battle ran; a round counts at the last frame its result
// pictures show, so the match ends with the winner's "Win" still on screen.
class CMatchScore {
public:
    // A new match of target rounds (MATCH_ENDLESS: it never ends).
    void Start(int target);
    // Counts the frame, and the round when its result was shown to the end. True once the
    // match is over (this frame or before); an over match counts nothing more.
    bool AfterFrame(const CBattle& battle);

    int Target() const { return m_target; }
    bool Over() const { return m_winner >= 0; }
    // 0 for player 1, 1 for player 2; -1 while the match goes on.
    int Winner() const { return m_winner; }
    int Wins(int side) const { return m_wins[side]; }
    int Rounds() const { return m_wins[0] + m_wins[1]; }
    // The frames the match ran, 100 a second.
    std::uint32_t Frames() const { return m_frames; }

private:
    int m_target = MATCH_ENDLESS;
    int m_wins[2] = {0, 0};
    int m_winner = -1;
    std::uint32_t m_frames = 0;
    // The round on screen was counted already (its result stays set until the next round).
    bool m_roundCounted = false;
};
