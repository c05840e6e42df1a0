// The player's two volumes: effects as the mixer's gain, music as the synth's, and nothing
// louder than the limiter's ceiling at full volume.
#include "audio/AudioRig.h"
#include "host/audio/Limiter.h"
#include "platform/CSoundEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace audiotest;

namespace {

// A synth whose every sample is the same level: what reaches the output is its gain.
class LevelSynth : public host::ISynth {
public:
    explicit LevelSynth(float level) : m_level(level) {}
    void ShortMessage(std::uint32_t) override {}
    void LongMessage(const std::uint8_t*, std::uint32_t) override {}
    void Render(float* stereo, int frames) override {
        for (int i = 0; i < 2 * frames; ++i) {
            stereo[i] = (i / 2) % 2 == 0 ? m_level : -m_level;
        }
    }

private:
    float m_level;
};

// A quiet square wave in 8-bit PCM: well below the limiter, so the mix passes unchanged.
Bytes QuietSquare(std::size_t count) {
    Bytes samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = (i / 50) % 2 == 0 ? 128 + 40 : 128 - 40;
    }
    return samples;
}

Bytes LoudSquare(std::size_t count) {
    Bytes samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = (i / 50) % 2 == 0 ? 255 : 0;
    }
    return samples;
}

float Peak(const std::vector<float>& samples, std::size_t from = 0) {
    float peak = 0;
    for (std::size_t i = from; i < samples.size(); ++i) {
        peak = std::max(peak, std::fabs(samples[i]));
    }
    return peak;
}

class Volumes : public testing::Test {
protected:
    void TearDown() override { host::AudioSystem::SetVolumes(100, 100); }
};

// One effect played at each volume: the output is the full-volume output times the volume.
TEST_F(Volumes, EffectsVolumeScalesTheMixersVoices) {
    std::vector<float> full;
    for (int percent : {100, 50, 25, 0}) {
        AudioRig rig(false);
        rig.AddWave(1, Wave(QuietSquare(4000)));
        host::AudioSystem::SetVolumes(percent, 100);
        EXPECT_FLOAT_EQ(host::AudioSystem::EffectsGain(), static_cast<float>(percent) / 100.0f);
        CSoundEffect slot;
        ASSERT_TRUE(slot.Load(1));
        slot.Play();
        const std::vector<float> out = rig.Pull(3000);
        if (percent == 100) {
            full = out;
            // The full volume is the level the mixer always had.
            EXPECT_NEAR(Peak(out), 40.0f / 128.0f * host::MIXER_VOICE_GAIN, 1e-6f);
            continue;
        }
        ASSERT_EQ(out.size(), full.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            ASSERT_NEAR(out[i], full[i] * static_cast<float>(percent) / 100.0f, 1e-6f)
                << percent << "% sample " << i;
        }
    }
}

TEST_F(Volumes, MusicVolumeScalesTheSynthAndLeavesTheEffects) {
    LevelSynth synth(0.25f);
    for (int percent : {100, 80, 30, 0}) {
        host::OfflineAudioDevice device{host::AudioFormat{2, host::SampleType::Float32}};
        ASSERT_TRUE(host::AudioSystem::Install(&device, &synth));
        host::AudioSystem::SetVolumes(100, percent);
        std::vector<float> out(2 * 1000);
        device.PullStereo(1000, out.data());
        host::AudioSystem::Uninstall();
        // Past the limiter's delay every frame is the synth's level at the music's gain.
        const float expected = 0.25f * static_cast<float>(percent) / 100.0f;
        for (std::size_t i = 2 * host::Limiter::LATENCY; i < out.size(); ++i) {
            ASSERT_NEAR(std::fabs(out[i]), expected, 1e-6f) << percent << "% sample " << i;
        }
    }
}

TEST_F(Volumes, OutOfRangeVolumesAreHeldAtTheirEnds) {
    host::AudioSystem::SetVolumes(-20, 250);
    EXPECT_EQ(host::AudioSystem::EffectsGain(), 0.0f);
    EXPECT_EQ(host::AudioSystem::MusicGain(), 1.0f);
}

TEST_F(Volumes, FullVolumesOfEverythingStayBelowFullScale) {
    // Loud music and every slot's voices at once, both volumes at 100 %.
    LevelSynth synth(0.8f);
    host::OfflineAudioDevice device{host::AudioFormat{2, host::SampleType::Float32}};
    ASSERT_TRUE(host::AudioSystem::Install(&device, &synth));
    host::AudioSystem::SetVolumes(100, 100);
    Bytes wave = Wave(LoudSquare(44100));
    host::ResourceEntry entry{host::ResourceType::Wave, 1, wave.data(), wave.size()};
    host::SetResourceTable(&entry, 1);
    std::vector<float> out(2 * 22050);
    {
        // The slots go before the sound system they play on.
        CSoundEffect slots[9];
        for (CSoundEffect& slot : slots) {
            ASSERT_TRUE(slot.Load(1));
            for (int i = 0; i < SOUND_VOICES; ++i) {
                slot.Play();
            }
        }
        device.PullStereo(22050, out.data());
    }
    host::AudioSystem::Uninstall();
    host::SetResourceTable(nullptr, 0);
    EXPECT_LE(Peak(out), host::Limiter::CEILING + 1e-6f);
    EXPECT_GT(Peak(out), 0.8f); // held under the ceiling, not silenced
}

} // namespace
