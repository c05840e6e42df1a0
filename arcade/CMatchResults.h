#pragma once

#include "arcade/CChoiceMenu.h"
#include "arcade/CMatchScore.h"

class CBattle;

// What the results screen offers, in its order (watching the replay only when the match was
// recorded).
constexpr int RESULTS_REMATCH = 0;
constexpr int RESULTS_WATCH_REPLAY = 1;
constexpr int RESULTS_TITLE = 2;
constexpr int RESULTS_NONE = -1;

// A match with a length: its score beside the battle, and once a side has won it the results
// screen (winner, rounds won each, the match's time, the CPU's strength) with its choice of
// rematch, watching the replay, or the title. Plain values for the window to draw.
class CMatchResults {
public:
    // A new match of target rounds (MATCH_ENDLESS: no end, no results). cpuLevels: each side's
    // CPU strength, -1 for a person.
    void Start(int target, const int (&cpuLevels)[2]);
    // After each frame the battle ran; true on the frame the match ended (the results show).
    bool AfterFrame(const CBattle& battle);
    bool Showing() const { return m_menu.IsOpen(); }
    // While showing: the offer of the replay (the match was recorded) or not.
    void OfferReplay(bool offered);
    // One frame of the players' controls and the Enter or Space key-downs: RESULTS_* chosen,
    // or RESULTS_NONE.
    int Step(const FrameInput& controls, int confirmPresses);

    const CMatchScore& Score() const { return m_score; }
    int CpuLevel(int side) const { return m_cpuLevels[side]; }
    // The choices as listed (RESULTS_*), how many, and the one selected.
    int ItemCount() const { return m_itemCount; }
    int Item(int index) const { return m_items[index]; }
    int Selected() const { return m_menu.Selected(); }

private:
    CMatchScore m_score;
    CChoiceMenu m_menu;
    int m_cpuLevels[2] = {-1, -1};
    int m_items[3] = {RESULTS_REMATCH, RESULTS_WATCH_REPLAY, RESULTS_TITLE};
    int m_itemCount = 3;
};
