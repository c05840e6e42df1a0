#pragma once

#include <cstdint>
#include <cstdio>

namespace host {

// Writes 16-bit PCM at 44100 Hz into a WAV file as it comes; Close fills in the sizes.
class WavWriter {
public:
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
