#pragma once

#include "app/ISession.h"
#include "match/CMatchState.h"
#include "match/FrameInput.h"
#include "replay/CReplay.h"
#include "replay/CReplayPlayer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CBattle;
class CMatchStep;
class CMidiPlayer;
class IWindowHost;

// A snapshot of the state every 2 s of game time: a seek runs at most this many frames.
constexpr std::size_t PLAYBACK_SNAPSHOT_FRAMES = 200;
// The seek keys' steps: left/right 5 s, Page Up/Down 30 s (100 frames a second).
constexpr long PLAYBACK_SEEK_SHORT = 500;
constexpr long PLAYBACK_SEEK_LONG = 3000;
// The playback speeds, slowest first: frames played over ticks (1/4, 1/2, 1, 2, 4, 8).
constexpr int PLAYBACK_SPEED_COUNT = 6;
constexpr int PLAYBACK_SPEED_NORMAL = 2;
// The playback's keys (virtual-key codes, as CMainFrame::OnKeyDown takes them): the arrows
// seek 5 s, Page Up/Down 30 s, Home/End to either end; F faster, S slower; period and comma
// a frame on and back while paused.
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_KEY_F = 0x46;
constexpr int VK_KEY_S = 0x53;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_PERIOD = 0xBE;

// A replay's playback ("ﾘﾌﾟﾚｲ再生", and zanbit-sim --replay): the replay's frames run on the
// battle through the one match step (CMatchStep) at the speed chosen, and are checked against every
// hash the replay stores. As it plays it keeps a snapshot of the state every
// PLAYBACK_SNAPSHOT_FRAMES frames, so that a seek loads the nearest one at or before the frame
// sought and runs on from it muted; a seek past what was played builds the snapshots on the way.
// The window's title says that it plays. Space pauses it, the playback keys seek and change its
// speed, Escape ends it; the players' keys do nothing.
class CPlaybackSession : public ISession {
public:
    // host: the window whose title says that a replay plays (null for none).
    CPlaybackSession(CBattle* battle, CMatchStep* step, CMidiPlayer* music, IWindowHost* host)
        : m_battle(battle), m_step(step), m_music(music), m_host(host) {}
    // The replay's enemy data must not stay in use after the replay that holds it is gone.
    ~CPlaybackSession() override;
    CPlaybackSession(const CPlaybackSession&) = delete;
    CPlaybackSession& operator=(const CPlaybackSession&) = delete;

    // From the replay's first state, once the frame has moved to the playback; a part that
    // begins within a match starts the match's song. The snapshots' room is taken here, for the
    // replay's whole length.
    void Start(CReplay replay, const std::string& name);
    // One tick; back to the title once the replay has played to its end and its verdict was
    // said on standard error.
    SessionNext Tick() override;
    bool OnKeyDown(int key, SessionNext* next) override;
    bool Quit() override { return true; }
    // The enemy data in use goes back to "Enemy.dat".
    void End() override;

    // The state after `frame` frames (past the end: the end), drawn, its song playing and no
    // effect of before the seek sounding on. SeekBy: from the frame played now, back or on.
    void Seek(std::size_t frame);
    void SeekBy(long frames);
    // While paused: one frame on (the next is played) or back (a seek to the one before).
    void StepFrame(bool forward);
    // A playback key (VK_LEFT ... VK_OEM_PERIOD above); false for any other key.
    bool OnKey(int key);
    // One speed faster or slower, within 1/4 to 8 times.
    void Faster();
    void Slower();
    // Frames played every SpeedTicks() ticks.
    int SpeedFrames() const;
    int SpeedTicks() const;

    bool Active() const { return m_active; }
    bool Paused() const { return m_paused; }
    // Frames of the replay played so far, and all it has.
    std::size_t Played() const { return m_player.Played(); }
    std::size_t Length() const { return m_replay.m_frames.size(); }
    // Snapshots kept so far (the first is the replay's first state).
    std::size_t Snapshots() const { return m_built; }
    // 0 when every hash it stores and reached matched (the last one too once it was played to
    // its end), else the first frame that did not; 0 when none runs.
    std::uint32_t Check();

private:
    // Plays the next frame, keeping the snapshot of the state before it when one is due.
    void PlayFrame();
    void FollowSound();

    CBattle* m_battle;
    CMatchStep* m_step;
    CMidiPlayer* m_music;
    IWindowHost* m_host;
    CReplay m_replay;
    CReplayPlayer m_player;
    std::string m_name;
    // m_snapshots[k]: the state after k * PLAYBACK_SNAPSHOT_FRAMES frames, for k < m_built.
    std::vector<CMatchState> m_snapshots;
    std::size_t m_built = 0;
    int m_speed = PLAYBACK_SPEED_NORMAL;
    int m_tickCount = 0; // ticks since the speed or position last changed, for slow motion
    bool m_active = false;
    bool m_paused = false;
};
