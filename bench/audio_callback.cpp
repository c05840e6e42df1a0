// The audio callback's cost for one buffer (the device's 128 frames, and 1024 as the device
// once asked for) with 27 effect voices sounding and the match song playing through
// FluidSynth: the share of the buffer's real time (128 / 44100 s = 2.9 ms) it takes is the
// figure that matters. BM_SdlDeviceRealTime plays the same through SDL's device for
// ZANBIT_BENCH_AUDIO_SECONDS (5 unless set) and counts the buffers that came late; run it
// against a device that keeps real time (a sound server's null sink, or a sound card).
#include "host/audio/AudioSystem.h"
#include "host/audio/OfflineAudioDevice.h"
#include "host/fluidsynth/FluidSynthSynth.h"
#include "host/resources/ResourceTable.h"
#include "host/sdl/SdlAudioDevice.h"
#include "platform/CMidiPlayer.h"
#include "platform/CSoundEffect.h"
#include "platform/GameIds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

void PlayAll(CSoundEffect* slots) {
    for (int s = 0; s < LOADED_SOUND_SLOTS; ++s) {
        for (int v = 0; v < SOUND_VOICES; ++v) {
            slots[s].Play(); // busy voices drop the request; ended ones start again
        }
    }
}

void BM_AudioCallback(benchmark::State& state, const char* soundFont) {
    const int kFrames = static_cast<int>(state.range(0));
    RegisterEmbeddedResources();
    host::FluidSynthSynth synth;
    if (!(soundFont ? synth.OpenWith(soundFont) : synth.Open())) {
        state.SkipWithError("no SoundFont");
        return;
    }
    host::OfflineAudioDevice device(host::AudioFormat{2, host::SampleType::Float32});
    host::AudioSystem::Install(&device, &synth);
    {
        CSoundEffect slots[LOADED_SOUND_SLOTS];
        for (int s = 0; s < LOADED_SOUND_SLOTS; ++s) {
            slots[s].Load(SOUND_SLOT_WAVES[s]);
        }
        CMidiPlayer music;
        if (!music.Load(SONG_MATCH) || !music.Play(true)) {
            state.SkipWithError("match song not playable");
        }
        std::vector<float> buffer(2 * kFrames);
        // Into the song, with its instruments loaded and its voices built up.
        for (int i = 0; i < 44100 * 8 / kFrames; ++i) {
            PlayAll(slots);
            device.PullStereo(kFrames, buffer.data());
        }
        double seconds = 0;
        double synthVoices = 0;
        for (auto _ : state) {
            state.PauseTiming();
            PlayAll(slots);
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            device.PullStereo(kFrames, buffer.data());
            seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize(buffer.data());
            synthVoices += synth.ActiveVoices();
        }
        const double bufferSeconds = static_cast<double>(kFrames) / host::AUDIO_SAMPLE_RATE;
        state.counters["share_of_buffer_%"] =
            100.0 * seconds / static_cast<double>(state.iterations()) / bufferSeconds;
        state.counters["effect_voices"] = host::AudioSystem::Mixer()->VoiceCount();
        state.counters["synth_voices"] = synthVoices / static_cast<double>(state.iterations());
    }
    host::AudioSystem::Uninstall();
}

// The slowest buffer of a song's first second, with a freshly loaded SoundFont: instruments
// are read from disk as the song's blocks are queued, not in the audio callback.
void BM_SongStartWorstBuffer(benchmark::State& state) {
    RegisterEmbeddedResources();
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        host::FluidSynthSynth synth;
        if (!synth.Open()) {
            state.SkipWithError("no SoundFont");
            return;
        }
        host::OfflineAudioDevice device(host::AudioFormat{2, host::SampleType::Float32});
        host::AudioSystem::Install(&device, &synth);
        {
            CMidiPlayer music;
            music.Load(SONG_MATCH);
            state.ResumeTiming();
            music.Play(true);
            constexpr int kFrames = host::SdlAudioDevice::CALLBACK_FRAMES;
            std::vector<float> buffer(2 * kFrames);
            for (int i = 0; i < 44100 / kFrames; ++i) {
                const auto start = std::chrono::steady_clock::now();
                device.PullStereo(kFrames, buffer.data());
                const double ms = std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - start)
                                      .count();
                worst = ms > worst ? ms : worst;
            }
            state.PauseTiming();
        }
        host::AudioSystem::Uninstall();
        state.ResumeTiming();
    }
    state.counters["worst_buffer_ms"] = worst;
}

// The game's sound on the real device, with the effects asked for again every 10 ms tick as
// a busy match would: how many buffers were rendered too slowly, and whether the device's
// queue ran dry.
void BM_SdlDeviceRealTime(benchmark::State& state) {
    RegisterEmbeddedResources();
    const char* env = std::getenv("ZANBIT_BENCH_AUDIO_SECONDS");
    const int seconds = env ? std::atoi(env) : 5;
    host::FluidSynthSynth synth;
    if (!synth.Open()) {
        state.SkipWithError("no SoundFont");
        return;
    }
    host::SdlAudioDevice device;
    for (auto _ : state) {
        if (!host::AudioSystem::Install(&device, &synth)) {
            state.SkipWithError(device.Problem());
            return;
        }
        {
            CSoundEffect slots[LOADED_SOUND_SLOTS];
            for (int s = 0; s < LOADED_SOUND_SLOTS; ++s) {
                slots[s].Load(SOUND_SLOT_WAVES[s]);
            }
            CMidiPlayer music;
            music.Load(SONG_MATCH);
            music.Play(true);
            for (int tick = 0; tick < seconds * 100; ++tick) {
                PlayAll(slots);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        const host::SdlAudioDevice::Counts counts = device.Stats();
        state.counters["callback_frames"] = device.CallbackFrames();
        host::AudioSystem::Uninstall();
        state.counters["callbacks"] = static_cast<double>(counts.callbacks);
        state.counters["late_renders"] = static_cast<double>(counts.lateRenders);
        state.counters["starved"] = static_cast<double>(counts.starved);
        state.counters["dry_ms"] = counts.dryMs;
        state.counters["longest_render_ms"] = counts.longestRenderMs;
    }
}

} // namespace

BENCHMARK(BM_SongStartWorstBuffer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_AudioCallback, preferred_soundfont, nullptr)
    ->Arg(host::SdlAudioDevice::CALLBACK_FRAMES)
    ->Arg(1024)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(4000);
BENCHMARK_CAPTURE(BM_AudioCallback, timgm6mb, "/usr/share/sounds/sf2/TimGM6mb.sf2")
    ->Arg(host::SdlAudioDevice::CALLBACK_FRAMES)
    ->Arg(1024)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(4000);
BENCHMARK(BM_SdlDeviceRealTime)->Unit(benchmark::kSecond)->Iterations(1);
