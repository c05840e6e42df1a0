#include "audio/AudioRig.h"
#include "host/audio/Limiter.h"
#include "host/audio/TruePeakDetector.h"
#include "host/audio/VoiceMixer.h"
#include "host/audio/WavWriter.h"
#include "platform/CSoundEffect.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

using namespace audiotest;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A full-scale 441 Hz sine (100 samples a period) in 8-bit PCM.
Bytes LoudSine(std::size_t count) {
    Bytes samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<std::uint8_t>(
            std::lround(128.0 + 127.0 * std::sin(2.0 * kPi * static_cast<double>(i) / 100.0)));
    }
    return samples;
}

} // namespace

TEST(Mixer, TwentySevenLoudVoicesStayBelowFullScaleAndKeepTheirShape) {
    AudioRig rig;
    rig.AddWave(1, Wave(LoudSine(44100)));
    CSoundEffect slots[9];
    for (CSoundEffect& slot : slots) {
        ASSERT_TRUE(slot.Load(1));
        for (int i = 0; i < SOUND_VOICES; ++i) {
            slot.Play();
        }
    }
    std::vector<float> out = rig.Pull(22050);
    float peak = 0;
    for (float v : out) {
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LE(peak, host::Limiter::CEILING + 1e-6f);
    EXPECT_GT(peak, 0.8f); // loud, not squashed to nothing

    // Past the first peak the limiter holds a steady gain: the output is still a sine
    // (a clipped one would correlate far worse).
    double dot = 0, energyOut = 0, energyRef = 0;
    for (std::size_t i = 4410; i < 22050; ++i) {
        const double t = static_cast<double>(i) - host::Limiter::LATENCY;
        double ref = std::sin(2.0 * kPi * t / 100.0);
        dot += out[2 * i] * ref;
        energyOut += out[2 * i] * out[2 * i];
        energyRef += ref * ref;
    }
    EXPECT_GT(dot / std::sqrt(energyOut * energyRef), 0.999);

    // No flat tops in what the device puts out beyond those the 8-bit sound has itself:
    // a clipped wave would hold its peak value for many samples.
    const Bytes source = LoudSine(2000);
    int sourceRun = 1;
    for (std::size_t i = 1, run = 1; i < source.size(); ++i) {
        run = source[i] == source[i - 1] ? run + 1 : 1;
        sourceRun = std::max(sourceRun, static_cast<int>(run));
    }
    std::vector<std::int16_t> pcm(out.size());
    host::ConvertFrames(out.data(), 22050, host::AudioFormat{2, host::SampleType::Int16},
                        pcm.data());
    int longestRun = 1;
    int run = 1;
    for (std::size_t i = 2; i < pcm.size(); i += 2) {
        run = (pcm[i] == pcm[i - 2] && std::abs(pcm[i]) > 20000) ? run + 1 : 1;
        longestRun = std::max(longestRun, run);
    }
    EXPECT_LE(longestRun, sourceRun);
}

TEST(Mixer, QuietSignalsPassTheLimiterUnchangedButLate) {
    host::Limiter limiter;
    constexpr int kFrames = 256;
    float frames[2 * kFrames];
    float input[2 * kFrames];
    for (int i = 0; i < 2 * kFrames; ++i) {
        input[i] = frames[i] = 0.5f * std::sin(static_cast<float>(i) * 0.3f);
    }
    limiter.Process(frames, kFrames);
    for (int i = 0; i < 2 * host::Limiter::LATENCY; ++i) {
        EXPECT_EQ(frames[i], 0.0f);
    }
    for (int i = 2 * host::Limiter::LATENCY; i < 2 * kFrames; ++i) {
        EXPECT_FLOAT_EQ(frames[i], input[i - 2 * host::Limiter::LATENCY]);
    }
}

TEST(Mixer, LimiterSlopesDownBeforeAPeakInsteadOfCuttingIt) {
    host::Limiter limiter;
    constexpr int kFrames = 400;
    constexpr int kPeak = 200;
    float frames[2 * kFrames];
    for (int i = 0; i < kFrames; ++i) {
        frames[2 * i] = frames[2 * i + 1] = i == kPeak ? 8.0f : 0.25f;
    }
    limiter.Process(frames, kFrames);
    const int peakOut = kPeak + host::Limiter::LATENCY;
    // Brought down to the knee's top, not cut at the ceiling.
    EXPECT_NEAR(frames[2 * peakOut], host::Limiter::TARGET, 1e-4);
    EXPECT_LT(frames[2 * peakOut], host::Limiter::TARGET);
    // The gain before the peak goes down in small even steps: no jump anywhere.
    float largestStep = 0;
    for (int i = peakOut - host::Limiter::LOOK_AHEAD; i < peakOut - 1; ++i) {
        const float step = frames[2 * i] - frames[2 * (i + 1)];
        EXPECT_GE(step, -1e-6f);
        largestStep = std::max(largestStep, std::fabs(step));
    }
    EXPECT_LT(largestStep, 0.25f / host::Limiter::LOOK_AHEAD * 1.01f);
    EXPECT_LT(frames[2 * (peakOut - 1)], 0.25f * 0.2f); // well down by the peak
}

TEST(Mixer, RefusesVoicesItCannotPlayAndRunsOutOfRoomGracefully) {
    host::VoiceMixer mixer;
    host::WaveFormat mono8;
    mono8.formatTag = host::WAVE_FORMAT_PCM;
    mono8.channels = 1;
    mono8.samplesPerSec = 44100;
    mono8.bitsPerSample = 8;
    host::WaveFormat other = mono8;
    other.samplesPerSec = 22050;
    EXPECT_EQ(mixer.CreateVoice(other, 100), nullptr);
    EXPECT_EQ(mixer.CreateVoice(mono8, 0), nullptr);
    EXPECT_EQ(mixer.CreateVoice(mono8, host::MIXER_MAX_VOICE_BYTES + 1), nullptr);
    for (int i = 0; i < host::MIXER_MAX_VOICES; ++i) {
        ASSERT_NE(mixer.CreateVoice(mono8, 16), nullptr);
    }
    EXPECT_EQ(mixer.CreateVoice(mono8, 16), nullptr);
    mixer.ReleaseAll();
    EXPECT_EQ(mixer.VoiceCount(), 0);
    // Released voices are not handed out again until the mixer is reset.
    EXPECT_EQ(mixer.CreateVoice(mono8, 16), nullptr);
    mixer.Reset();
    EXPECT_NE(mixer.CreateVoice(mono8, 16), nullptr);
}

TEST(OfflineDevice, RendersInBuffersOfAtMost512Frames) {
    struct Recorder {
        int calls = 0;
        int largest = 0;
        int total = 0;
        static void Render(void* self, float* stereo, int frames) {
            Recorder* r = static_cast<Recorder*>(self);
            ++r->calls;
            r->largest = std::max(r->largest, frames);
            r->total += frames;
            for (int i = 0; i < 2 * frames; ++i) {
                stereo[i] = 0.25f;
            }
        }
    } recorder;
    host::OfflineAudioDevice device(host::AudioFormat{1, host::SampleType::Int16});
    ASSERT_TRUE(device.Start(&Recorder::Render, &recorder));
    std::vector<std::int16_t> out(1300);
    device.Pull(1300, out.data());
    EXPECT_EQ(recorder.total, 1300);
    EXPECT_EQ(recorder.largest, 512);
    EXPECT_EQ(recorder.calls, 3);
    EXPECT_EQ(out[1299], static_cast<std::int16_t>(std::lrint(0.25f * 32767.0f)));
    EXPECT_EQ(device.FramesRendered(), 1300u);
}

TEST(WavWriter, WritesAPlayableHeaderAndTheSamples) {
    // A folder of this test's own, so that test runs side by side do not share the file.
    const ScratchFolder folder;
    const std::string path = folder.File("writer.wav");
    {
        host::WavWriter writer;
        ASSERT_TRUE(writer.Open(path.c_str(), 2));
        const std::int16_t samples[] = {1, -1, 32767, -32768};
        ASSERT_TRUE(writer.Write(samples, 2));
        ASSERT_TRUE(writer.Close());
    }
    std::ifstream in(path, std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 44u + 8u);
    auto le32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) |
                                          (file[at + 3] << 24));
    };
    EXPECT_EQ(le32(4), 44u); // RIFF size: 36 + data
    EXPECT_EQ(le32(24), 44100u);
    EXPECT_EQ(le32(40), 8u);
    EXPECT_EQ(file[22], 2);    // channels
    EXPECT_EQ(file[48], 0xFF); // 32767, little-endian, after 1 and -1
    EXPECT_EQ(file[49], 0x7F);
}

