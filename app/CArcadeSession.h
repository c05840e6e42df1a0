#pragma once

#include "app/ISession.h"
#include "arcade/CArcadeLadder.h"
#include "arcade/CArcadeRecords.h"
#include "arcade/CChoiceMenu.h"
#include "arcade/CMatchScore.h"
#include "match/CMatchState.h"

class CBattle;
class CCpuInputSource;
class CDeviceInput;
class CGameSettings;
class CMatchRecording;
class CMatchStep;
class CMidiPlayer;
class IFrameInputSource;

// The choices of the arcade's screens between its matches, in their order.
constexpr int ARCADE_CONTINUE = 0; // after a lost match: the same opponent again
constexpr int ARCADE_GIVE_UP = 1;  // after a lost match: the ladder ends there
constexpr int ARCADE_TITLE = 2;    // on the final screen

// "ｱｰｹｰﾄﾞ": player 1 against the ladder's five CPU opponents on player 2, first to two rounds
// each (arcade/CArcadeLadder). A lost match offers a continue; the final screen shows the total
// time, the rounds lost, the continues and the best result at the game level, kept in
// "ZanbitArcade.ini". Space during a ladder match is a second player stepping in ("乱入"):
// player 2 is theirs for a two-player match of the same length, after which the ladder match
// goes on from the very frame it was left at. Each match is recorded into the replays folder.
class CArcadeSession : public ISession {
public:
    struct Parts {
        CBattle* battle;
        CDeviceInput* devices;
        CCpuInputSource* cpu;
        CMatchRecording* recording;
        CMatchStep* step;
        const CMatchState* freshMatch; // the match as it stood before its first frame
        const CGameSettings* settings;
        CMidiPlayer* music;
    };
    explicit CArcadeSession(const Parts& parts) : m_parts(parts) {}

    // Before the frame moves to it: a new ladder at the game level, the records read from the
    // current folder. player1Cpu: the CPU's strength for player 1 too (a headless run), -1 for
    // the person at the keys.
    void Start(int player1Cpu);
    // Each lost match is continued at once (a headless run has no one to choose).
    void SetAutoContinue(bool on) { m_autoContinue = on; }
    // The input of the matches' frames after the CPU's (null: none).
    void SetSource(IFrameInputSource* source) { m_source = source; }

    // The pause menu's "restart": the match being played begins again from its first frame.
    void RestartMatch();
    SessionNext Tick() override;
    bool OnKeyDown(int key, SessionNext* next) override;
    void End() override;

    const CArcadeLadder& Ladder() const { return m_ladder; }
    // The match being played, or the last one.
    const CMatchScore& Score() const { return m_score; }
    // A match (the ladder's or a challenger's) is being played.
    bool MatchOn() const;
    // The screen between matches: its choices (ARCADE_*), how many, the one selected.
    bool MenuShown() const { return m_menu.IsOpen(); }
    int ItemCount() const { return m_itemCount; }
    int Item(int index) const { return m_items[index]; }
    int Selected() const { return m_menu.Selected(); }
    // The best result kept at the ladder's level, and whether the ladder just finished set it.
    ArcadeRecord Best() const { return m_records.Best(m_ladder.GameLevel()); }
    // The best result kept at a game level, the records read once for it (the menu shows it).
    ArcadeRecord KeptBest(int gameLevel);
    bool NewRecord() const { return m_newRecord; }

private:
    // A match from its first frame: the ladder's opponent on player 2, or (challenger) a
    // second player there.
    void BeginMatch(bool challenger);
    // The battle was restored to another moment: its frames sound again from there, with the
    // song it wants then.
    void FollowSound();
    void RunFrame();
    void MatchOver();
    void OpenMenu(int first, int count);
    SessionNext Choose(int item);

    Parts m_parts;
    IFrameInputSource* m_source = nullptr;
    CArcadeLadder m_ladder;
    CArcadeRecords m_records;
    bool m_recordsRead = false;
    CMatchScore m_score;
    CChoiceMenu m_menu;
    int m_items[2] = {};
    int m_itemCount = 0;
    int m_confirms = 0; // Enter and Space key-downs since the last tick
    bool m_autoContinue = false;
    bool m_newRecord = false;
    // The ladder match a challenger interrupted, to go on with after theirs.
    CMatchState m_interrupted = {};
    CMatchScore m_interruptedScore;
};
