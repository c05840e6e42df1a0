#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace host {

// Writes 16-bit PCM at 44100 Hz into a WAV file as it comes; Close fills in the sizes. Encode
// makes a whole file at once, of any depth, for sounds that are complete in memory.
class WavWriter {
public:
    // A PCM WAVE file at 44100 Hz: RIFF, a "fmt " chunk of `formatBytes` bytes (16, or 18 with
    // a zero extra size), and `data` (whole frames) padded to an even size. Empty on bad input.
    static std::vector<std::uint8_t> Encode(int channels, int bitsPerSample,
                                            std::uint32_t formatBytes,
                                            const std::vector<std::uint8_t>& data);

    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const char* path, int channels);
    // `frames` frames of interleaved samples; false once a write failed.
    bool Write(const std::int16_t* samples, int frames);
    // Completes the header; false when the file could not be finished.
    bool Close();

private:
    std::FILE* m_file = nullptr;
    int m_channels = 0;
    std::uint32_t m_frames = 0;
    bool m_failed = false;
};

} // namespace host
