#pragma once

#include <string>

class CReplay;
namespace host {
class ISynth;
}

// A replay as a video to share: it plays the replay through the game's own frame and
// playback, as the window's ﾘﾌﾟﾚｲ再生 does, renders the sound offline in step with the ticks,
// and writes every second tick's picture (50 a second from the 100 ticks, so motion stays
// even) and all of the sound through CVideoEncoder. Picture k is the screen after tick 2k + 1,
// shown from the moment that tick's sound begins.
//
// It installs the program's sound system for the time it runs, so it runs where none is
// installed: the headless driver, or a process of its own beside the window.
class CReplayVideo {
public:
    enum Result { EXPORT_DONE, EXPORT_FAILED, EXPORT_CANCELLED };
    // The exporter's line on standard error that tells the window how far it is:
    // "video: frame F of N" (tools/export, app/qt/CVideoExportJob).
    static constexpr char PROGRESS_PREFIX[] = "video: frame ";
    // Told after every tick: the replay's frames played so far and all of them. False gives
    // the export up.
    using Progress = bool (*)(void* context, long framesPlayed, long framesTotal);

    // `name` is the replay's file name, as the playback shows it; `synth` plays the music (it
    // is open and outlives the call; null leaves the songs silent). A failed or given-up
    // export leaves no file at `path`; EXPORT_FAILED comes with a one-line reason.
    static Result Export(const CReplay& replay, const std::string& name, host::ISynth* synth,
                         const std::string& path, Progress progress, void* context,
                         std::string* problem);
};
