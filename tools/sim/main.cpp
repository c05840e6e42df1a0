// zanbit-sim: the game without a window. It builds the game's own frame from the program's
// start (title, then match) and runs it one tick at a time, as the window's timer does, on a
// virtual clock of 10 ms per tick, with no sound device and no joystick unless the input
// names one. It reads "Zanbit.ini" and "Enemy.dat" from the current directory like the game.
//
//   zanbit-sim [--ticks N] [--input FILE] [--state FILE|-] [--png DIR --png-ticks T1,T2,...]
//              [--audio-out FILE] [--bench] [--check-alloc] [--record FILE]
//              [--cpu P=L]... [--cpu-seed S] [--until-rounds N] [--match-to N | --arcade]
//              [--summary]
//   zanbit-sim --replay FILE [--verify] [--seek FRAME] [--state FILE|-]
//              [--png DIR --png-ticks ...] [--audio-out FILE] [--bench] [--check-alloc]
//   zanbit-sim --net-host PORT | --net-join HOST:PORT [--ticks N] [--input FILE]
//              [--state FILE|-] [--record FILE [--record-part N]]
//   zanbit-sim --net-watch HOST:PORT [--ticks N] [--state FILE|-] [--record FILE]
//   zanbit-sim --replay FILE --video OUT
//   zanbit-sim --help | --version
//
// --ticks takes at most 10000000000 (SimOptions::MAX_TICKS).
// --audio-out renders what the game plays (effects, and music when the build has a synth)
// offline in step with the ticks: 441 frames per tick at 44100 Hz, 16-bit stereo PCM.
// --bench reports the frame ticks' mean time over the whole run and their median and 99th
// percentile over an evenly spaced sample of at most about a million ticks.
//
// --record writes the run's match, from its first frame to the run's end, as a replay
// (docs/replay-format.md). --replay plays one from its first frame, one tick per frame, with
// the replay's own "Enemy.dat" and settings: the folder needs neither file. --verify checks
// every state hash the replay stores and says "desync at frame F" at the first that differs.
// --seek FRAME seeks the playback to FRAME before its first tick, as the window's keys do,
// and the ticks go on from the frame after it (tick T shows frame FRAME + T); with --bench
// the seek's time is said on standard error.
//
// --cpu P=L lets the CPU play player P (1 or 2) at strength L (1 to CPU_LEVEL_MAX; 0 is the random
// mover, a yardstick that moves at random and never fires); it may be given for both players. The
// script's keys and joystick for that player then count no more, and without --input the
// match starts at once (a Space key-down before tick 1). --cpu-seed S seeds the CPU players'
// own generator (player 1 takes S, player 2 S + 1; 1 unless given): the game's draws do not
// change with it. --until-rounds N stops on the tick the next round starts after the N-th
// round has ended (--ticks, if given, still caps the run). --summary prints one line at the
// end: {"ticks":T,"rounds":R,"wins":[W1,W2]}.
//
// --match-to N makes the match first to N rounds (1, 2, 3, 5 or 7) and ends the run on its
// results; --arcade plays the ladder (player 2 is its CPU opponents; with --cpu 1=L the CPU
// plays player 1 too), continuing every lost match, and ends the run on its final screen, its
// best result kept in ZanbitArcade.ini as the window keeps it. --summary then adds
// ,"match":{...} (the length, whether it is over, the winner 1 or 2, the rounds each, the
// frames, each side's CPU strength or -1) or ,"arcade":{...} (finished, the stage reached,
// continues, frames, rounds lost, whether the result is a new best, the best kept).
//
// A tick while the frame timer is stopped (Escape, a menu) delivers the tick's keys but runs
// no frame, as the window would: nothing moves and nothing is repainted.
//
// --net-host / --net-join play one side of a net match in real time, 10 ms a tick (see
// tools/sim/NetPeer.h): the script steers this side's ship with player 1's keys, --ticks is
// the match's frames, --state and --record take the confirmed frames only. A long match's
// replay is written in parts, as the window's is (an hour each, or N frames with
// --record-part N): the first as FILE, the next ones as FILE-2.zrp, FILE-3.zrp, ... At the end one
// line on stderr: "net: frames F, delay D, rollbacks R, rolled-back frames RF, max rollback
// M, stalls S, rtt MS ms, dropped X, forged Y" (by room code: ", path direct|relayed, first
// frame after T s" too; docs/net-play.md).
// --net-host-room LOBBY opens a room at the lobby and writes "room: CODE" on stderr once it is
// open; --net-join-room LOBBY CODE joins it; the match runs over the path ICE finds (--stun,
// --turn). Exit 5 on a desync, 6 when no connection was made or it was lost, 2
// when the other side's game differs (version, "Enemy.dat", replay format).
//
// --net-watch HOST:PORT watches the net match hosted there (tools/sim/NetWatcher.h): --state
// from the frame it joined on, --record its own replay, --ticks N leaves after frame N; one
// line at the end says how the match ended ("watch: the match ended at frame F ...").
// --net-watch-room LOBBY CODE watches the match of a room code the same way, over a path of its
// own to the host (the same --stun and --turn as the players').
//
// --video OUT writes the replay as a video instead (tools/sim/VideoExport.h): WebM or MP4 by
// OUT's extension, 960x640 at 50 pictures a second with the game's sound, and a progress line
// on stderr about once a second.
//
// Exit status: 0 done, 1 the game ended itself (a bad "Enemy.dat", a failed copy), 2 bad
// options or input (a replay that cannot be read: one line naming it and what is wrong),
// 3 --check-alloc found allocations during the match's ticks, 4 --verify found a desync.

