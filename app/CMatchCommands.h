#pragma once

// The commands on the match played at this keyboard, the local match's and the arcade's: the
// pause menu's (play it again, leave it, the CPU's strength), the arcade's start, the match's
// length and who plays it, and the question before a command that leaves it. The frame
// switches between the sessions; these say to which.

#include "arcade/CArcadeRecords.h"

class CArcadeSession;
class CBattle;
class CCpuInputSource;
class CDeviceInput;
class CGameSettings;
class CLocalMatchSession;
class CMatchRecording;
struct CMatchState;
class CMidiPlayer;
class CSettingsMenu;
class CTitleSession;
class IScreenSwitch;

class CMatchCommands {
public:
    struct Context {
        IScreenSwitch* frame;
        CGameSettings* settings;
        CSettingsMenu* menu;
        CBattle* battle;
        CDeviceInput* devices;
        CCpuInputSource* cpu;
        CMatchRecording* recording;
        CMidiPlayer* music;
        // The match as it stood before its first frame: what a match played again starts from.
        const CMatchState* freshMatch;
        CTitleSession* title;
        CLocalMatchSession* localMatch;
        CArcadeSession* arcade;
    };
    explicit CMatchCommands(const Context& context) : m_context(context) {}

    // A match at this keyboard is being played: not the title, a playback or a net match.
    bool LocalMatchPlaying() const;
    // Before a command that leaves the match being played (a replay, a net match, the
    // arcade): true when none is played or the player agrees to end it ("試合を終了しますか?").
    // The match left is recorded as any match that ends.
    bool MayEndMatch();
    // The pause menu's commands (the window's overlay). RestartMatch: the local match being
    // played is written and starts again from its first frame, the title unseen; LeaveMatch:
    // it is written and the title shows. Both resume the game. SetCpuStrength: the CPU's
    // strength as the menu's "CPUの強さ" sets it, leaving the game paused.
    void RestartMatch();
    void LeaveMatch();
    void SetCpuStrength(int level);
    // "ﾓｰﾄﾞ(&M)" › "ｱｰｹｰﾄﾞ(&A)" with what a headless run adds: the CPU on player 1 too (-1: the
    // keys), and each lost match continued at once.
    void StartArcade(int player1Cpu, bool autoContinue);
    // The best arcade result kept at the game level now (unset when there is none).
    ArcadeRecord ArcadeBest();
    // The local match is about to begin: its length and who plays it.
    void PrepareLocalMatch();
    // The length of a match in the mode chosen now ("ZanbitEx.ini").
    int MatchLength() const;
    // The length of the local matches to come instead of the mode's (the headless driver's
    // --match-to); -1: the mode's again.
    void SetMatchLength(int length) { m_matchLengthOverride = length; }

private:
    Context m_context;
    int m_matchLengthOverride = -1;
};
