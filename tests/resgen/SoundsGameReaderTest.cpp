// The generated sound effects read back through the game's own WAVE reader, from a resource
// table as the game's executables install it.
#include "GeneratedFolder.h"
#include "host/resources/ResourceTable.h"
#include "platform/CWaveResource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Expected {
    int id;
    std::uint32_t samples;
};

// One mono 8-bit sample takes one byte, so samples is also the size of the data in bytes: effect
// 143 has 8820 bytes, which is 0.2 seconds at 44100 per second.
const Expected kSounds[] = {
    {143, 8820}, {144, 3413},  {138, 29184}, {139, 116350},
    {154, 4410}, {156, 45184}, {160, 34667}, {167, 10757},
};

TEST(SoundsGameReaderTest, TheGameReadsEveryEffectWithItsFormatAndLength) {
    GeneratedFolder generated(GenerateSounds);
    ASSERT_TRUE(generated.Ok());

    std::vector<std::vector<std::uint8_t>> files;
    std::vector<host::ResourceEntry> table;
    for (const Expected& e : kSounds) {
        files.push_back(generated.Read("wave-" + std::to_string(e.id) + ".wav"));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        table.push_back(
            {host::ResourceType::Wave, kSounds[i].id, files[i].data(), files[i].size()});
    }
    host::SetResourceTable(table.data(), static_cast<int>(table.size()));

    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.id);
        CWaveResource wave(e.id);
        host::WaveFormat format;
        ASSERT_TRUE(wave.ReadFormat(&format));
        EXPECT_EQ(format.formatTag, host::WAVE_FORMAT_PCM);
        EXPECT_EQ(format.channels, 1);
        EXPECT_EQ(format.samplesPerSec, 44100u);
        EXPECT_EQ(format.avgBytesPerSec, 44100u);
        EXPECT_EQ(format.blockAlign, 1);
        EXPECT_EQ(format.bitsPerSample, 8);
        EXPECT_EQ(format.extraSize, 0);
        ASSERT_EQ(wave.DataSize(), e.samples);
        std::uint8_t* data = nullptr;
        ASSERT_EQ(wave.ReadData(data, e.samples), e.samples);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data[e.samples - 1], 128);
        delete[] data;
    }
    host::SetResourceTable(nullptr, 0);
}

} // namespace
