/*
 * Builds PCM WAV data either in memory in one call or as a stream to a file, with one header
 * builder behind both. Streaming first writes a header with a data size of zero, counts frames as
 * samples go out, and on closing seeks back to write the header again with the real sizes. A
 * failed write latches until the next open, so later writes are refused.
 */
#include "host/audio/WavWriter.h"

#include "host/audio/AudioDevice.h"
#include "host/audio/WaveFormat.h"
#include "host/bytes/LittleEndian.h"

namespace host {

namespace {

// The headers before the samples: 44 bytes, or 46 with an 18-byte "fmt " chunk.
std::vector<std::uint8_t> MakeHeader(int channels, int bitsPerSample, std::uint32_t formatBytes,
                                     std::uint32_t dataBytes) {
    const auto blockAlign = static_cast<std::uint16_t>(channels * bitsPerSample / 8);
    std::vector<std::uint8_t> h;
    AppendTag(h, "RIFF");
    // The RIFF size leaves out its own 8 leading bytes: 16 format bytes and 5 data bytes give 4 +
    // 8 + 16 + 8 + 5 + 1 = 42, for a file of 50.
    AppendLe32(h, 4 + 8 + formatBytes + 8 + dataBytes + (dataBytes & 1));
    AppendTag(h, "WAVE");
    AppendTag(h, "fmt ");
    AppendLe32(h, formatBytes);
    AppendLe16(h, WAVE_FORMAT_PCM);
    AppendLe16(h, static_cast<std::uint16_t>(channels));
    AppendLe32(h, AUDIO_SAMPLE_RATE);
    AppendLe32(h, AUDIO_SAMPLE_RATE * static_cast<std::uint32_t>(blockAlign));
    AppendLe16(h, blockAlign);
    AppendLe16(h, static_cast<std::uint16_t>(bitsPerSample));
    if (formatBytes == WAVE_FORMAT_BYTES) {
        AppendLe16(h, 0); // no extra format bytes
    }
    AppendTag(h, "data");
    AppendLe32(h, dataBytes);
    return h;
}

} // namespace

std::vector<std::uint8_t> WavWriter::Encode(int channels, int bitsPerSample,
                                            std::uint32_t formatBytes,
                                            const std::vector<std::uint8_t>& data) {
    const std::size_t frameBytes = static_cast<std::size_t>(channels * bitsPerSample / 8);
    // The channel and depth checks come first, so the modulo never divides by zero. The size limit
    // leaves room for the header bytes in the 32-bit RIFF size.
    if ((channels != 1 && channels != 2) || (bitsPerSample != 8 && bitsPerSample != 16) ||
        (formatBytes != 16 && formatBytes != WAVE_FORMAT_BYTES) || data.size() % frameBytes != 0 ||
        data.size() > 0xFFFFFF00u) {
        return {};
    }
    std::vector<std::uint8_t> out =
        MakeHeader(channels, bitsPerSample, formatBytes, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1) {
        out.push_back(0); // RIFF chunks are padded to an even size
    }
    return out;
}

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
    // Same length as the header Close writes, so the later overwrite ends exactly where the
    // samples begin.
    const std::vector<std::uint8_t> header = MakeHeader(channels, 16, 16, 0);
    m_failed = std::fwrite(header.data(), 1, header.size(), m_file) != header.size();
    return !m_failed;
}

bool WavWriter::Write(const std::int16_t* samples, int frames) {
    if (!m_file || m_failed || frames < 0) {
        return false;
    }
    // A RIFF size cannot name more than 4 GB.
    const std::uint64_t total = (static_cast<std::uint64_t>(m_frames) + frames) * 2u * m_channels;
    if (total > 0xFFFFFF00u) {
        m_failed = true;
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(frames) * m_channels;
    std::uint8_t bytes[2 * 1024];
    std::size_t done = 0;
    while (done < count) {
        std::size_t n = count - done < 1024 ? count - done : 1024;
        for (std::size_t i = 0; i < n; ++i) {
            // Stored byte by byte, so the file is little-endian whatever the host's order.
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
    const std::vector<std::uint8_t> header =
        MakeHeader(m_channels, 16, 16, m_frames * 2u * static_cast<std::uint32_t>(m_channels));
    if (ok) {
        ok = std::fseek(m_file, 0, SEEK_SET) == 0 &&
             std::fwrite(header.data(), 1, header.size(), m_file) == header.size();
    }
    // fclose stands before the && so the file is closed even after a failure; its result counts
    // because buffered bytes may only be written here.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    return ok;
}

} // namespace host
