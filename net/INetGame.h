#pragma once

// The game as the rollback session drives it: numbered state slots to save into and restore
// from, one frame on a given input, and the confirmed frames handed back in order.

#include "match/FrameInput.h"

#include <cstdint>

// What TickDone is told of the newest confirmed frame's state.
constexpr int NET_CONFIRMED_NONE = -1; // no frame is confirmed yet
constexpr int NET_CONFIRMED_NOW = -2;  // the state now is the one after it

class INetGame {
public:
    virtual ~INetGame() = default;
    // Keeps the state now (before frame `frame` runs) in slot (0 .. NET_STATE_SLOTS - 1).
    virtual void SaveState(int slot) = 0;
    virtual void LoadState(int slot) = 0;
    virtual std::uint64_t SlotHash(int slot) const = 0;
    virtual std::uint64_t StateHash() const = 0;
    // The hash of the state the match starts from (before its first frame), as both sides
    // must have it: the hellos compare it. The level is left out (the host's is applied at
    // the first frame on both sides).
    virtual std::uint64_t StartHash() const = 0;
    // Runs frame `frame` (1 for the match's first) on input.
    virtual void Step(std::uint32_t frame, const FrameInput& input) = 0;
    // Frame `frame` ran on both players' real input, as did every frame before it. Called once
    // per frame, in order, right after the frame that confirmed it ran or its input arrived.
    virtual void Confirmed(std::uint32_t frame, const FrameInput& input, std::uint64_t hash) = 0;
    // The tick's frames ran (a rollback's too): the state now is the newest one, the one to
    // show and to hear. The state after the newest confirmed frame is in slot confirmedSlot
    // (saved before the frame after it), or is one of NET_CONFIRMED_NOW, NET_CONFIRMED_NONE.
    virtual void TickDone(int confirmedSlot) { (void)confirmedSlot; }
};
