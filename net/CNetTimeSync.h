#pragma once

#include <cstdint>

// Keeps the two sides' frames together. Each side reports, with its inputs, the frame it ran
// last and its advantage: how far that frame is past the last one it heard the other ran.
// Both see the same transit time, so half the difference of the two advantages is how far
// this side runs ahead; the side ahead gives up a tick now and then, at most one in
// SKIP_EVERY_TICKS, so neither stalls on a steady link.
class CNetTimeSync {
public:
    static constexpr int SKIP_EVERY_TICKS = 10;

    void Reset();
    // The other side's report; a report of an older frame than one heard before is ignored.
    void Heard(std::uint32_t remoteFrame, int remoteAdvantage);
    std::uint32_t RemoteFrame() const { return m_remoteFrame; }
    // This side's advantage after running frame `ran`, as its inputs packet reports it.
    std::int8_t Advantage(std::uint32_t ran) const;
    // Called once a tick that could run a frame, `ran` the last frame run: true when this
    // tick is to be given up.
    bool ShouldSkip(std::uint32_t ran);

private:
    std::uint32_t m_remoteFrame = 0;
    int m_remoteAdvantage = 0;
    int m_ticksSinceSkip = 0;
};
