// The audio callback's cost for one buffer (the device's 128 frames, and 1024 as the device
// once asked for) with 27 effect voices sounding and the match song playing through
// FluidSynth: the share of the buffer's real time (128 / 44100 s = 2.9 ms) it takes is the
// figure that matters. BM_SdlDeviceRealTime plays the same through SDL's device for
// ZANBIT_BENCH_AUDIO_SECONDS (5 unless set) and counts the buffers that came late; run it
// against a device that keeps real time (a sound server's null sink, or a sound card).
#include "host/audio/AudioSystem.h"
#include "host/audio/OfflineAudioDevice.h"
#include "host/audio/WavWriter.h"
#include "host/fluidsynth/FluidSynthSynth.h"
#include "host/resources/ResourceTable.h"
#include "host/sdl/SdlAudioDevice.h"
#include "platform/CMidiPlayer.h"
#include "platform/CSoundEffect.h"
#include "platform/GameIds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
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

// What each of FluidSynth's settings costs: one second of the match song alone (no effects)
// per iteration, rendered in calls of `frames` as the audio thread asks for them, after 8 s
// into the song. The CPU column is the audio thread's time for a second of music (10 ms:
// 1 % of a core). With ZANBIT_BENCH_WAV_DIR set, each variant's 30 s of music (from the
// song's start) is written there as NAME.wav, to be compared by ear and by sox.
struct SynthVariant {
    const char* name;
    host::FluidSynthSynth::Settings settings;
    int frames;
};

host::FluidSynthSynth::Settings With(int polyphony, bool reverb, bool chorus, int interpolation,
                                     double sampleRate = 0) {
    host::FluidSynthSynth::Settings settings;
    settings.polyphony = polyphony;
    settings.reverb = reverb;
    settings.chorus = chorus;
    settings.interpolation = interpolation;
    settings.sampleRate = sampleRate;
    return settings;
}

const SynthVariant SYNTH_VARIANTS[] = {
    {"game", host::FluidSynthSynth::Settings{}, host::SdlAudioDevice::CALLBACK_FRAMES},
    {"polyphony_128", With(128, true, true, 4), host::SdlAudioDevice::CALLBACK_FRAMES},
    {"polyphony_64", With(64, true, true, 4), host::SdlAudioDevice::CALLBACK_FRAMES},
    {"polyphony_48", With(48, true, true, 4), host::SdlAudioDevice::CALLBACK_FRAMES},
    {"polyphony_32", With(32, true, true, 4), host::SdlAudioDevice::CALLBACK_FRAMES},
    {"no_reverb", With(96, false, true, 4), host::SdlAudioDevice::CALLBACK_FRAMES},
    {"no_chorus", With(96, true, false, 4), host::SdlAudioDevice::CALLBACK_FRAMES},
    {"no_reverb_no_chorus", With(96, false, false, 4), host::SdlAudioDevice::CALLBACK_FRAMES},
    {"linear", With(96, true, true, 1), host::SdlAudioDevice::CALLBACK_FRAMES},
    {"no_interpolation", With(96, true, true, 0), host::SdlAudioDevice::CALLBACK_FRAMES},
    {"seven_point", With(96, true, true, 7), host::SdlAudioDevice::CALLBACK_FRAMES},
    {"rate_22050", With(96, true, true, 4, 22050), host::SdlAudioDevice::CALLBACK_FRAMES},
    {"rate_32000", With(96, true, true, 4, 32000), host::SdlAudioDevice::CALLBACK_FRAMES},
    {"frames_64", host::FluidSynthSynth::Settings{}, 64},
    {"frames_256", host::FluidSynthSynth::Settings{}, 256},
    {"frames_1024", host::FluidSynthSynth::Settings{}, 1024},
};

void WriteVariant(const SynthVariant& variant, const char* folder) {
    host::FluidSynthSynth synth;
    synth.SetSettings(variant.settings);
    if (!synth.Open()) {
        return;
    }
    host::OfflineAudioDevice device(host::AudioFormat{2, host::SampleType::Int16});
    host::AudioSystem::Install(&device, &synth);
    {
        CMidiPlayer music;
        music.Load(SONG_MATCH);
        music.Play(true);
        host::WavWriter wav;
        const std::string path = std::string(folder) + "/" + variant.name + ".wav";
        if (wav.Open(path.c_str(), 2)) {
            std::vector<std::int16_t> buffer(2 * static_cast<std::size_t>(variant.frames));
            for (int i = 0; i < 30 * host::AUDIO_SAMPLE_RATE / variant.frames; ++i) {
                device.Pull(variant.frames, buffer.data());
                wav.Write(buffer.data(), variant.frames);
            }
            wav.Close();
        }
    }
    host::AudioSystem::Uninstall();
}

void BM_SynthSettings(benchmark::State& state, const SynthVariant* variant) {
    RegisterEmbeddedResources();
    if (const char* folder = std::getenv("ZANBIT_BENCH_WAV_DIR")) {
        WriteVariant(*variant, folder);
    }
    host::FluidSynthSynth synth;
    synth.SetSettings(variant->settings);
    if (!synth.Open()) {
        state.SkipWithError("no SoundFont");
        return;
    }
    host::OfflineAudioDevice device(host::AudioFormat{2, host::SampleType::Float32});
    host::AudioSystem::Install(&device, &synth);
    {
        CMidiPlayer music;
        if (!music.Load(SONG_MATCH) || !music.Play(true)) {
            state.SkipWithError("match song not playable");
        }
        const int frames = variant->frames;
        std::vector<float> buffer(2 * static_cast<std::size_t>(frames));
        for (int i = 0; i < 8 * host::AUDIO_SAMPLE_RATE / frames; ++i) {
            device.PullStereo(frames, buffer.data());
        }
        double voices = 0;
        double released = 0;
        for (auto _ : state) {
            for (int i = 0; i < host::AUDIO_SAMPLE_RATE / frames; ++i) {
                device.PullStereo(frames, buffer.data());
                benchmark::DoNotOptimize(buffer.data());
            }
            voices += synth.ActiveVoices();
            released += synth.ReleasedVoices();
        }
        state.counters["synth_voices"] = voices / static_cast<double>(state.iterations());
        state.counters["released_voices"] = released / static_cast<double>(state.iterations());
    }
    host::AudioSystem::Uninstall();
}

void RegisterSynthVariants() {
    for (const SynthVariant& variant : SYNTH_VARIANTS) {
        benchmark::RegisterBenchmark((std::string("BM_SynthSettings/") + variant.name).c_str(),
                                     BM_SynthSettings, &variant)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    }
}

// Registered with the others, before main runs them.
const bool SYNTH_VARIANTS_REGISTERED = (RegisterSynthVariants(), true);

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
