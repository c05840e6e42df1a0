/*
 * Checks sound effect slots by listening to the mixed output. The test wave is a constant level,
 * so the mean of the output divided by the level of one voice gives the number of voices sounding.
 * Tests load slots, call Play and pull frames from the rig, which is also what makes voices
 * progress and end. The slots share one sound device through AudioSystem, so destroying one slot
 * can affect the others.
 */
#include "audio/AudioRig.h"
#include "host/audio/IVoice.h"
#include "host/audio/Limiter.h"
#include "host/audio/VoiceMixer.h"
#include "platform/CSoundEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace audiotest;

namespace {

constexpr int kWave = 143;
constexpr int kLength = 2000;
// Each voice adds (136 - 128) / 128 at the mixer's voice gain: small enough that even six
// voices stay below the limiter.
constexpr float kLevel = 8.0f / 128.0f * host::MIXER_VOICE_GAIN;

// Averages the first channel of interleaved stereo. The range must not be empty and must lie
// inside the buffer.
float Mean(const std::vector<float>& stereo, std::size_t firstFrame, std::size_t frames) {
    double sum = 0;
    for (std::size_t i = firstFrame; i < firstFrame + frames; ++i) {
        sum += stereo[2 * i];
    }
    return static_cast<float>(sum / static_cast<double>(frames));
}

// The limiter puts sound out this many frames late, so measurements skip that much at the start of
// a pull.
constexpr std::size_t kLate = host::Limiter::LATENCY;

// Voices sounding now, measured from the output level once it has come through the limiter.
int Voices(AudioRig& rig, int frames = 100) {
    // Measuring also moves time on: each call plays frames + kLate frames of every sounding voice,
    // which the frame sums in the tests below have to allow for.
    std::vector<float> out = rig.Pull(frames + static_cast<int>(kLate));
    return static_cast<int>(
        std::lround(Mean(out, kLate, static_cast<std::size_t>(frames)) / kLevel));
}

class SoundEffectTest : public ::testing::Test {
protected:
    void SetUp() override { rig.AddWave(kWave, Wave(Constant(136, kLength))); }
    // Belongs to the fixture, so it outlives the slots that a test body declares.
    AudioRig rig;
};

} // namespace

TEST_F(SoundEffectTest, LoadMakesThreeVoicesThatPlayTheSoundOnce) {
    CSoundEffect slot;
    ASSERT_TRUE(slot.Load(kWave));
    EXPECT_TRUE(slot.m_enabled);
    for (host::IVoice* voice : slot.m_buffers) {
        EXPECT_NE(voice, nullptr);
    }
    EXPECT_TRUE(slot.Play());
    std::vector<float> out = rig.Pull(kLength + 500);
    EXPECT_NEAR(Mean(out, kLate, kLength), kLevel, 1e-6);
    // This window ends at 2400 + kLate of the 2500 frames pulled, so it fits only while kLate is
    // at most 100.
    EXPECT_NEAR(Mean(out, kLength + kLate, 400), 0.0f, 1e-6); // once, no looping
}

TEST_F(SoundEffectTest, FourthRequestWhileThreeSoundIsDropped) {
    CSoundEffect slot;
    ASSERT_TRUE(slot.Load(kWave));
    for (int i = 0; i < 4; ++i) {
        // Play returns true for the dropped fourth request as well; only the output shows what
        // really sounded.
        EXPECT_TRUE(slot.Play());
    }
    EXPECT_EQ(Voices(rig), 3);
    // The three end together and nothing was kept for later.
    rig.Pull(kLength - 100);
    // By now 100 + kLate + 1900 frames have passed, enough for copies of 2000 frames to end and
    // leave the limiter. A request kept for later would be heard here.
    EXPECT_EQ(Voices(rig), 0);
}

TEST_F(SoundEffectTest, RequestAfterOneCopyEndedPlaysAtOnce) {
    CSoundEffect slot;
    ASSERT_TRUE(slot.Load(kWave));
    slot.Play();
    rig.Pull(kLength / 2);
    slot.Play();
    slot.Play();
    EXPECT_EQ(Voices(rig), 3);
    slot.Play();                 // dropped: all three sound
    rig.Pull(kLength / 2 - 100); // the first copy has just ended
    // The first copy has had 1000 + (100 + kLate) + 900 frames and is over; the other two started
    // 1000 frames later and still sound.
    EXPECT_EQ(Voices(rig, 50), 2);
    slot.Play();
    EXPECT_EQ(Voices(rig, 50), 3);
}

TEST_F(SoundEffectTest, SlotsWithTheSameSoundHaveTheirOwnVoices) {
    CSoundEffect slots[2];
    ASSERT_TRUE(slots[0].Load(kWave));
    ASSERT_TRUE(slots[1].Load(kWave));
    for (int i = 0; i < 3; ++i) {
        slots[0].Play();
        slots[1].Play();
    }
    // If slots with the same wave shared voices, only three would be heard.
    EXPECT_EQ(Voices(rig), 6);
}