#include "cpu/CpuLevel.h"
#include "host/system/Diagnostic.h"
#include "tools/sim/NetPeer.h"
#include "tools/sim/NetWatcher.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/SimRunner.h"
#include "tools/sim/VideoExport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const char USAGE[] =
    "usage: zanbit-sim [--ticks N] [--input FILE] [--state FILE|-] [--png DIR --png-ticks T1,...]\n"
    "                  [--audio-out FILE [--audio-peaks]] [--bench] [--check-alloc]\n"
    "                  [--record FILE] [--cpu P=L]... [--cpu-seed S] [--until-rounds N] "
    "[--summary]\n"
    "                  [--match-to N | --arcade]\n"
    "       zanbit-sim --replay FILE [--verify] [--seek FRAME] [--state FILE|-]\n"
    "                  [--png DIR --png-ticks ...] [--audio-out FILE] [--bench] [--check-alloc]\n"
    "       zanbit-sim --net-host PORT | --net-join HOST:PORT [--ticks N] [--input FILE]\n"
    "                  [--state FILE|-] [--record FILE [--record-part N]]\n"
    "       zanbit-sim --net-host-room LOBBY | --net-join-room LOBBY CODE [--stun HOST:PORT]\n"
    "                  [--turn HOST:PORT --turn-user U --turn-password P] [--ticks N] ...\n"
    "       zanbit-sim --net-watch HOST:PORT [--ticks N] [--state FILE|-] [--record FILE]\n"
    "       zanbit-sim --net-watch-room LOBBY CODE [--stun ...] [--turn ...] [--ticks N] ...\n"
    "       zanbit-sim --replay FILE --video OUT\n"
    "\n"
    "The game without a window, one tick of 10 ms at a time on a virtual clock, reading\n"
    "Zanbit.ini and Enemy.dat from the current folder.\n"
    "  --ticks N          ticks to run (1000; at most 10000000000)\n"
    "  --input FILE       input script: keys and joystick per tick\n"
    "  --state FILE|-     one JSON line of state per tick (with statehash)\n"
    "  --png DIR          playfield pictures at the ticks of --png-ticks T1,T2,...\n"
    "  --audio-out FILE   what the game plays, rendered offline (WAV, 44100 Hz stereo)\n"
    "  --audio-peaks      with --audio-out: one line at the end on its peaks\n"
    "  --bench            mean, median and 99th percentile of the frame ticks\n"
    "  --check-alloc      exit 3 if the match allocates while it runs\n"
    "  --record FILE      the run's match as a replay (.zrp)\n"
    "  --record-part N    a net match's replay in parts of N frames: FILE, FILE-2, ...\n"
    "  --replay FILE      play a replay (needs no Enemy.dat or Zanbit.ini)\n"
    "  --verify           with --replay: check every stored state hash\n"
    "  --video OUT        with --replay: write it as a video, .webm (VP9, Opus) or .mp4\n"
    "                     (H.264, AAC), 960x640 at 50 pictures a second\n"
    "  --cpu P=L          the CPU plays player P (1, 2) at strength L (1-%d; 0 random mover,\n"
    "                     b the beginner)\n"
    "  --cpu-seed S       the CPU players' own generator seed\n"
    "  --until-rounds N   stop when the N-th round has ended\n"
    "  --match-to N       the match is first to N rounds (1, 2, 3, 5, 7); ends the run\n"
    "  --arcade           the arcade ladder against five CPU opponents, to its final screen\n"
    "  --summary          one line at the end: {\"ticks\":T,\"rounds\":R,\"wins\":[W1,W2]}\n"
    "  --net-host PORT    host a net match (player 1), real time\n"
    "  --net-join H:PORT  join a net match (player 2), real time\n"
    "  --net-watch H:PORT watch the net match hosted at H:PORT (its feed on PORT + 1)\n"
    "  --net-watch-room LOBBY CODE  watch the match of the room CODE through the lobby\n"
    "  --net-host-room LOBBY       host by room code: \"room: CODE\" on stderr, then waits\n"
    "  --net-join-room LOBBY CODE  join the room CODE through the lobby (HOST[:PORT])\n"
    "  --stun, --turn HOST:PORT    ICE's servers, --turn-user U --turn-password P\n"
    "  --ice-address ADDR          only this address of the machine for the path\n"
    "  -h, --help         this text\n"
    "  -v, --version      the version (zanbit-sim " ZANBIT_VERSION ")\n"
    "Exit: 0 done, 1 the game ended itself, 2 bad options or input, 3 allocations found,\n"
    "4 desync in --verify, 5 net desync, 6 net connection failed or lost.\n";

