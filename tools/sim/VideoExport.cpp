/*
 * Turns a replay into a video file and the outcome into an exit status. ExportVideo checks the
 * output name, loads the replay and opens the synth, if built in, before the long export starts.
 * Export then calls ReportProgress with the ProgressLine, and that callback's return value is also
 * how a signal noted by StopOnSignal reaches the export.
 */
#include "tools/sim/VideoExport.h"

#include "host/resources/ResourceTable.h"
#include "platform/CMidiPlayer.h"
#include "platform/GameIds.h"
#include "replay/CReplay.h"
#include "tools/sim/SimOptions.h"
#include "video/CReplayVideo.h"
#include "video/CVideoEncoder.h"

#ifdef ZANBIT_SIM_FLUIDSYNTH
#include "host/fluidsynth/FluidSynthSynth.h"
#include "host/midi/SongNotes.h"
#endif

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Ctrl+C or a kill during the export: it stops at the next tick and removes what it wrote.
volatile std::sig_atomic_t g_stopSignal = 0;

void StopOnSignal(int signal) {
    // Storing the number is all that is done here, since printing or removing files is not allowed
    // in a signal handler.
    g_stopSignal = signal;
}

struct ProgressLine {
    Clock::time_point start;
    Clock::time_point next;
};

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

bool ReportProgress(void* context, long framesPlayed, long framesTotal) {
    ProgressLine& line = *static_cast<ProgressLine*>(context);
    const Clock::time_point now = Clock::now();
    // The second test also keeps the divisor above zero. The percentage is cut to a whole number:
    // frame 450 of 1200 shows 37%.
    if (now >= line.next && framesPlayed < framesTotal) {
        line.next = now + std::chrono::seconds(1);
        std::fprintf(stderr, "video: frame %ld of %ld (%ld%%), %.0f s\n", framesPlayed, framesTotal,
                     framesPlayed * 100 / framesTotal, Seconds(now - line.start));
    }
    return g_stopSignal == 0;
}

} // namespace

int ExportVideo(const SimOptions& options) {
    std::string problem;
    CReplay replay;
    if (CVideoEncoder::ContainerOf(options.video) == CVideoEncoder::CONTAINER_NONE) {
        std::fprintf(stderr,
                     "zanbit-sim: --video: a video is .webm (VP9 and Opus) or .mp4 "
                     "(H.264 and AAC), not %s\n",
                     options.video.c_str());
        return 2;
    }
    if (!replay.LoadFile(options.replay, &problem)) {
        std::fprintf(stderr, "zanbit-sim: %s\n", problem.c_str());
        return 2;
    }
    host::ISynth* music = nullptr;
#ifdef ZANBIT_SIM_FLUIDSYNTH
    // As the window does: only the part of the SoundFont that the songs play.
    host::FluidSynthSynth synth;
    RegisterEmbeddedResources();
    host::SongNotes songNotes;
    const bool songsRead =
        CMidiPlayer::AddSongsTo(GAME_SONGS, static_cast<int>(std::size(GAME_SONGS)), &songNotes);
    // A synth that fails to open is no error: music stays null and the export goes ahead.
    music = synth.Open(songsRead ? &songNotes : nullptr) ? &synth : nullptr;
#else
    std::fputs("zanbit-sim: this build has no synth; the music stays silent\n", stderr);
#endif
    ProgressLine line{Clock::now(), Clock::now() + std::chrono::seconds(1)};
    // The handlers cover the export alone; during the loading above, a signal still has its usual
    // effect.
    std::signal(SIGINT, StopOnSignal);
    std::signal(SIGTERM, StopOnSignal);
    std::signal(SIGHUP, StopOnSignal);
    const CReplayVideo::Result result = CReplayVideo::Export(
        replay, options.replay, music, options.video, ReportProgress, &line, &problem);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    // Tested apart from the other failures because its message comes from the signal number, not
    // from problem.
    if (result == CReplayVideo::EXPORT_CANCELLED) {
        std::fprintf(stderr, "zanbit-sim: --video: stopped by signal %d; nothing written\n",
                     static_cast<int>(g_stopSignal));
        return 2;
    }
    if (result != CReplayVideo::EXPORT_DONE) {
        std::fprintf(stderr, "zanbit-sim: --video: %s\n", problem.c_str());
        return 2;
    }
    const double took = Seconds(Clock::now() - line.start);
    // A replay frame is one 10 ms tick: 6000 frames are 60 s of play, and exporting them in 12 s
    // is reported as 5.0 times as fast.
    const double length = static_cast<double>(replay.m_frames.size()) / 100.0;
    std::fprintf(stderr, "video: %s, %.1f s of play in %.1f s (%.1f times as fast)\n",
                 options.video.c_str(), length, took, took > 0 ? length / took : 0.0);
    return 0;
}
