#pragma once

#include "host/net/IceBridge.h"

#include <string>
#include <vector>

// What a run of the headless driver is asked to do, read from its command line.
struct SimOptions {
    // Past this the virtual clock's milliseconds would overflow; no run needs anywhere near it
    // (it is about three years of game time).
    static constexpr long MAX_TICKS = 10'000'000'000L;

    long ticks = 1000;
    std::string input;
    std::string state;
    std::string pngDir;
    std::vector<long> pngTicks; // sorted
    std::string audioOut;
    bool audioPeaks = false; // --audio-peaks: one line at the end on what --audio-out holds
    bool bench = false;
    bool checkAlloc = false;
    std::string record;  // --record FILE: the run's match as a replay
    long recordPart = 0; // --record-part N: a net match's replay in parts of N frames (0: an hour)
    std::string replay;  // --replay FILE: plays a replay instead of the title and a script
    bool verify = false;
    // --seek FRAME: with --replay, the playback seeks to FRAME first (as the window's keys
    // do) and its ticks go on from there; -1: from its first frame.
    long seek = -1;
    std::string video; // --video FILE: the replay as a video (.webm or .mp4) instead of a run
    // A net match: --net-host PORT waits for the other side, --net-join HOST:PORT reaches it.
    int netHostPort = 0;
    std::string netJoinHost;
    int netJoinPort = 0;
    // --net-watch HOST:PORT watches the net match hosted there (its watchers' feed is on
    // PORT + 1).
    std::string netWatchHost;
    int netWatchPort = 0;
    // A net match by room code: --net-host-room LOBBY opens a room at the lobby, --net-join-room
    // LOBBY CODE joins one; the path through the routers is found with ICE's servers (--stun,
    // --turn, --turn-user, --turn-password; --ice-address ADDR: only this address of the
    // machine, as a test on one machine gives 127.0.0.1).
    std::string netHostRoom;
    std::string netJoinRoom;
    // --net-watch-room LOBBY CODE watches the match of that room, over a path of its own.
    std::string netWatchRoom;
    std::string netRoomCode; // tidied (the joiner's or the watcher's)
    host::IceServers iceServers;
    bool ticksGiven = false;
    // --cpu P=L: the CPU plays player P at level L (0 the random mover, 1 to CPU_LEVEL_MAX); -1 for
    // none.
    int cpuLevel[2] = {-1, -1};
    unsigned cpuSeed = 1; // --cpu-seed: the CPU players' own generator (player 2 takes seed + 1)
    long untilRounds = 0; // --until-rounds N: stop once N rounds have ended; 0 for no limit
    // --match-to N: the match is first to N rounds (1, 2, 3, 5 or 7) and the run ends with it;
    // 0: endless, as the game plays two players at one keyboard.
    int matchTo = 0;
    // --arcade: the ladder, player 1 (the script, or --cpu 1=L) against its five CPU opponents
    // on player 2; the run ends at its final screen, its best result kept in ZanbitArcade.ini.
    bool arcade = false;
    bool summary = false;
    bool help = false;    // --help, -h: the usage, and nothing run
    bool version = false; // --version, -v: the version, and nothing run

    bool Watches() const { return netWatchPort != 0 || !netWatchRoom.empty(); }
    bool NetMatch() const {
        return netHostPort != 0 || netJoinPort != 0 || !netHostRoom.empty() || !netJoinRoom.empty();
    }

    // False with a one-line reason in problem when the command line is not valid.
    bool Parse(int argc, char** argv, std::string* problem);
};
