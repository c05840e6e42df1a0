#pragma once

#include <cstdint>

namespace host {

// The one rate of the whole sound path: the synth renders at it, the sequencer times its
// events in its samples, the mixer and every device play at it.
constexpr int AUDIO_SAMPLE_RATE = 44100;

// The instrument the MIDI stream plays. Messages and rendering come from the audio thread
// (or from a stream function holding the MIDI layer's lock), never at the same time.
class ISynth {
public:
    virtual ~ISynth() = default;

    // A channel message: status in the low byte, then the data bytes.
    virtual void ShortMessage(std::uint32_t message) = 0;
    // A system-exclusive message, F0 ... F7.
    virtual void LongMessage(const std::uint8_t* bytes, std::uint32_t length) = 0;
    // Writes `frames` interleaved stereo frames.
    virtual void Render(float* stereo, int frames) = 0;
    // A program change that a queued block will send later: a synth that loads instruments
    // on demand loads this one now, so the audio thread never waits for it. Called on the
    // thread that queues the block, outside the MIDI layer's lock, maybe while the audio
    // thread renders.
    virtual void Prepare(std::uint32_t programChange) { (void)programChange; }
};

} // namespace host
