// The audio callback's cost for one 512-frame buffer with 27 effect voices sounding and the
// match song playing through FluidSynth: the share of the buffer's real time
// (512 / 44100 s = 11.6 ms) it takes is the figure that matters.
#include "host/audio/AudioSystem.h"
#include "host/audio/OfflineAudioDevice.h"
#include "host/fluidsynth/FluidSynthSynth.h"
#include "host/resources/ResourceTable.h"
#include "platform/CMidiPlayer.h"
#include "platform/CSoundEffect.h"
#include "platform/GameIds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kFrames = 512;

void PlayAll(CSoundEffect* slots) {
    for (int s = 0; s < LOADED_SOUND_SLOTS; ++s) {
        for (int v = 0; v < SOUND_VOICES; ++v) {
            slots[s].Play(); // busy voices drop the request; ended ones start again
        }
    }
}

void BM_AudioCallback(benchmark::State& state, const char* soundFont) {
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

} // namespace

BENCHMARK(BM_SongStartWorstBuffer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_AudioCallback, preferred_soundfont, nullptr)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(4000);
BENCHMARK_CAPTURE(BM_AudioCallback, timgm6mb, "/usr/share/sounds/sf2/TimGM6mb.sf2")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(4000);