TEST(Mixer, AStoppedVoiceFallsSilentAndPlaysAgainFromItsStart) {
    AudioRig rig;
    rig.AddWave(1, Wave(Constant(0xC0, 3000)));
    CSoundEffect slot;
    ASSERT_TRUE(slot.Load(1));
    host::IVoice* voice = slot.m_buffers[0];
    auto sounding = [voice] {
        std::uint32_t status = 0;
        return voice->GetStatus(&status) && (status & host::VOICE_STATUS_PLAYING) != 0;
    };
    ASSERT_TRUE(voice->Play());
    rig.Pull(1000);
    ASSERT_TRUE(sounding());
    ASSERT_TRUE(voice->Stop());
    EXPECT_FALSE(sounding());
    // Past the limiter's delay nothing is heard, though the sound had 2000 frames to go.
    const std::vector<float> after = rig.Pull(2000);
    for (std::size_t i = 2 * 1000; i < after.size(); ++i) {
        ASSERT_EQ(after[i], 0.0f) << i;
    }
    // Played again, it sounds its whole length once more.
    ASSERT_TRUE(voice->Play());
    rig.Pull(2500);
    EXPECT_TRUE(sounding());
    rig.Pull(1000);
    EXPECT_FALSE(sounding());
}

// The limiter's gain follows the lowest gain any frame of its window needs, whether peaks
// come one by one, close together or after a long quiet stretch: its output, in pieces of
// any size, is that of the plain search over the window each frame.
TEST(Mixer, LimiterGainIsTheLowestTheWindowNeeds) {
    constexpr int kFrames = 6000;
    std::vector<float> input(2 * kFrames);
    for (int i = 0; i < kFrames; ++i) {
        const float base = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
        // Single peaks, a burst, a peak exactly at the threshold, then quiet to the end.
        const bool peak = i == 300 || i == 310 || (i >= 1200 && i < 1500 && i % 7 == 0) ||
                          i == 2600 || i == 2664 || i == 2665;
        input[2 * i] = peak ? 1.5f + static_cast<float>(i % 5) : base;
        input[2 * i + 1] = i == 4000 ? host::Limiter::THRESHOLD : -base;
    }
    // The plain search: the same steps as the limiter, the lowest need found afresh each frame.
    constexpr int kWindow = host::Limiter::LOOK_AHEAD;
    const float release = 1.0f - std::exp(-1.0f / (0.1f * 44100));
    host::TruePeakDetector detector;
    std::vector<float> needed(kWindow, 1.0f), envelopes(kWindow, 1.0f);
    double sum = kWindow;
    float last = 1.0f;
    std::vector<float> expected(2 * kFrames);
    for (int i = 0, at = 0; i < kFrames; ++i) {
        needed[at] = host::Limiter::NeededGain(detector.Push(input[2 * i], input[2 * i + 1]));
        const float lowest = *std::min_element(needed.begin(), needed.end());
        const float envelope = std::min(lowest, last + (1.0f - last) * release);
        last = envelope;
        sum += envelope - envelopes[at];
        envelopes[at] = envelope;
        const float gain = static_cast<float>(sum / kWindow);
        at = (at + 1) % kWindow;
        const int source = i - host::Limiter::LATENCY;
        for (int ch = 0; ch < 2; ++ch) {
            const float value = source >= 0 ? input[2 * source + ch] * gain : 0.0f;
            expected[2 * i + ch] =
                std::clamp(value, -host::Limiter::CEILING, host::Limiter::CEILING);
        }
    }
    host::Limiter limiter;
    std::vector<float> out = input;
    const int pieces[] = {1, 63, 64, 65, 512, 1000};
    for (int done = 0, k = 0; done < kFrames; ++k) {
        const int n = std::min(pieces[k % 6], kFrames - done);
        limiter.Process(out.data() + 2 * done, n);
        done += n;
    }
    for (int i = 0; i < 2 * kFrames; ++i) {
        ASSERT_EQ(out[i], expected[i]) << "sample " << i;
    }
}

