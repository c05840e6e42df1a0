// WAVE files made whole in memory, as the generator writes the game's sounds. The file the
// headless driver writes as it goes is tested with the mixer (tests/audio).
#include "host/audio/WavWriter.h"
#include "host/audio/WaveFormat.h"
#include "host/bytes/LittleEndian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(WavWriter, EncodesAWholeFileInEitherFormatChunkSize) {
    struct Case {
        int channels, bits;
        std::uint32_t formatBytes;
        Bytes data;
        std::size_t header; // bytes before the samples
    };
    const Case cases[] = {
        {1, 8, 18, {0x80, 0x81, 0x7F}, 46}, // the generator's sounds: odd, so padded
        {2, 16, 16, {1, 0, 2, 0}, 44},
        {1, 8, 16, {}, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.bits) +
                     " bits, fmt " + std::to_string(c.formatBytes));
        const Bytes file = host::WavWriter::Encode(c.channels, c.bits, c.formatBytes, c.data);
        const std::size_t padded = c.data.size() + (c.data.size() & 1);
        ASSERT_EQ(file.size(), c.header + padded);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
        EXPECT_EQ(host::ReadLe32(file.data() + 4), file.size() - 8);
        EXPECT_EQ(host::ReadLe32(file.data() + 16), c.formatBytes);
        const host::WaveFormat format = host::WaveFormat::FromBytes(file.data() + 20);
        EXPECT_EQ(format.formatTag, host::WAVE_FORMAT_PCM);
        EXPECT_EQ(format.channels, c.channels);
        EXPECT_EQ(format.samplesPerSec, 44100u);
        EXPECT_EQ(format.blockAlign, c.channels * c.bits / 8);
        EXPECT_EQ(format.avgBytesPerSec, 44100u * format.blockAlign);
        EXPECT_EQ(format.bitsPerSample, c.bits);
        const std::size_t data = c.header - 8;
        EXPECT_EQ(std::string(file.begin() + static_cast<std::ptrdiff_t>(data),
                              file.begin() + static_cast<std::ptrdiff_t>(data) + 4),
                  "data");
        EXPECT_EQ(host::ReadLe32(file.data() + data + 4), c.data.size());
        EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(),
                               file.begin() + static_cast<std::ptrdiff_t>(c.header)));
        if (padded != c.data.size()) {
            EXPECT_EQ(file.back(), 0);
        }
    }
    // No file for what no player reads: half a frame, an odd depth, a fmt chunk of other size.
    EXPECT_TRUE(host::WavWriter::Encode(2, 16, 16, {1, 0, 2}).empty());
    EXPECT_TRUE(host::WavWriter::Encode(1, 12, 16, {1, 2}).empty());
    EXPECT_TRUE(host::WavWriter::Encode(3, 8, 16, {1, 2, 3}).empty());
    EXPECT_TRUE(host::WavWriter::Encode(1, 8, 20, {1, 2}).empty());
}

} // namespace
