#pragma once

#include "host/audio/OfflineAudioDevice.h"
#include "host/audio/WavWriter.h"
#include "host/input/ScriptedJoystick.h"
#include "replay/CReplay.h"
#include "replay/CReplayRecorder.h"
#include "tools/sim/AudioPeakMeter.h"
#include "tools/sim/InputScript.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/SimWindowHost.h"
#include "tools/sim/TickTimings.h"

#ifdef ZANBIT_SIM_FLUIDSYNTH
#include "host/fluidsynth/FluidSynthSynth.h"
#endif

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class StateWriter;

// One run of the headless driver: it builds the game's frame as the program's start does,
// runs it tick by tick on the virtual clock and writes what the options ask for.
class SimRunner {
public:
    explicit SimRunner(const SimOptions& options);
    ~SimRunner();
    SimRunner(const SimRunner&) = delete;
    SimRunner& operator=(const SimRunner&) = delete;

    // The program's exit status: 0 done, 2 bad input, a replay that cannot be read or a file
    // that cannot be written, 3 allocations during the match's ticks (with --check-alloc),
    // 4 a replay whose stored state hashes differ from the run's (with --verify). A game that
    // ends itself exits from inside the run with status 1.
    int Run();

private:
    bool OpenOutputs(std::string* problem);
    bool StartSound(std::string* problem);
    void StartGame();
    bool RunTick(long tick, std::string* problem);
    bool WritePictures(long tick, std::string* problem);
    bool Finish(std::string* problem);
    bool LoadReplay(std::string* problem);
    void StartReplay();
    bool WriteRecording(std::string* problem);
    void ReportBench(long allocations) const;
    // Counts the rounds that ended in the tick just run and who won them.
    void CountRounds();
    bool RoundsDone() const;
    // --match-to's match is over, or --arcade's ladder reached its final screen.
    bool MatchDone() const;
    // What --summary adds for them: ,"match":{...} or ,"arcade":{...}.
    std::string MatchSummary() const;

    const SimOptions& m_options;
    InputScript m_script;
    std::FILE* m_stateOut = nullptr;

    // The sound goes in before the frame, whose slots and player find it at load.
    host::OfflineAudioDevice m_audioDevice;
    host::WavWriter m_wav;
    bool m_audio = false;
    AudioPeakMeter m_peaks;
#ifdef ZANBIT_SIM_FLUIDSYNTH
    host::FluidSynthSynth m_synth;
#endif
    std::vector<std::int16_t> m_samples;

    VirtualClock m_clock;
    host::ScriptedJoystick m_joystick;
    SimWindowHost m_window;
    // The frame is large: it holds every picture of the game.
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<StateWriter> m_writer;
    TickTimings m_timings;
    std::size_t m_nextPng = 0;

    CReplay m_replay;
    std::uint32_t m_desync = 0; // the playback's first frame whose hash differed
    CReplayRecorder m_recorder;
    std::vector<std::uint8_t> m_recordEnemyData;
    bool m_recording = false;
    // The rounds as they end.
    long m_ticksRun = 0;
    long m_rounds = 0;
    long m_wins[2] = {0, 0};
    int m_lastResult = 0;
};
