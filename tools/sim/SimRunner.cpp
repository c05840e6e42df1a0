/*
 * Runs the game's frame without a window: Run prepares the replay, the outputs and the sound,
 * builds the frame, then drives it one 10 ms tick at a time from a virtual clock, with input from
 * a script, CPU players or a replay. A tick feeds in the input, fires the frame's timer and then
 * collects the sound, the state and the pictures. Steps that can fail return false with a reason
 * in a shared string, which Run prints before it gives exit code 2. The frame has to go before the
 * sound system it plays on.
 */
#include "tools/sim/SimRunner.h"

#include "app/CMainFrame.h"
#include "enemies/CEnemyManager.h"
#include "host/audio/AudioSystem.h"
#include "host/clock/Clock.h"
#include "host/input/KeyboardState.h"
#include "host/midi/MidiStream.h"
#include "host/resources/ResourceTable.h"
#include "platform/CMidiPlayer.h"
#include "platform/GameIds.h"
#include "tools/sim/AllocationCounter.h"
#include "tools/sim/PngWriter.h"
#include "tools/sim/StateWriter.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <sys/stat.h>

namespace {

constexpr int FRAMES_PER_TICK = 441; // 10 ms at 44100 Hz
constexpr int AUDIO_CHANNELS = 2;

} // namespace

SimRunner::SimRunner(const SimOptions& options)
    : m_options(options),
      m_timings(TickTimings::DEFAULT_CAPACITY, options.bench ? options.ticks : 0) {}

// Also cleans up after a run that failed halfway. After a good run with sound, Finish has already
// dropped the frame and cleared m_audio, so the sound is not uninstalled twice.
SimRunner::~SimRunner() {
    m_frame.reset(); // its slots and player go before the sound they play on
    // LoadReplay gave the game enemy data from a buffer inside m_replay, which goes away with this
    // object, so that data is taken out of use first.
    CEnemyManager::UseEnemyData(nullptr, 0);
    if (m_audio) {
        host::AudioSystem::Uninstall();
    }
    StateWriter::CloseOutput(m_stateOut);
    SimWindowHost::ReleaseHost();
}

// Gives 0 for a good run, 2 when a step failed, 4 for a replay that differs under --verify and 3
// for allocations under --check-alloc. The difference is tested first, so a run with both gives 4.
int SimRunner::Run() {
    std::string problem;
    const bool replaying = !m_options.replay.empty();
    // The replay comes first because StartGame builds the frame with its settings and enemies; the
    // && chain stops at the first step that fails, with its reason in problem.
    bool done =
        (!replaying || LoadReplay(&problem)) && OpenOutputs(&problem) && StartSound(&problem);
    if (done) {
        StartGame();
        // A seek leaves the frames after it: one tick each.
        const long frames = static_cast<long>(m_replay.m_frames.size());
        // With 500 frames, --seek 200 leaves 300 ticks, a seek past the end leaves 0, and the
        // default -1 is raised to 0, which leaves all 500.
        const long ticks =
            replaying ? frames - std::min(std::max(m_options.seek, 0L), frames) : m_options.ticks;
        for (long tick = 1; done && tick <= ticks && !RoundsDone() && !MatchDone(); ++tick) {
            done = RunTick(tick, &problem);
            m_ticksRun = tick;
            CountRounds();
        }
        if (MatchDone() && m_lastResult != RESULT_NONE) {
            // The match stopped on its last round's result, which no new round follows.
            m_rounds += 1;
            m_wins[m_lastResult == RESULT_PLAYER2_BEATEN ? 0 : 1] += 1;
        }
        if (replaying) {
            m_desync = m_frame->CheckPlayback();
        }
        // The recording is saved before Finish, which with sound on destroys the frame whose
        // battle the recorder was given.
        done = done && WriteRecording(&problem) && Finish(&problem);
    }
    if (!done) {
        std::fprintf(stderr, "zanbit-sim: %s\n", problem.c_str());
        return 2;
    }
    if (m_options.summary) {
        std::printf("{\"ticks\":%ld,\"rounds\":%ld,\"wins\":[%ld,%ld]%s}\n", m_ticksRun, m_rounds,
                    m_wins[0], m_wins[1], MatchSummary().c_str());
        std::fflush(stdout);
    }
    if (m_options.audioPeaks) {
        char line[160];
        m_peaks.Format(line, sizeof line);
        std::printf("%s\n", line);
        std::fflush(stdout);
    }
    if (m_options.verify && m_desync != 0) {
        std::fprintf(stderr, "desync at frame %u\n", m_desync);
        return 4;
    }
    const long allocations = AllocationCounter::Count();
    if (m_options.bench) {
        ReportBench(allocations);
    }
    if (m_options.checkAlloc && allocations != 0) {
        std::fprintf(stderr, "zanbit-sim: %ld allocations during the match's ticks\n", allocations);
        return 3;
    }
    return 0;
}

