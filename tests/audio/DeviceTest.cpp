#include "audio/AudioRig.h"
#include "host/fluidsynth/FluidSynthSynth.h"
#include "host/midi/MidiStream.h"
#include "host/sdl/SdlAudioDevice.h"
#include "platform/CMidiPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

using namespace audiotest;

namespace {

const char* SmallSoundFont() {
    const char* path = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    return access(path, R_OK) == 0 ? path : nullptr;
}

double Rms(const std::vector<float>& v, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(v[i]) * v[i];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

} // namespace

TEST(FluidSynthDevice, NoteSoundsWhenItsEventComesAndFadesAfterItsRelease) {
    const char* font = SmallSoundFont();
    if (!font) {
        GTEST_SKIP() << "no SoundFont installed";
    }
    host::FluidSynthSynth synth;
    ASSERT_TRUE(synth.OpenWith(font));
    host::OfflineAudioDevice device(host::AudioFormat{2, host::SampleType::Float32});
    ASSERT_TRUE(host::AudioSystem::Install(&device, &synth));
    Bytes song = Mids(480, 4096, 0,
                      {Block{EventBytes({{0, 0xC0u | (0u << 8), {}}, // piano
                                         {480, NoteOn(0, 60, 110), {}},
                                         {480, NoteOff(0, 60), {}}})}});
    host::ResourceEntry entry{host::ResourceType::Mids, 1, song.data(), song.size()};
    host::SetResourceTable(&entry, 1);
    {
        CMidiPlayer player;
        ASSERT_TRUE(player.Load(1));
        ASSERT_TRUE(player.Play(false));
        std::vector<float> out(2 * 88200 * 2);
        device.PullStereo(88200 * 2, out.data());
        // Silent for the first quarter note (apart from the synth's 64-frame block), sounding
        // in the second, then decaying after its release.
        EXPECT_LT(Rms(out, 0, 2 * 21000), 1e-4);
        const double held = Rms(out, 2 * 23000, 2 * 44000);
        EXPECT_GT(held, 0.01);
        EXPECT_LT(Rms(out, 2 * 150000, 2 * 176400), held / 10);
        float peak = 0;
        for (float v : out) {
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LT(peak, 1.0f);
    }
    host::AudioSystem::Uninstall();
    host::SetResourceTable(nullptr, 0);
}

TEST(FluidSynthDevice, MissingSoundFontFailsToOpen) {
    host::FluidSynthSynth synth;
    EXPECT_FALSE(synth.OpenWith("/nonexistent/none.sf2"));
    EXPECT_FALSE(synth.IsOpen());
    float frames[2 * 64];
    synth.Render(frames, 64); // silence, no crash
    EXPECT_EQ(frames[0], 0.0f);
}

TEST(SdlAudioDevice, RendersOnItsOwnThreadWithTheDummyDriver) {
    // SDL's dummy driver (unless the environment names another): no sound card needed.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    struct Counter {
        std::mutex lock;
        std::condition_variable called;
        int calls = 0;
        int largest = 0;
        static void Render(void* self, float* stereo, int frames) {
            Counter* c = static_cast<Counter*>(self);
            for (int i = 0; i < 2 * frames; ++i) {
                stereo[i] = 0;
            }
            std::lock_guard<std::mutex> guard(c->lock);
            ++c->calls;
            c->largest = std::max(c->largest, frames);
            c->called.notify_all();
        }
    } counter;
    host::SdlAudioDevice device;
    if (!device.Start(&Counter::Render, &counter)) {
        GTEST_SKIP() << "SDL could not open an audio device here";
    }
    {
        std::unique_lock<std::mutex> lock(counter.lock);
        counter.called.wait_for(lock, std::chrono::seconds(5), [&] { return counter.calls >= 2; });
        EXPECT_GE(counter.calls, 2);
        EXPECT_LE(counter.largest, host::AUDIO_MAX_FRAMES);
    }
    device.Stop();
}
