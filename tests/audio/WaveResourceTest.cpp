/*
 * Checks how CWaveResource finds a wave in the global resource table and reads its format and data
 * chunks. Table installs one in-memory wave under id 7 for the length of a scope, and the tests
 * load that id. They cover whole, short and absent chunks.
 */
#include "host/resources/ResourceTable.h"
#include "platform/CWaveResource.h"
#include "support/AudioTestData.h"

#include <gtest/gtest.h>

#include <memory>

using namespace audiotest;

namespace {

// The installed entry points into data, so the bytes must stay put while the table is in use; the
// destructor uninstalls it before they are freed. Declared ahead of the CWaveResource, it also
// outlives it.
struct Table {
    explicit Table(Bytes bytes) : data(std::move(bytes)) {
        entry = host::ResourceEntry{host::ResourceType::Wave, 7, data.data(), data.size()};
        host::SetResourceTable(&entry, 1);
    }
    ~Table() { host::SetResourceTable(nullptr, 0); }
    Bytes data;
    host::ResourceEntry entry;
};

} // namespace

TEST(CWaveResource, ReadsFormatSizeAndData) {
    Table table(Wave(Bytes{1, 2, 3, 4, 5}));
    CWaveResource wave(7);
    EXPECT_TRUE(wave.m_fromResource);
    host::WaveFormat format;
    ASSERT_TRUE(wave.ReadFormat(&format));
    EXPECT_EQ(format.formatTag, host::WAVE_FORMAT_PCM);
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.samplesPerSec, 44100u);
    EXPECT_EQ(format.bitsPerSample, 8);
    EXPECT_EQ(wave.DataSize(), 5u);

    std::uint8_t buffer[8] = {};
    std::uint8_t* destination = buffer;
    // A non-null pointer is filled in place; the null one below is replaced by a new buffer.
    EXPECT_EQ(wave.ReadData(destination, 3), 3u); // at most the maximum
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(buffer[3], 0);

    std::uint8_t* allocated = nullptr;
    EXPECT_EQ(wave.ReadData(allocated, 100), 5u); // at most the chunk
    ASSERT_NE(allocated, nullptr);
    // The caller owns the allocated array, so it is released here even if a later check fails.
    std::unique_ptr<std::uint8_t[]> owned(allocated);
    EXPECT_EQ(allocated[4], 5);

    wave.Free();
    EXPECT_EQ(wave.DataSize(), 0u);
    EXPECT_FALSE(wave.ReadFormat(&format));
}

TEST(CWaveResource, SixteenByteFormatChunkReadsWithoutTheExtraCount) {
    Bytes fmt = FormatBody(1, 44100, 8);
    // Drops the extra count at offset 16, so the data chunk's tag follows directly; reading 18
    // bytes would take "da" as a count of 24932.
    fmt.resize(16);
    Bytes chunks = Chunk("fmt ", fmt);
    Bytes data = Chunk("data", Bytes{200, 201});
    chunks.insert(chunks.end(), data.begin(), data.end());
    Table table(Riff("WAVE", chunks));
    CWaveResource wave(7);
    host::WaveFormat format;
    ASSERT_TRUE(wave.ReadFormat(&format));
    EXPECT_EQ(format.bitsPerSample, 8);
    EXPECT_EQ(format.extraSize, 0); // not the "da" of the next chunk
}

TEST(CWaveResource, MissingOrDamagedResourcesReadAsEmpty) {
    {
        host::SetResourceTable(nullptr, 0);
        CWaveResource wave;
        EXPECT_FALSE(wave.Load(7));
        host::WaveFormat format;
        EXPECT_FALSE(wave.ReadFormat(&format));
        EXPECT_EQ(wave.DataSize(), 0u);
    }
    {
        Bytes fmt = FormatBody(1, 44100, 8);
        // Twelve bytes end before the block alignment and the bits per sample, so the format is
        // incomplete.
        fmt.resize(12);
        Table table(Riff("WAVE", Chunk("fmt ", fmt)));
        CWaveResource wave(7);
        host::WaveFormat format;
        EXPECT_FALSE(wave.ReadFormat(&format));
        EXPECT_EQ(wave.DataSize(), 0u);
    }
}