// A sine whose samples all miss its crests: the level between them is the sine's own.
TEST(Mixer, TruePeakDetectorFindsTheCrestsBetweenSamples) {
    struct Case {
        double hertz;
        double phase;
    };
    // Well sampled; a quarter of the rate with every sample 45 degrees off a crest (sample
    // peaks 3 dB low); near the top of the band.
    const Case cases[] = {{1000.0, 0.0}, {11025.0, kPi / 4.0}, {15000.0, 0.3}};
    for (const Case& c : cases) {
        host::TruePeakDetector detector;
        float found = 0;
        float samplePeak = 0;
        for (int i = 0; i < 4000; ++i) {
            const float v = static_cast<float>(
                0.8 * std::sin(2.0 * kPi * c.hertz * static_cast<double>(i) / 44100.0 + c.phase));
            const float level = detector.Push(v, -v);
            if (i > 100) {
                found = std::max(found, level);
                samplePeak = std::max(samplePeak, std::fabs(v));
            }
        }
        SCOPED_TRACE(c.hertz);
        EXPECT_NEAR(20.0 * std::log10(found / 0.8), 0.0, 0.2);
        EXPECT_GE(found, samplePeak);
    }
}

// Loud between the samples though quiet on them: the limiter brings the crests under its
// knee too, where a sound card would otherwise clip them.
TEST(Mixer, LimiterHoldsTheCrestsBetweenSamples) {
    constexpr int kFrames = 4000;
    std::vector<float> frames(2 * kFrames);
    for (int i = 0; i < kFrames; ++i) {
        // Crests of 1.0 (0 dBFS) that every sample misses by 45 degrees: samples of 0.707.
        const float v = static_cast<float>(std::sin(kPi / 2.0 * i + kPi / 4.0));
        frames[2 * i] = frames[2 * i + 1] = v;
    }
    host::Limiter limiter;
    limiter.Process(frames.data(), kFrames);
    float peak = 0;
    for (int i = 2 * (host::Limiter::LATENCY + 1); i < 2 * kFrames; ++i) {
        peak = std::max(peak, std::fabs(frames[i]));
    }
    // The crests, a sample's level times the square root of 2, stay under the knee's top.
    EXPECT_LE(peak * std::sqrt(2.0f), host::Limiter::TARGET);
    EXPECT_GT(peak * std::sqrt(2.0f), host::Limiter::THRESHOLD);
}
