#pragma once

#include <cstdint>

namespace host {

// Holds the buffers handed to a real-time device against the wall clock, to tell how long it
// had nothing to play. The device is taken to play on from the end of the first buffer at
// AUDIO_SAMPLE_RATE: buffer k is due when the frames of the buffers before it have played.
// A buffer that comes after that left the device dry for as long as it was late; the dry
// time only grows when a buffer is later than any before it, so the wake-up jitter of a
// device that pulls just in time counts once, not at every buffer. The figures are upper
// bounds: a device that holds more than it was asked for plays on through some of this, and
// one that starts playing later than the first buffer (a sound server opening its stream:
// through PulseAudio 0.2 to 1 s a run, as much in 5 s runs as in 60 s ones) counts its
// start as dry time.
class PlayoutClock {
public:
    void Reset();
    // The buffer of `frames` frames was ready at `endNs` (a steady clock).
    void BufferDone(std::uint64_t endNs, int frames);

    // Times the device ran dry: a run of late buffers counts once.
    std::uint64_t DrySpells() const { return m_drySpells; }
    // How long, in all, it had nothing to play.
    std::uint64_t DryNs() const { return m_maxLagNs; }
    std::uint64_t Frames() const { return m_frames; }

private:
    std::uint64_t m_startNs = 0;
    std::uint64_t m_frames = 0; // handed over since the first buffer, that one included
    std::uint64_t m_maxLagNs = 0;
    std::uint64_t m_drySpells = 0;
    bool m_dry = false;
};

} // namespace host
