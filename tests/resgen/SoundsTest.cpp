// Reads every generated sound effect back and checks what the game's player relies on:
// the format, the exact length of each effect, clean starts and ends, and headroom.
#include "GeneratedFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using audiotest::Le16At;
using audiotest::Le32At;
using audiotest::TagAt;

struct Chunk {
    std::size_t offset = 0; // of the chunk's body
    std::uint32_t size = 0;
    bool found = false;
};

// Finds a chunk inside a RIFF form, walking the chunk list as a RIFF reader does.
Chunk FindChunk(const std::vector<std::uint8_t>& b, const char* tag) {
    Chunk c;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        std::uint32_t size = Le32At(b, at + 4);
        if (TagAt(b, at) == tag) {
            c = {at + 8, size, at + 8 + size <= b.size()};
            return c;
        }
        at += 8 + size + (size & 1);
    }
    return c;
}

std::string SoundFile(int id) {
    return "wave-" + std::to_string(id) + ".wav";
}

struct Expected {
    int id;
    std::uint32_t samples;
};

const Expected kSounds[] = {
    {143, 8820}, {144, 3413},  {138, 29184}, {139, 116350},
    {154, 4410}, {156, 45184}, {160, 34667}, {167, 10757},
};

class SoundsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_sounds = std::make_unique<GeneratedFolder>(GenerateSounds);
        ASSERT_TRUE(s_sounds->Ok());
    }
    static void TearDownTestSuite() { s_sounds.reset(); }
    static std::vector<std::uint8_t> Wave(int id) { return s_sounds->Read(SoundFile(id)); }
    static std::unique_ptr<GeneratedFolder> s_sounds;
};

std::unique_ptr<GeneratedFolder> SoundsTest::s_sounds;

TEST_F(SoundsTest, EveryEffectIsMonoEightBitPcmAt44100WithItsExactLength) {
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.id);
        std::vector<std::uint8_t> b = Wave(e.id);
        ASSERT_GE(b.size(), 12u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
        EXPECT_EQ(Le32At(b, 4), b.size() - 8);

        Chunk fmt = FindChunk(b, "fmt ");
        ASSERT_TRUE(fmt.found);
        // The player copies 18 bytes of this chunk as its format record.
        ASSERT_EQ(fmt.size, 18u);
        EXPECT_EQ(Le16At(b, fmt.offset), 1);     // PCM
        EXPECT_EQ(Le16At(b, fmt.offset + 2), 1); // mono
        EXPECT_EQ(Le32At(b, fmt.offset + 4), 44100u);
        EXPECT_EQ(Le32At(b, fmt.offset + 8), 44100u);
        EXPECT_EQ(Le16At(b, fmt.offset + 12), 1);
        EXPECT_EQ(Le16At(b, fmt.offset + 14), 8);
        EXPECT_EQ(Le16At(b, fmt.offset + 16), 0);

        Chunk data = FindChunk(b, "data");
        ASSERT_TRUE(data.found);
        EXPECT_EQ(data.size, e.samples);
    }
}

TEST_F(SoundsTest, EffectsStartAndEndAtSilenceWithoutAJump) {
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.id);
        std::vector<std::uint8_t> b = Wave(e.id);
        Chunk data = FindChunk(b, "data");
        ASSERT_TRUE(data.found);
        const std::uint8_t* s = b.data() + data.offset;
        const std::size_t n = data.size;
        EXPECT_NEAR(s[0], 128, 1);
        EXPECT_EQ(s[n - 1], 128);
        // A click is a big step right at the edge; the fades keep the edges gentle.
        for (std::size_t i = 1; i < 16; ++i) {
            EXPECT_LE(std::abs(s[i] - s[i - 1]), 8) << "start, sample " << i;
            EXPECT_LE(std::abs(s[n - i] - s[n - i - 1]), 8) << "end, sample " << n - i;
            EXPECT_NEAR(s[n - i], 128, 6) << "end, sample " << n - i;
        }
    }
}

TEST_F(SoundsTest, EffectsAreAudibleButLeaveHeadroomForTheMix) {
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.id);
        std::vector<std::uint8_t> b = Wave(e.id);
        Chunk data = FindChunk(b, "data");
        ASSERT_TRUE(data.found);
        int peak = 0;
        double sum = 0.0;
        double energy = 0.0;
        for (std::size_t i = 0; i < data.size; ++i) {
            int v = b[data.offset + i] - 128;
            peak = std::max(peak, std::abs(v));
            sum += v;
            energy += static_cast<double>(v) * v;
        }
        double mean = sum / data.size;
        double rms = std::sqrt(energy / data.size);
        EXPECT_LE(peak, 100); // at most about -2 dB: many voices mix at once
        EXPECT_GE(peak, 30);
        EXPECT_GE(rms, 4.0);
        EXPECT_NEAR(mean, 0.0, 1.5); // no offset that would thump when a voice starts
    }
}