TEST_F(SoundEffectTest, DisabledSlotStaysSilentUntilEnabledAgain) {
    CSoundEffect slot;
    ASSERT_TRUE(slot.Load(kWave));
    slot.SetEnabled(false);
    EXPECT_TRUE(slot.Play());
    EXPECT_EQ(Voices(rig), 0);
    slot.SetEnabled(true);
    EXPECT_TRUE(slot.Play());
    // One voice, not two: the request made while the slot was disabled was not kept.
    EXPECT_EQ(Voices(rig), 1);
}

TEST_F(SoundEffectTest, SlotNeverLoadedPlaysNothing) {
    CSoundEffect slots[SOUND_SLOT_COUNT];
    for (int i = 0; i < SOUND_SLOT_COUNT - 1; ++i) {
        ASSERT_TRUE(slots[i].Load(kWave));
    }
    // Nine slots with three voices each make the 27 below, and index 9 is the one left unloaded.
    // Both numbers depend on SOUND_SLOT_COUNT being 10.
    EXPECT_TRUE(slots[9].Play());
    EXPECT_EQ(Voices(rig), 0);
    EXPECT_EQ(host::AudioSystem::Mixer()->VoiceCount(), 27);
}

TEST_F(SoundEffectTest, FirstSlotDestroyedReleasesEveryVoice) {
    // Held by pointer so that it can be destroyed while the second slot still exists and is
    // sounding.
    auto first = std::make_unique<CSoundEffect>();
    CSoundEffect second;
    ASSERT_TRUE(first->Load(kWave));
    ASSERT_TRUE(second.Load(kWave));
    second.Play();
    first.reset();
    EXPECT_EQ(host::AudioSystem::Mixer()->VoiceCount(), 0);
    EXPECT_TRUE(host::AudioSystem::Sound()->Released());
    // False here, unlike the true that a disabled or never loaded slot returns.
    EXPECT_FALSE(second.Play()); // its voice is gone
    EXPECT_EQ(Voices(rig), 0);
    // A slot loaded after the release gets no voices.
    CSoundEffect late;
    EXPECT_FALSE(late.Load(kWave));
    EXPECT_FALSE(late.m_enabled);
}

TEST(SoundEffectWithoutAudio, LoadFailsAndDisablesTheSlot) {
    host::AudioSystem::Uninstall();
    CSoundEffect slot;
    EXPECT_FALSE(slot.Load(kWave));
    EXPECT_FALSE(slot.m_enabled);
    EXPECT_TRUE(slot.Play());
}

TEST_F(SoundEffectTest, BadWaveResourcesDisableTheSlot) {
    // Takes the file by value, so the intact one stays as it is, and writes the size in
    // little-endian order.
    auto withSize = [](Bytes file, int at, std::uint32_t size) {
        for (int i = 0; i < 4; ++i) {
            file[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(size >> (8 * i));
        }
        return file;
    };
    const Bytes good = Wave(Constant(136, 64));
    // fmt chunk body at 20 (18 bytes), data header at 38, its size at 42, samples at 46.
    Bytes stereo = good;
    // Offset 22 is the channel count, 2 bytes into the format body; offset 34 below is the bits
    // per sample, 14 bytes in.
    stereo[22] = 2;
    Bytes sixteenBit = good;
    sixteenBit[34] = 16;
    Bytes noData = Riff("WAVE", Chunk("fmt ", FormatBody(1, 44100, 8)));
    Bytes emptyData = Wave(Bytes{});
    Bytes truncated(good.begin(), good.end() - 10);
    Bytes noFormat = Riff("WAVE", Chunk("data", Constant(200, 64)));
    struct Case {
        const char* name;
        Bytes file;
        bool loads;
    };
    // The wave holds 64 samples, so 65 is one too many. Added to the sample offset 46 in 32 bits,
    // 0xFFFFFFF0 would wrap to 30 and seem to lie inside the file.
    const Case cases[] = {
        {"intact", good, true},
        {"data size past the end", withSize(good, 42, 65), false},
        {"data size wraps", withSize(good, 42, 0xFFFFFFF0u), false},
        {"truncated", truncated, false},
        {"stereo", stereo, false},
        {"16-bit", sixteenBit, false},
        {"no data chunk", noData, false},
        {"empty data chunk", emptyData, false},
        {"no fmt chunk", noFormat, false},
    };
    int id = 500;
    for (const Case& c : cases) {
        rig.AddWave(id, c.file);
        // A fresh shared device for each case: the last case's slot released its own.
        host::AudioSystem::Install(&rig.device, &rig.synth);
        CSoundEffect slot;
        EXPECT_EQ(slot.Load(id), c.loads) << c.name;
        EXPECT_EQ(slot.m_enabled, c.loads) << c.name;
        // A slot that failed to load still accepts the request and stays silent, so a bad resource
        // does not show up as a playing error.
        EXPECT_TRUE(slot.Play()) << c.name;
        EXPECT_EQ(Voices(rig, 50), c.loads ? 1 : 0) << c.name;
        ++id;
    }
    CSoundEffect missing;
    EXPECT_FALSE(missing.Load(999));
    EXPECT_FALSE(missing.m_enabled);
}