// Makes the picture folder when stat finds nothing there; mkdir makes only the last part of the
// path, so its parent must exist. The input script is read here too, so that a bad one stops the
// run before the game is built.
bool SimRunner::OpenOutputs(std::string* problem) {
    if (!m_options.pngDir.empty()) {
        struct stat info;
        if (stat(m_options.pngDir.c_str(), &info) != 0 &&
            mkdir(m_options.pngDir.c_str(), 0777) != 0) {
            *problem = "--png: cannot make the folder " + m_options.pngDir;
            return false;
        }
    }
    if (!m_options.input.empty() && !m_script.Load(m_options.input, problem)) {
        return false;
    }
    return StateWriter::OpenOutput(m_options.state, &m_stateOut, problem);
}

bool SimRunner::StartSound(std::string* problem) {
    m_samples.resize(static_cast<std::size_t>(FRAMES_PER_TICK) * AUDIO_CHANNELS);
    if (m_options.audioOut.empty()) {
        return true;
    }
    if (!m_wav.Open(m_options.audioOut.c_str(), AUDIO_CHANNELS)) {
        *problem = "--audio-out: cannot create " + m_options.audioOut;
        return false;
    }
    host::ISynth* music = nullptr;
#ifdef ZANBIT_SIM_FLUIDSYNTH
    // As the window does: only the part of the SoundFont that the songs play.
    RegisterEmbeddedResources();
    host::SongNotes songNotes;
    const bool songsRead =
        CMidiPlayer::AddSongsTo(GAME_SONGS, static_cast<int>(std::size(GAME_SONGS)), &songNotes);
    // A synth that does not open is no failure: music is null then and the device is installed all
    // the same. Songs that cannot be read only mean that the synth gets no note list.
    music = m_synth.Open(songsRead ? &songNotes : nullptr) ? &m_synth : nullptr;
#else
    std::fputs("zanbit-sim: this build has no synth; the music stays silent\n", stderr);
#endif
    m_audio = host::AudioSystem::Install(&m_audioDevice, music);
    if (!m_audio) {
        *problem = "--audio-out: the offline device did not start";
        return false;
    }
    return true;
}

bool SimRunner::LoadReplay(std::string* problem) {
    if (!m_replay.LoadFile(m_options.replay, problem)) {
        return false;
    }
    // The replay carries its enemies: no "Enemy.dat" is needed, not even to build the frame.
    CEnemyManager::UseEnemyData(m_replay.m_enemyData.data(), m_replay.m_enemyData.size());
    return true;
}

