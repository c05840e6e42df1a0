#pragma once

#include <cstdint>

// The match's frames sound once. Each frame the match runs is numbered; a frame whose number
// was already heard (run again after a state was restored: a rewind, a rollback's
// re-simulation) starts no sound effect and no song, so nothing already played plays twice.
// Frames run while muted (a look-ahead) are silent and count as not heard.
//
// After a restore the effects started since the restored frame may be cut off: the frames run
// again take back (CSoundEffect::Play) the ones they start too, and those no frame took back
// were started on a wrong course and are stopped (CSoundEffect::CutOffUntaken). A match that
// never restores a state never asks for that.
//
// One match runs on the one UI thread; this is its process-wide record, like the generator.
class FrameSounds {
public:
    // The match is about to run frame `frame` (1 for its first).
    static void BeginFrame(std::int64_t frame);
    // Whether the frame running now may start sounds.
    static bool Audible();
    // A new line of frames (a replay from its start): every frame number sounds again.
    static void Forget();
    // Silences every frame until unmuted, without marking any as heard.
    static void SetMuted(bool muted);
    static std::int64_t LastHeard();
    // The frame running now (the last BeginFrame's).
    static std::int64_t Frame();
    // Whether the frame running now was heard before (run again, and not muted).
    static bool RunAgain();
};
