#pragma once

#include <cstdint>

namespace host {

constexpr std::uint16_t WAVE_FORMAT_PCM = 1;
// The first 18 bytes of a WAVE file's "fmt " chunk.
constexpr std::uint32_t WAVE_FORMAT_BYTES = 18;

// A WAVE sound's format record, as its "fmt " chunk stores it (little-endian, 18 bytes).
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;

    // Decodes the 18 stored bytes.
    static WaveFormat FromBytes(const std::uint8_t* bytes);
};

} // namespace host