// The frame comes first, as the rest is set on it; the state writer comes last, so its types are
// written ahead of the first tick.
void SimRunner::StartGame() {
    // A replay's sound, music and level as they were set for the match.
    m_frame = m_window.StartFrame(&m_clock, m_script.UsesJoystick() ? &m_joystick : nullptr,
                                  m_options.replay.empty() ? nullptr : &m_replay.m_settings);
    if (m_options.cpuLevel[0] >= 0 || m_options.cpuLevel[1] >= 0) {
        // The CPU players take their sides' input ahead of the recorder, which keeps their
        // keys like a person's; the script's keys for those sides count no more.
        for (int side = 0; side < 2; ++side) {
            // Both sides are set even when one is a CPU; the other gets -1, which stands for no
            // CPU. The seeds differ by one: with --cpu-seed 7 player 1 takes 7 and player 2 takes
            // 8.
            m_frame->SetCpuSide(side, m_options.cpuLevel[side], m_options.cpuSeed + side);
        }
    }
    if (!m_options.replay.empty()) {
        StartReplay();
    } else if (!m_options.record.empty()) {
        // From here on the input comes through the recorder, but the recording itself starts when
        // RunTick sees the title gone and calls Begin.
        m_frame->SetInputSource(&m_recorder);
    }
    if (m_options.matchTo > 0) {
        m_frame->SetMatchLength(m_options.matchTo);
    }
    if (m_options.arcade) {
        // Straight into the ladder; no one is there to choose, so a lost match is continued.
        m_frame->StartArcade(m_options.cpuLevel[0], true);
    }

    m_writer = std::make_unique<StateWriter>(m_stateOut);
    if (m_stateOut) {
        m_writer->WriteTypes(*m_frame);
    }
}

void SimRunner::StartReplay() {
    // The window's playback, from the replay's first recorded frame: the title is over. The
    // frame gets a copy; the enemy data in use stays this one's.
    m_frame->PlayReplay(m_replay, m_options.replay);
    if (m_options.seek >= 0) {
        const auto start = std::chrono::steady_clock::now();
        m_frame->SeekPlayback(static_cast<std::size_t>(m_options.seek));
        if (m_options.bench) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            std::fprintf(stderr, "zanbit-sim: the seek to frame %ld took %.3f ms\n", m_options.seek,
                         ms);
        }
    }
}

// Has nothing to save when the title never ended, since m_recording is set only after RunTick's
// Begin; such a run fails rather than leaving no file without a word.
bool SimRunner::WriteRecording(std::string* problem) {
    if (m_options.record.empty()) {
        return true;
    }
    if (!m_recording) {
        *problem = "--record: the run never reached the match, so there is nothing to record";
        return false;
    }
    const CReplay& replay = m_recorder.Finish();
    m_recording = false;
    return replay.SaveFile(m_options.record, problem);
}

