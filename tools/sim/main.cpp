// zanbit-sim: the game without a window. It builds the game's own frame from the program's
// start (title, then match) and runs it one tick at a time, as the window's timer does, on a
// virtual clock of 10 ms per tick, with no sound device and no joystick unless the input
// names one. It reads "Zanbit.ini" and "Enemy.dat" from the current directory like the game.
//
//   zanbit-sim [--ticks N] [--input FILE] [--state FILE|-] [--png DIR --png-ticks T1,T2,...]
//              [--audio-out FILE] [--bench] [--check-alloc]
//
// --audio-out renders what the game plays (effects, and music when the build has a synth)
// offline in step with the ticks: 441 frames per tick at 44100 Hz, 16-bit stereo PCM.
//
// A tick while the frame timer is stopped (Escape, a menu) delivers the tick's keys but runs
// no frame, as the window would: nothing moves and nothing is repainted.
//
// Exit status: 0 done, 1 the game ended itself (a bad "Enemy.dat", a failed copy), 2 bad
// options or input, 3 --check-alloc found allocations during the match's ticks.

#include "app/CMainFrame.h"
#include "host/audio/AudioSystem.h"
#include "host/audio/OfflineAudioDevice.h"
#include "host/audio/WavWriter.h"
#include "host/clock/Clock.h"
#include "host/input/KeyboardState.h"
#include "host/input/ScriptedJoystick.h"
#include "host/midi/MidiStream.h"
#include "host/resources/ResourceTable.h"
#include "tools/sim/AllocationCounter.h"
#include "tools/sim/InputScript.h"
#include "tools/sim/PngWriter.h"
#include "tools/sim/SimWindowHost.h"
#include "tools/sim/StateWriter.h"

#ifdef ZANBIT_SIM_FLUIDSYNTH
#include "host/fluidsynth/FluidSynthSynth.h"
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int CLIENT_WIDTH = 480;
constexpr int CLIENT_HEIGHT = 320;
constexpr int FRAMES_PER_TICK = 441; // 10 ms at 44100 Hz
constexpr int AUDIO_CHANNELS = 2;

struct Options {
    long ticks = 1000;
    std::string input;
    std::string state;
    std::string pngDir;
    std::vector<long> pngTicks;
    std::string audioOut;
    bool bench = false;
    bool checkAlloc = false;
};

[[noreturn]] void Usage(const std::string& problem) {
    std::fprintf(stderr, "zanbit-sim: %s\n", problem.c_str());
    std::exit(2);
}

long ParseCount(const char* text, const char* option) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0) {
        Usage(std::string(option) + " needs a whole number of ticks, not '" + text + "'");
    }
    return value;
}

std::vector<long> ParseTickList(const char* text) {
    std::vector<long> ticks;
    std::string list = text;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        ticks.push_back(ParseCount(item.c_str(), "--png-ticks"));
        start = comma + 1;
    }
    std::sort(ticks.begin(), ticks.end());
    return ticks;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    bool pngTicksGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                Usage(arg + " needs a value");
            }
            return argv[++i];
        };
        if (arg == "--ticks") {
            options.ticks = ParseCount(value(), "--ticks");
        } else if (arg == "--input") {
            options.input = value();
        } else if (arg == "--state") {
            options.state = value();
        } else if (arg == "--png") {
            options.pngDir = value();
        } else if (arg == "--png-ticks") {
            options.pngTicks = ParseTickList(value());
            pngTicksGiven = true;
        } else if (arg == "--audio-out") {
            options.audioOut = value();
        } else if (arg == "--bench") {
            options.bench = true;
        } else if (arg == "--check-alloc") {
            options.checkAlloc = true;
        } else {
            Usage("unknown option '" + arg +
                  "' (options: --ticks N, --input FILE, --state FILE|-, --png DIR, "
                  "--png-ticks T1,T2,..., --audio-out FILE, --bench, --check-alloc)");
        }
    }
    if (options.pngDir.empty() != !pngTicksGiven) {
        Usage("--png DIR and --png-ticks T1,T2,... go together");
    }
    if (!options.pngDir.empty()) {
        if (!PngAvailable()) {
            Usage("--png: this build has no libpng");
        }
        struct stat info;
        if (stat(options.pngDir.c_str(), &info) != 0 && mkdir(options.pngDir.c_str(), 0777) != 0) {
            Usage("--png: cannot make the folder " + options.pngDir);
        }
    }
    return options;
}

void ReportBench(std::vector<double>& micros, long allocations) {
    if (micros.empty()) {
        std::fprintf(stderr, "bench: no tick ran\n");
        return;
    }
    double total = 0.0;
    for (double m : micros) {
        total += m;
    }
    std::sort(micros.begin(), micros.end());
    const std::size_t n = micros.size();
    const double median = n % 2 ? micros[n / 2] : (micros[n / 2 - 1] + micros[n / 2]) / 2.0;
    const std::size_t p99 = std::min(n - 1, (n * 99 + 99) / 100 - 1);
    const double mean = total / static_cast<double>(n);
    std::fprintf(stderr,
                 "bench: %zu ticks, mean %.1f us, median %.1f us, p99 %.1f us, %.0f ticks/s, "
                 "%ld allocations during match ticks\n",
                 n, mean, median, micros[p99], 1e6 / mean, allocations);
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);

    InputScript script;
    if (!options.input.empty()) {
        std::string error;
        if (!script.Load(options.input, &error)) {
            Usage(error);
        }
    }

    std::FILE* stateOut = nullptr;
    if (options.state == "-") {
        stateOut = stdout;
    } else if (!options.state.empty()) {
        stateOut = std::fopen(options.state.c_str(), "w");
        if (!stateOut) {
            Usage("--state: cannot create " + options.state);
        }
    }

    // The sound goes in before the frame, whose slots and player find it at load.
    host::OfflineAudioDevice audioDevice;
    host::WavWriter wav;
    bool audio = false;
