#pragma once

#include "match/FrameInput.h"
#include "replay/CReplay.h"
#include "replay/CReplayPlayer.h"

#include <cstdint>
#include <string>

class CBattle;
class CMidiPlayer;

// Held during a replay's playback: four frames a tick (DIK codes of F and the right arrow).
constexpr int DIK_FAST_FORWARD = 0x21;
constexpr int DIK_FAST_FORWARD_ARROW = 0xCD;
constexpr int PLAYBACK_FAST_FRAMES = 4;

// A replay's playback ("ﾘﾌﾟﾚｲ再生", and zanbit-sim --replay): the replay's frames run on the
// battle through CBattle::Step, one a tick or PLAYBACK_FAST_FRAMES while F or the right arrow
// is held, and are checked against every hash the replay stores. The frame starts it, ticks
// it, pauses it and ends it.
class CPlaybackSession {
public:
    CPlaybackSession(CBattle* battle, CMidiPlayer* music) : m_battle(battle), m_music(music) {}

    // From the replay's first state; a part that begins within a match starts the match's song.
    void Start(CReplay replay, const std::string& name);
    // One tick; false once the replay has played to its end and its verdict was said on
    // standard error: the frame then ends it. lastInput: the last frame's input.
    bool Tick(FrameInput* lastInput);
    // The enemy data in use goes back to "Enemy.dat".
    void End();

    bool Active() const { return m_active; }
    bool Paused() const { return m_paused; }
    void TogglePause() { m_paused = !m_paused; }
    // Frames of the replay played so far, and all it has.
    std::size_t Played() const { return m_player.Played(); }
    std::size_t Length() const { return m_replay.m_frames.size(); }
    // 0 when every hash it stores and reached matched (the last one too once it was played to
    // its end), else the first frame that did not; 0 when none runs.
    std::uint32_t Check();

private:
    CBattle* m_battle;
    CMidiPlayer* m_music;
    CReplay m_replay;
    CReplayPlayer m_player;
    std::string m_name;
    bool m_active = false;
    bool m_paused = false;
};