// Energy of a stretch of samples in frequency bands, from a plain DFT of Hann-windowed blocks.
struct Bands {
    double low = 0.0;   // below 250 Hz
    double high = 0.0;  // 2 to 8 kHz
    double total = 0.0; // 20 Hz to 11 kHz
    double air = 0.0;   // 12 kHz and up
};

Bands MeasureBands(const std::vector<double>& s) {
    constexpr std::size_t kBlock = 1024;
    constexpr double kPi = 3.14159265358979323846;
    std::vector<double> window(kBlock);
    std::vector<double> cosine(kBlock);
    std::vector<double> sine(kBlock);
    for (std::size_t i = 0; i < kBlock; ++i) {
        double a = 2.0 * kPi * static_cast<double>(i) / kBlock;
        window[i] = 0.5 - 0.5 * std::cos(a);
        cosine[i] = std::cos(a);
        sine[i] = std::sin(a);
    }
    Bands b;
    std::vector<double> v(kBlock);
    for (std::size_t start = 0; start + kBlock <= s.size(); start += kBlock / 2) {
        double mean = 0.0;
        for (std::size_t i = 0; i < kBlock; ++i) {
            mean += s[start + i];
        }
        mean /= kBlock;
        for (std::size_t i = 0; i < kBlock; ++i) {
            v[i] = (s[start + i] - mean) * window[i];
        }
        for (std::size_t k = 1; k < kBlock / 2; ++k) {
            double hz = static_cast<double>(k) * 44100.0 / kBlock;
            double re = 0.0;
            double im = 0.0;
            for (std::size_t i = 0; i < kBlock; ++i) {
                std::size_t at = (k * i) % kBlock;
                re += v[i] * cosine[at];
                im -= v[i] * sine[at];
            }
            double p = re * re + im * im;
            b.air += hz >= 12000.0 ? p : 0.0;
            if (k >= kBlock / 4) {
                continue;
            }
            b.total += p;
            b.low += hz < 250.0 ? p : 0.0;
            b.high += hz >= 2000.0 && hz < 8000.0 ? p : 0.0;
        }
    }
    return b;
}

std::vector<double> Samples(const std::vector<std::uint8_t>& b, const Chunk& data) {
    std::vector<double> s(data.size);
    for (std::size_t i = 0; i < data.size; ++i) {
        s[i] = (b[data.offset + i] - 128) / 128.0;
    }
    return s;
}

// Nothing wanted lies above 12 kHz: what is there is fizz. 30 dB under the body of the effect
// leaves only the 8-bit format's own grain.
TEST_F(SoundsTest, NoEffectCarriesFizzAbove12kHz) {
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.id);
        std::vector<std::uint8_t> b = Wave(e.id);
        Chunk data = FindChunk(b, "data");
        ASSERT_TRUE(data.found);
        const Bands bands = MeasureBands(Samples(b, data));
        ASSERT_GT(bands.total, 0.0);
        EXPECT_LE(10.0 * std::log10(bands.air / bands.total), -30.0);
    }
}

TEST_F(SoundsTest, TheVulcanIsALowThumpNotAHissEvenWhenHeld) {
    std::vector<std::uint8_t> b = Wave(143);
    Chunk data = FindChunk(b, "data");
    ASSERT_TRUE(data.found);
    std::vector<double> shot(data.size);
    for (std::size_t i = 0; i < data.size; ++i) {
        shot[i] = (b[data.offset + i] - 128) / 128.0;
    }
    // Held fire: a request every third frame (30 ms); a request while all three voices of the
    // slot sound is dropped.
    std::vector<double> held(44100, 0.0);
    std::vector<std::size_t> ends;
    for (std::size_t start = 0; start < held.size(); start += 1323) {
        ends.erase(
            std::remove_if(ends.begin(), ends.end(), [start](std::size_t e) { return e <= start; }),
            ends.end());
        if (ends.size() == 3) {
            continue;
        }
        ends.push_back(start + shot.size());
        for (std::size_t i = 0; i < shot.size() && start + i < held.size(); ++i) {
            held[start + i] += shot[i];
        }
    }
    for (const auto* s : {&shot, &held}) {
        SCOPED_TRACE(s == &shot ? "one shot" : "held");
        Bands bands = MeasureBands(*s);
        ASSERT_GT(bands.total, 0.0);
        EXPECT_GT(bands.low / bands.total, 0.6);
        EXPECT_LT(bands.high / bands.total, 0.02);
    }
}

TEST_F(SoundsTest, TheGeneratorGivesIdenticalBytesOnEveryRun) {
    GeneratedFolder other(GenerateSounds);
    ASSERT_TRUE(other.Ok());
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(Wave(e.id), other.Read(SoundFile(e.id)));
    }
}

} // namespace
