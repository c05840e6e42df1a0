#pragma once

#include "match/FrameInput.h"

class CBattle;

// What records a match: each frame's input passes it on the way into the battle (a part may
// begin there), and after the frame it writes what is whole.
class IMatchRecorder {
public:
    virtual ~IMatchRecorder() = default;
    virtual FrameInput Record(const FrameInput& input) = 0;
    virtual void AfterFrame() = 0;
};

// The one way into CBattle::Step for every kind of match: a local match's frames, a replay's
// playback and a net match's frames (run again after a rollback or not). The input passes the
// recorder when one is given, and is kept as what the last frame took.
//
//   input = sources...;                  // devices, then CPU, then a replay or the network
//   step.Run(input, &recording);         // recorder, then CBattle::Step
class CMatchStep {
public:
    explicit CMatchStep(CBattle* battle) : m_battle(battle) {}

    // One frame; recorder: null for frames not recorded here (a playback; a net match, which
    // records its confirmed frames only). Returns CBattle::Step's value.
    int Run(const FrameInput& input, IMatchRecorder* recorder = nullptr);
    const FrameInput& Last() const { return m_last; }

private:
    CBattle* m_battle;
    FrameInput m_last;
};