// A replay is written when the run ends: a folder that cannot take it is said before the run,
// not after it.
bool RecordFolderWritable(const std::string& path, std::string* problem) {
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    if (access(folder.c_str(), W_OK) != 0) {
        *problem = "cannot write the replay " + path + ": " + folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The game's own messages, when the driver runs it, say which program spoke.
    host::SetDiagnosticName("zanbit-sim");
    SimOptions options;
    std::string problem;
    if (!options.Parse(argc, argv, &problem)) {
        std::fprintf(stderr, "zanbit-sim: %s\n", problem.c_str());
        return 2;
    }
    if (options.help) {
        // The one number in it: the strongest CPU level.
        std::printf(USAGE, CPU_LEVEL_MAX);
        return 0;
    }
    if (options.version) {
        std::fputs("zanbit-sim " ZANBIT_VERSION "\n", stdout);
        return 0;
    }
    if (!options.record.empty() && !RecordFolderWritable(options.record, &problem)) {
        std::fprintf(stderr, "zanbit-sim: %s\n", problem.c_str());
        return 2;
    }
    if (!options.video.empty()) {
        return ExportVideo(options);
    }
    if (options.Watches()) {
        NetWatcher watcher(options);
        return watcher.Run();
    }
    if (options.NetMatch()) {
        NetPeer peer(options);
        return peer.Run();
    }
    SimRunner runner(options);
    return runner.Run();
}
