#pragma once

// Records the match as it is played: put it between the frame and its input source (it
// passes each frame's input on unchanged, after the inner source if there is one).
//
//   recorder.Begin(&battle, settings, enemyData, size);  // at the match's first frame
//   frame.m_inputSource = &recorder;                     // each frame: NextInput
//   const CReplay& replay = recorder.Finish();           // the state hash at the end
//
// Room for MAX_FRAMES frames (or the limit given) is taken at construction, so recording allocates
// nothing while the match runs; past it the recorder stops recording (Full) and the match plays on.

#include "match/FrameInput.h"
#include "replay/CReplay.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CBattle;

class CReplayRecorder : public IFrameInputSource {
public:
    static constexpr std::size_t MAX_FRAMES = 360000; // an hour at 100 frames a second

    // frameLimit: the frames of one recording (tests take fewer).
    explicit CReplayRecorder(IFrameInputSource* inner = nullptr,
                             std::size_t frameLimit = MAX_FRAMES);

    // A new recording of the battle's match from its next frame; what was recorded is dropped.
    void Begin(CBattle* battle, const std::int32_t (&settings)[SETTINGS_COUNT],
               const std::uint8_t* enemyData, std::size_t enemyDataSize);
    // What the recording's owner knows of the match: when it began, who plays, the level.
    // The frames, the rounds won and the winner are filled in by Finish.
    void SetFacts(const CReplay::Facts& facts);
    FrameInput NextInput(const FrameInput& devices) override;
    // The recording with the hash of the state now, at its last frame, and the rounds each
    // side had won then. Recording stops.
    const CReplay& Finish();

    bool Recording() const { return m_battle != nullptr; }
    bool Full() const { return m_replay.m_frames.size() >= m_frameLimit; }
    std::size_t Frames() const { return m_replay.m_frames.size(); }

    // "Enemy.dat" as the game reads it now (the block the managers use, or the file).
    static bool ReadEnemyDataInUse(std::vector<std::uint8_t>* out, std::string* problem);

private:
    IFrameInputSource* m_inner;
    std::size_t m_frameLimit;
    CBattle* m_battle = nullptr;
    bool m_started = false;
    CReplay m_replay;
};
