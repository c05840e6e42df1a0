#pragma once

// The whole run as one value: the match (match/CMatchState.h), the title's progress while the
// title runs, and which of the two the frame is in. The headless driver prints its hash on
// every tick; replays and rollback need only the match part.
//
// The title's pictures are not restored: restoring a title state is for a title whose
// pictures are in the same state (prepared, or freed), as within one run.

#include "match/CMatchState.h"

#include <cstddef>
#include <cstdint>

class CMainFrame;

struct CGameState {
    struct Title {
        std::int32_t startRequested, prepared, phase, result, startLatch, logoStep, logoDone;
        std::int32_t creditsStep, creditsCounter, starOffset;
        std::uint32_t logoClockLow, logoClockHigh; // the 64-bit clock reading, low half first
        std::uint32_t orbitLow, orbitHigh;         // the double's bits, low half first
    };

    std::int32_t titleActive, matchActive, waitFirstTick, spare;
    Title title;
    CMatchState match;

    void Save(const CMainFrame& frame);
    void Restore(CMainFrame& frame) const;
    std::uint64_t Hash() const;
};
