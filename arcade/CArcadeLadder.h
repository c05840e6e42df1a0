#pragma once

#include "arcade/CArcadeRecords.h"

#include <cstdint>

class CMatchScore;

// The arcade ladder: player 1 against five CPU opponents of rising strength, first to two
// rounds each. A lost match may be continued (the same opponent again, counted); a second
// player may step in ("乱入") for a two-player match, after which the ladder goes on where it
// stood. Plain rules: the session that plays the matches tells the ladder how each ended.
constexpr int LADDER_OPPONENTS = 5;
constexpr int LADDER_MATCH_TO = 2;

struct LadderOpponent {
    int strength;     // the CPU's level, 1 (weakest) to 5
    const char* name; // a short name for the screens, in the game's letters
};
extern const LadderOpponent LADDER[LADDER_OPPONENTS];

enum class LadderPhase {
    Off,       // no ladder
    Match,     // a ladder match is played
    Lost,      // player 1 lost a match: continue or give up
    Challenge, // a second player stepped in: a two-player match is played
    Finished,  // every opponent beaten: the final screen
    GaveUp,    // ended at a lost match
};

class CArcadeLadder {
public:
    // A new ladder at the first opponent; the game's level is the records' key.
    void Start(int gameLevel);
    LadderPhase Phase() const { return m_phase; }
    // The opponent now, 0 to LADDER_OPPONENTS - 1 (the last beaten once finished).
    int Stage() const { return m_stage; }
    const LadderOpponent& Opponent() const { return LADDER[m_stage]; }
    int GameLevel() const { return m_gameLevel; }

    // A ladder match ended (score.Over()): won, the next opponent or the end; lost, the
    // choice of a continue. Its time and the rounds player 1 lost count either way. False,
    // with nothing changed, outside a ladder match or for a match that is not over.
    bool MatchEnded(const CMatchScore& score);
    // After a lost match: the same opponent again, one continue more.
    bool Continue();
    // After a lost match: the ladder ends there.
    bool GiveUp();
    // A second player steps in during a ladder match; false at any other time.
    bool Challenge();
    // The challenger's match is over: the ladder goes on where it stood.
    bool ChallengeEnded();

    int Continues() const { return m_continues; }
    int RoundsLost() const { return m_roundsLost; }
    // The ladder matches' frames, 100 a second (a challenger's match is not the ladder's).
    std::uint32_t Frames() const { return m_frames; }
    // What the records keep of a finished ladder (unset before it finished).
    ArcadeRecord Result() const;

private:
    LadderPhase m_phase = LadderPhase::Off;
    int m_stage = 0;
    int m_gameLevel = 0;
    int m_continues = 0;
    int m_roundsLost = 0;
    std::uint32_t m_frames = 0;
};
