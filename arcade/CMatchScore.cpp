/*
 * Counts frames and won rounds by watching the battle after each frame, until one side reaches the
 * target.
 */
#include "arcade/CMatchScore.h"

#include "match/CBattle.h"

bool MatchLengthUsable(int length) {
    for (int choice : MATCH_LENGTHS) {
        if (choice == length) {
            return true;
        }
    }
    return false;
}

void CMatchScore::Start(int target) {
    *this = CMatchScore();
    // A length not listed, such as 4, becomes endless.
    m_target = MatchLengthUsable(target) ? target : MATCH_ENDLESS;
}

bool CMatchScore::AfterFrame(const CBattle& battle) {
    if (Over()) {
        return true;
    }
    // Stops at the maximum instead of wrapping to 0.
    if (m_frames < UINT32_MAX) {
        ++m_frames;
    }
    if (battle.m_roundResult == RESULT_NONE) {
        // No result on screen means a new round is running, so the next result may count.
        m_roundCounted = false;
        return false;
    }
    // The next frame resets the round: this one is the last that shows its result.
    if (m_roundCounted || battle.m_endFrame < END_PICTURES_LAST_FRAME) {
        return false;
    }
    m_roundCounted = true;
    // The index is the winner's: player 1 beaten gives side 1 the round.
    const int winner = battle.m_roundResult == RESULT_PLAYER1_BEATEN ? 1 : 0;
    ++m_wins[winner];
    if (m_target != MATCH_ENDLESS && m_wins[winner] >= m_target) {
        m_winner = winner;
    }
    return Over();
}
