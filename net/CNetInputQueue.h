#pragma once

#include "net/NetPacket.h"

#include <cstdint>

constexpr int NET_INPUT_RING = 128; // inputs kept, by frame % ring

// One player's inputs in a net match, by frame: those known (this side's at once, the other
// side's as they arrive, each frame's once and in order) and what each frame was run on. A
// frame past the known ones runs on the prediction: the player holds what it held last. So
// an input that arrives late and differs from what its frame ran on names a frame to run
// again. Frames are kept NET_INPUT_RING back.
class CNetInputQueue {
public:
    void Reset();

    // Every input up to this frame is known (0: none yet).
    std::uint32_t Known() const { return m_known; }
    // The input of a known frame.
    const NetPlayerInput& At(std::uint32_t frame) const { return m_inputs[Ring(frame)]; }
    // The input of frame Known() + 1.
    void Push(const NetPlayerInput& input);

    // What frame runs on: its input when known, the prediction otherwise; kept for Used.
    const NetPlayerInput& RunOn(std::uint32_t frame);
    const NetPlayerInput& Used(std::uint32_t frame) const { return m_used[Ring(frame)]; }
    // Whether a frame already run (before nextFrame) ran on another input than its own.
    bool RanOnOther(std::uint32_t frame, std::uint32_t nextFrame) const {
        return frame < nextFrame && !(At(frame) == Used(frame));
    }

private:
    static int Ring(std::uint32_t frame) { return static_cast<int>(frame % NET_INPUT_RING); }

    NetPlayerInput m_inputs[NET_INPUT_RING];
    NetPlayerInput m_used[NET_INPUT_RING];
    std::uint32_t m_known = 0;
};