#ifdef ZANBIT_SIM_FLUIDSYNTH
    host::FluidSynthSynth synth;
#endif
    if (!options.audioOut.empty()) {
        if (!wav.Open(options.audioOut.c_str(), AUDIO_CHANNELS)) {
            Usage("--audio-out: cannot create " + options.audioOut);
        }
        host::ISynth* music = nullptr;
#ifdef ZANBIT_SIM_FLUIDSYNTH
        music = synth.Open() ? &synth : nullptr;
#else
        std::fputs("zanbit-sim: this build has no synth; the music stays silent\n", stderr);
#endif
        audio = host::AudioSystem::Install(&audioDevice, music);
        if (!audio) {
            Usage("--audio-out: the offline device did not start");
        }
    }
    std::vector<std::int16_t> samples(static_cast<std::size_t>(FRAMES_PER_TICK) * AUDIO_CHANNELS);

    RegisterEmbeddedResources();
    VirtualClock clock;
    host::SetClock(&clock);
    host::ScriptedJoystick joystick;
    if (script.UsesJoystick()) {
        host::SetJoystick(&joystick);
    }

    SimWindowHost window;
    // The frame is large: it holds every picture of the game.
    auto frame = std::make_unique<CMainFrame>(&window);
    window.m_frame = frame.get();
    frame->OnCreate(CLIENT_WIDTH, CLIENT_HEIGHT);
    frame->OnActivate(true);

    StateWriter writer(stateOut);
    if (stateOut) {
        writer.WriteTypes(*frame);
    }

    std::vector<double> micros;
    if (options.bench) {
        micros.reserve(static_cast<std::size_t>(options.ticks));
    }
    std::size_t nextPng = 0;

    for (long tick = 1; tick <= options.ticks; ++tick) {
        clock.m_tick = tick;
        const TickInput& input = script.ForTick(tick);
        for (int key : input.heldKeys) {
            host::KeyboardState::SetKey(key, true);
        }
        if (script.UsesJoystick()) {
            joystick.SetState(input.joyX, input.joyY, input.joyButtons);
        }

        // Once the match's first frame has prepared its sheets, a tick allocates nothing.
        const bool counting = !frame->m_titleActive && frame->m_battle.m_started;
        AllocationCounter::SetCounting(counting);
        for (int key : input.keyDowns) {
            frame->OnKeyDown(key);
        }
        if (window.m_timerRunning) {
            const auto start = std::chrono::steady_clock::now();
            frame->OnTimer();
            const auto end = std::chrono::steady_clock::now();
            if (options.bench) {
                micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            }
        }
        AllocationCounter::SetCounting(false);
        host::KeyboardState::ReleaseAll();

        if (audio) {
            audioDevice.Pull(FRAMES_PER_TICK, samples.data());
            // A song's block reports and its loop restart happen on the MIDI layer's thread;
            // waiting for them keeps every run's sound the same.
            host::WaitMidiIdle();
            if (!wav.Write(samples.data(), FRAMES_PER_TICK)) {
                std::fprintf(stderr, "zanbit-sim: cannot write %s\n", options.audioOut.c_str());
                return 2;
            }
        }
        if (stateOut) {
            writer.WriteTick(tick, *frame);
        }
        while (nextPng < options.pngTicks.size() && options.pngTicks[nextPng] <= tick) {
            if (options.pngTicks[nextPng] == tick) {
                const std::string path = options.pngDir + "/tick-" + std::to_string(tick) + ".png";
                std::string error;
                if (!WritePresentedPicture(frame->Display(), path, &error)) {
                    std::fprintf(stderr, "zanbit-sim: %s\n", error.c_str());
                    return 2;
                }
            }
            ++nextPng;
        }
    }

    if (stateOut) {
        const bool failed = std::ferror(stateOut) != 0 ||
                            (stateOut == stdout ? std::fflush(stdout) : std::fclose(stateOut)) != 0;
        if (failed) {
            std::fprintf(stderr, "zanbit-sim: cannot write the state to %s\n",
                         options.state.c_str());
            return 2;
        }
    }
    if (audio) {
        frame.reset(); // its slots and player go before the sound they play on
        host::AudioSystem::Uninstall();
        if (!wav.Close()) {
            std::fprintf(stderr, "zanbit-sim: cannot finish %s\n", options.audioOut.c_str());
            return 2;
        }
    }
    const long allocations = AllocationCounter::Count();
    if (options.bench) {
        ReportBench(micros, allocations);
    }
    if (options.checkAlloc && allocations != 0) {
        std::fprintf(stderr, "zanbit-sim: %ld allocations during the match's ticks\n", allocations);
        return 3;
    }
    return 0;
}
