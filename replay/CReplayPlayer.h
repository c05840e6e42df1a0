#pragma once

// Plays a replay into a battle: its enemy data goes in, its first state is restored, and
// each frame's input comes from the replay. The stored state hashes are checked on the way.
//
//   player.Begin(&replay, &battle);     // the replay's enemy data and first state
//   frame.m_inputSource = &player;      // each frame: NextInput, until Done()
//   player.Finish();                    // checks the hash of the last frame
//   player.FirstDesync();               // 0, or the first frame whose hash differs
//
// End() gives the managers back "Enemy.dat" (the window's playback ends).

#include "match/FrameInput.h"
#include "replay/CReplay.h"

#include <cstddef>
#include <cstdint>

class CBattle;

class CReplayPlayer : public IFrameInputSource {
public:
    void Begin(const CReplay* replay, CBattle* battle);
    FrameInput NextInput(const FrameInput& devices) override;
    void Finish();
    void End();
    // The battle now holds the state after `frame` frames (a snapshot restored): the next
    // input is that frame's, and the hashes are checked again from there.
    void SeekTo(std::size_t frame);

    bool Done() const { return !m_replay || m_next >= m_replay->m_frames.size(); }
    // Frames of the replay played so far.
    std::size_t Played() const { return m_next; }
    std::uint32_t FirstDesync() const { return m_desync; }

private:
    void Check(std::uint32_t frame);

    const CReplay* m_replay = nullptr;
    CBattle* m_battle = nullptr;
    std::size_t m_next = 0;
    std::size_t m_nextHash = 0;
    std::uint32_t m_desync = 0;
};
