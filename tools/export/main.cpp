// zanbit-export-video REPLAY VIDEO: the window's "動画に書き出す" as a program of its own, so
// that FFmpeg's libraries and the offline sound are loaded only while a video is made, never
// by the window (app/qt/CVideoExportJob starts it and reads its standard error). It shows no
// window and opens no sound card: the replay's video (WebM or MP4, by VIDEO's extension) with
// the music, a line "video: frame F of N" on standard error every 50 frames. The exit status:
// 0 written, 2 not (one line on standard error says why).
#include "host/fluidsynth/FluidSynthSynth.h"
#include "host/midi/SongNotes.h"
#include "host/resources/ResourceTable.h"
#include "host/system/Diagnostic.h"
#include "platform/CMidiPlayer.h"
#include "platform/GameIds.h"
#include "replay/CReplay.h"
#include "video/CReplayVideo.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

namespace {

// Every half second of play: often enough for a smooth bar, rarely enough to cost nothing.
bool ReportToWindow(void*, long framesPlayed, long framesTotal) {
    if (framesPlayed % 50 == 0 || framesPlayed == framesTotal) {
        std::fprintf(stderr, "%s%ld of %ld\n", CReplayVideo::PROGRESS_PREFIX, framesPlayed,
                     framesTotal);
        std::fflush(stderr);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: zanbit-export-video REPLAY.zrp VIDEO.webm|VIDEO.mp4\n", stderr);
        return 2;
    }
    RegisterEmbeddedResources();
    CReplay replay;
    std::string problem;
    if (!replay.LoadFile(argv[1], &problem)) {
        host::Diagnostic("%s", problem.c_str());
        return 2;
    }
    // The music as the window plays it: only the part of the SoundFont the songs use.
    host::SongNotes songNotes;
    const bool songsRead =
        CMidiPlayer::AddSongsTo(GAME_SONGS, static_cast<int>(std::size(GAME_SONGS)), &songNotes);
    host::FluidSynthSynth synth;
    const bool music = synth.Open(songsRead ? &songNotes : nullptr);
    const std::string name = std::filesystem::path(argv[1]).filename().string();
    if (CReplayVideo::Export(replay, name, music ? &synth : nullptr, argv[2], ReportToWindow,
                             nullptr, &problem) != CReplayVideo::EXPORT_DONE) {
        host::Diagnostic("%s", problem.c_str());
        return 2;
    }
    return 0;
}