bool SimRunner::RunTick(long tick, std::string* problem) {
    m_clock.m_tick = tick;
    if (!m_options.record.empty() && !m_recording && !m_frame->TitleActive()) {
        // The title is over: the match's first frame comes next, and with it the recording.
        std::int32_t settings[SETTINGS_COUNT];
        m_frame->CurrentSettings(settings);
        if (!CReplayRecorder::ReadEnemyDataInUse(&m_recordEnemyData, problem)) {
            *problem = "--record: " + *problem;
            return false;
        }
        m_recorder.Begin(&m_frame->Battle(), settings, m_recordEnemyData.data(),
                         m_recordEnemyData.size());
        // Who plays and the level, for a list of replays; no date, so that a run's replay is
        // the same bytes each time.
        CReplay::Facts facts;
        const bool cpu1 = m_options.cpuLevel[0] >= 0;
        const bool cpu2 = m_options.cpuLevel[1] >= 0;
        facts.mode = cpu1 && cpu2   ? REPLAY_MODE_CPU_WATCH
                     : cpu1 || cpu2 ? REPLAY_MODE_VERSUS_CPU
                                    : REPLAY_MODE_TWO_PLAYERS;
        for (int side = 0; side < 2; ++side) {
            const int level = m_options.cpuLevel[side];
            // No CPU (-1) and the random mover (0) are both kept as 0, as is a level past the
            // replay's limit; the mode set above still tells whether a CPU played.
            facts.cpuLevel[side] =
                static_cast<std::uint8_t>(level > 0 && level <= REPLAY_MAX_CPU_LEVEL ? level : 0);
        }
        const int gameLevel = m_frame->GameLevel();
        facts.gameLevel =
            static_cast<std::uint8_t>(gameLevel >= 1 && gameLevel <= 3 ? gameLevel : 0);
        m_recorder.SetFacts(facts);
        m_recording = true;
    }
    const TickInput& input = m_script.ForTick(tick);
    const bool cpu = m_options.cpuLevel[0] >= 0 || m_options.cpuLevel[1] >= 0;
    if (tick == 1 && cpu && m_options.input.empty() && !m_options.arcade) {
        // Without a script a CPU run leaves the title at once, as Space would (the ladder
        // left it already, and Space there is a challenger stepping in).
        m_frame->OnKeyDown(VK_SPACE);
    }
    // Held keys are a state that stays set through the timer call, while keyDowns below are sent
    // as events. ReleaseAll clears the held ones after the timer, so the script has to name them
    // again for the next tick.
    for (int key : input.heldKeys) {
        host::KeyboardState::SetKey(key, true);
    }
    if (m_script.UsesJoystick()) {
        m_joystick.SetState(input.joyX, input.joyY, input.joyButtons);
    }

    // Once the match's first frame has prepared its sheets, a tick allocates nothing.
    const bool counting = !m_frame->TitleActive() && m_frame->Battle().m_started;
    AllocationCounter::SetCounting(counting);
    for (int key : input.keyDowns) {
        m_frame->OnKeyDown(key);
    }
    if (m_window.m_timerRunning) {
        const auto start = std::chrono::steady_clock::now();
        m_frame->OnTimer();
        const auto end = std::chrono::steady_clock::now();
        if (m_options.bench) {
            m_timings.Add(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    // Counting stops before the sound, state and picture work, whose own allocations are not the
    // game's.
    AllocationCounter::SetCounting(false);
    host::KeyboardState::ReleaseAll();

    if (m_audio) {
        m_audioDevice.Pull(FRAMES_PER_TICK, m_samples.data());
        // A song's block reports and its loop restart happen on the MIDI layer's thread;
        // waiting for them keeps every run's sound the same.
        host::WaitMidiIdle();
        if (m_options.audioPeaks) {
            m_peaks.Add(m_samples.data(), FRAMES_PER_TICK);
        }
        if (!m_wav.Write(m_samples.data(), FRAMES_PER_TICK)) {
            *problem = "cannot write " + m_options.audioOut;
            return false;
        }
    }
    if (m_stateOut) {
        m_writer->WriteTick(tick, *m_frame);
    }
    return WritePictures(tick, problem);
}

// m_nextPng keeps its place between ticks and the list is sorted, so each entry is passed once.
// Ticks start at 1: for the list 0, 5, 5 tick 1 skips the 0, and tick 5 writes the same file
// twice.
bool SimRunner::WritePictures(long tick, std::string* problem) {
    const std::vector<long>& ticks = m_options.pngTicks;
    for (; m_nextPng < ticks.size() && ticks[m_nextPng] <= tick; ++m_nextPng) {
        if (ticks[m_nextPng] != tick) {
            continue;
        }
        const std::string path = m_options.pngDir + "/tick-" + std::to_string(tick) + ".png";
        if (!WritePresentedPicture(m_frame->Display(), path, problem)) {
            return false;
        }
    }
    return true;
}

// Closes the outputs while a failure can still be reported; the destructor has no way to tell of
// one.
bool SimRunner::Finish(std::string* problem) {
    if (!StateWriter::FinishOutput(&m_stateOut, m_options.state, problem)) {
        return false;
    }
    if (m_audio) {
        m_frame.reset(); // its slots and player go before the sound they play on
        host::AudioSystem::Uninstall();
        m_audio = false;
        if (!m_wav.Close()) {
            *problem = "cannot finish " + m_options.audioOut;
            return false;
        }
    }
    return true;
}

// Counts a round when its result goes back to none, that is when the next round begins. For none,
// beaten, beaten, none over four ticks the count rises once, on the fourth; the result kept from
// the tick before says who won.
void SimRunner::CountRounds() {
    const int result = m_frame->Battle().m_roundResult;
    if (m_lastResult != RESULT_NONE && result == RESULT_NONE) {
        m_rounds += 1;
        m_wins[m_lastResult == RESULT_PLAYER2_BEATEN ? 0 : 1] += 1;
    }
    m_lastResult = result;
}

// m_rounds grows during the run only as a new round begins, so --until-rounds 3 ends it just after
// the fourth round has begun.
bool SimRunner::RoundsDone() const {
    return m_options.untilRounds > 0 && m_rounds >= m_options.untilRounds;
}

bool SimRunner::MatchDone() const {
    if (!m_frame) {
        return false;
    }
    const CMatchResults* results = m_frame->MatchResults();
    if (m_options.matchTo > 0 && results && results->Showing()) {
        return true;
    }
    const CArcadeSession* arcade = m_frame->Arcade();
    return m_options.arcade && arcade && arcade->MenuShown();
}

// Gives a piece of JSON that starts with a comma, so that Run can put it before the closing brace,
// or an empty string for a plain run. Sides and stages are counted from 0 inside and printed from
// 1.
std::string SimRunner::MatchSummary() const {
    char text[320] = "";
    const CMatchResults* results = m_frame->MatchResults();
    const CArcadeSession* arcade = m_frame->Arcade();
    if (m_options.matchTo > 0 && results) {
        const CMatchScore& score = results->Score();
        std::snprintf(text, sizeof text,
                      ",\"match\":{\"to\":%d,\"over\":%s,\"winner\":%d,\"wins\":[%d,%d],"
                      "\"frames\":%u,\"cpu\":[%d,%d]}",
                      score.Target(), score.Over() ? "true" : "false", score.Winner() + 1,
                      score.Wins(0), score.Wins(1), static_cast<unsigned>(score.Frames()),
                      results->CpuLevel(0), results->CpuLevel(1));
    } else if (m_options.arcade && arcade) {
        const CArcadeLadder& ladder = arcade->Ladder();
        const ArcadeRecord best = arcade->Best();
        std::snprintf(text, sizeof text,
                      ",\"arcade\":{\"finished\":%s,\"stage\":%d,\"continues\":%d,"
                      "\"frames\":%u,\"roundsLost\":%d,\"newRecord\":%s,\"best\":"
                      "{\"continues\":%d,\"frames\":%u,\"roundsLost\":%d}}",
                      ladder.Phase() == LadderPhase::Finished ? "true" : "false",
                      ladder.Stage() + 1, ladder.Continues(),
                      static_cast<unsigned>(ladder.Frames()), ladder.RoundsLost(),
                      arcade->NewRecord() ? "true" : "false", best.set ? best.continues : -1,
                      static_cast<unsigned>(best.frames), best.set ? best.roundsLost : -1);
    }
    return text;
}

void SimRunner::ReportBench(long allocations) const {
    // A seek to the last frame leaves no tick to time; returning here keeps the division by mean
    // below away from zero.
    if (m_timings.Ticks() == 0) {
        std::fprintf(stderr, "bench: no tick ran\n");
        return;
    }
    const double mean = m_timings.Mean();
    std::fprintf(stderr,
                 "bench: %llu ticks, mean %.1f us, median %.1f us, p99 %.1f us, %.0f ticks/s, "
                 "%ld allocations during match ticks\n",
                 static_cast<unsigned long long>(m_timings.Ticks()), mean, m_timings.Median(),
                 m_timings.Percentile99(), 1e6 / mean, allocations);
}
