/*
 * Streams samples to a file behind a 44-byte header whose sizes are known only at the end. Open
 * writes the header for zero bytes of data, Write appends and counts frames, and Close goes back
 * to the start and writes the header again. After a failed write m_failed makes Write refuse more,
 * and Close then leaves the header alone but still closes the file.
 */
#include "host/audio/WavWriter.h"

#include "host/audio/AudioDevice.h"
#include "host/bytes/LittleEndian.h"

namespace host {

namespace {

void MakeHeader(std::uint8_t* h, int channels, std::uint32_t dataBytes) {
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(2 * channels);
    h[0] = 'R', h[1] = 'I', h[2] = 'F', h[3] = 'F';
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    PutLe32(h + 4, 36 + dataBytes);
    h[8] = 'W', h[9] = 'A', h[10] = 'V', h[11] = 'E';
    h[12] = 'f', h[13] = 'm', h[14] = 't', h[15] = ' ';
    PutLe32(h + 16, 16);
    PutLe16(h + 20, 1);
    PutLe16(h + 22, static_cast<std::uint16_t>(channels));
    PutLe32(h + 24, AUDIO_SAMPLE_RATE);
    PutLe32(h + 28, AUDIO_SAMPLE_RATE * static_cast<std::uint32_t>(blockAlign));
    PutLe16(h + 32, blockAlign);
    PutLe16(h + 34, 16);
    h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
    PutLe32(h + 40, dataBytes);
}

} // namespace

WavWriter::~WavWriter() {
    Close();
}

bool WavWriter::Open(const char* path, int channels) {
    Close();
    if (channels != 1 && channels != 2) {
        return false;
    }
    m_file = std::fopen(path, "wb");
    if (!m_file) {
        return false;
    }
    m_channels = channels;
    m_frames = 0;
    m_failed = false;
    std::uint8_t header[44];
    MakeHeader(header, channels, 0);
    // On failure the file stays open until Close, the destructor or another Open closes it.
    m_failed = std::fwrite(header, 1, sizeof header, m_file) != sizeof header;
    return !m_failed;
}

bool WavWriter::Write(const std::int16_t* samples, int frames) {
    if (!m_file || m_failed || frames < 0) {
        return false;
    }
    // A RIFF size cannot name more than 4 GB.
    const std::uint64_t total = (static_cast<std::uint64_t>(m_frames) + frames) * 2u * m_channels;
    // The margin below 4 GB leaves room for the 36 added in the header and keeps the 32-bit size
    // computed in Close from wrapping.
    if (total > 0xFFFFFF00u) {
        m_failed = true;
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(frames) * m_channels;
    std::uint8_t bytes[2 * 1024];
    std::size_t done = 0;
    // 1500 stereo frames are 3000 samples, written as 1024, 1024 and 952.
    while (done < count) {
        std::size_t n = count - done < 1024 ? count - done : 1024;
        for (std::size_t i = 0; i < n; ++i) {
            PutLe16(bytes + 2 * i, static_cast<std::uint16_t>(samples[done + i]));
        }
        if (std::fwrite(bytes, 2, n, m_file) != n) {
            m_failed = true;
            return false;
        }
        done += n;
    }
    m_frames += static_cast<std::uint32_t>(frames);
    return true;
}

bool WavWriter::Close() {
    if (!m_file) {
        return false;
    }
    bool ok = !m_failed;
    std::uint8_t header[44];
    MakeHeader(header, m_channels, m_frames * 2u * static_cast<std::uint32_t>(m_channels));
    if (ok) {
        ok = std::fseek(m_file, 0, SEEK_SET) == 0 &&
             std::fwrite(header, 1, sizeof header, m_file) == sizeof header;
    }
    // fclose stands first so that it runs even after a failure; it also flushes buffered data, so
    // its own result counts.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    return ok;
}

} // namespace host
