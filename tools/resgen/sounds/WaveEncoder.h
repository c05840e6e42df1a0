#pragma once

#include <cstdint>
#include <vector>

// Turns a mono signal (-1 .. 1) into the game's WAVE format: RIFF, PCM, mono, 44100 Hz,
// 8 bits unsigned, with an 18-byte fmt chunk because the player copies 18 bytes of it.
class WaveEncoder {
public:
    static constexpr int kSampleRate = 44100;

    // Fades the first and last few samples so no voice starts or stops with a click; the
    // last sample is exactly the midpoint 128.
    static std::vector<std::uint8_t> Encode(const std::vector<double>& signal);
};
