/*
 * Keeps the ladder's progress as a phase plus running totals. Apart from Start(), the methods that
 * move the ladder each act in a single phase and return false in any other, so a match must be
 * reported as lost before Continue() or GiveUp() takes effect.
 */
#include "arcade/CArcadeLadder.h"

#include "arcade/CMatchScore.h"

const LadderOpponent LADDER[LADDER_OPPONENTS] = {
    {1, "MOTH"}, {2, "WASP"}, {3, "HAWK"}, {4, "VIPER"}, {5, "RAIJIN"},
};

void CArcadeLadder::Start(int gameLevel) {
    *this = CArcadeLadder();
    m_phase = LadderPhase::Match;
    m_gameLevel = gameLevel;
}

bool CArcadeLadder::MatchEnded(const CMatchScore& score) {
    if (m_phase != LadderPhase::Match || !score.Over()) {
        return false;
    }
    // The sum stops at the largest value instead of wrapping: with 10 frames of room left, a match
    // of 25 adds 10.
    const std::uint32_t room = UINT32_MAX - m_frames;
    m_frames += score.Frames() < room ? score.Frames() : room;
    m_roundsLost += score.Wins(1);
    if (score.Winner() != 0) {
        m_phase = LadderPhase::Lost;
    } else if (m_stage + 1 < LADDER_OPPONENTS) {
        ++m_stage;
    } else {
        // m_stage stays at 4 here, so Opponent() still indexes inside LADDER.
        m_phase = LadderPhase::Finished;
    }
    return true;
}

bool CArcadeLadder::Continue() {
    if (m_phase != LadderPhase::Lost) {
        return false;
    }
    ++m_continues;
    m_phase = LadderPhase::Match;
    return true;
}

bool CArcadeLadder::GiveUp() {
    if (m_phase != LadderPhase::Lost) {
        return false;
    }
    m_phase = LadderPhase::GaveUp;
    return true;
}

bool CArcadeLadder::Challenge() {
    if (m_phase != LadderPhase::Match) {
        return false;
    }
    m_phase = LadderPhase::Challenge;
    return true;
}

bool CArcadeLadder::ChallengeEnded() {
    if (m_phase != LadderPhase::Challenge) {
        return false;
    }
    m_phase = LadderPhase::Match;
    return true;
}

ArcadeRecord CArcadeLadder::Result() const {
    ArcadeRecord record;
    if (m_phase == LadderPhase::Finished) {
        record.set = true;
        record.continues = m_continues;
        record.frames = m_frames;
        record.roundsLost = m_roundsLost;
    }
    return record;
}
