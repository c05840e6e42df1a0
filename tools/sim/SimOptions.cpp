/*
 * Turns the driver's command line into a filled SimOptions, or into a one-line reason why it
 * cannot run. The work has two stages: a walk over the arguments in order, where small parsers
 * check values as they are read, and then checks on how the options go together, which need the
 * whole line to have been seen. The parsers share one contract: true on good input, or false with
 * problem set. The first failure ends the parse and fields set before it keep their values, so the
 * struct is fit for use only after true.
 */
#include "tools/sim/SimOptions.h"

#include "arcade/CMatchScore.h"
#include "cpu/CpuLevel.h"
#include "lobby/LobbyPort.h"
#include "lobby/RoomCode.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// Takes a decimal number from 0 to MAX_TICKS and leaves *value alone on failure. Options that
// count rounds, frames or seeds use it too; its messages speak of ticks, so callers such as
// --until-rounds put their own reason in place of this one.
bool ParseCount(const char* text, const char* option, long* value, std::string* problem) {
    // strtol reports overflow through errno and does not clear it on success, so a value left by
    // an earlier call has to go first.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    // An empty text leaves end at its start, and "12x" stops at the x, so both are refused. "0"
    // passes here, and callers that need at least 1 test for it themselves.
    if (errno != 0 || end == text || *end != '\0' || parsed < 0) {
        *problem = std::string(option) + " needs a whole number of ticks, not '" + text + "'";
        return false;
    }
    if (parsed > SimOptions::MAX_TICKS) {
        *problem = std::string(option) + " takes at most " + std::to_string(SimOptions::MAX_TICKS) +
                   " ticks, not " + text;
        return false;
    }
    *value = parsed;
    return true;
}

bool ParsePort(const std::string& text, const char* option, int* port, std::string* problem) {
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // Text without digits, such as "abc", leaves end on its first character and is refused by the
    // test on *end. The upper bound keeps the number within 16 bits.
    if (errno != 0 || text.empty() || *end != '\0' || parsed < 1 || parsed > 65535) {
        *problem = std::string(option) + " needs a port from 1 to 65535, not '" + text + "'";
        return false;
    }
    *port = static_cast<int>(parsed);
    return true;
}

// The lobby: HOST or HOST:PORT.
bool ParseLobby(const std::string& text, const char* option, std::string* problem) {
    // Both parts are dropped: only the form is checked here, and the caller keeps the text as it
    // was typed.
    std::string host;
    std::uint16_t port = 0;
    if (!lobby::SplitLobbyAddress(text, &host, &port)) {
        *problem =
            std::string(option) + " needs the lobby as HOST or HOST:PORT, not '" + text + "'";
        return false;
    }
    return true;
}

// A STUN or TURN server: HOST:NUMBER, its UDP number always given.
bool ParseServer(const std::string& text, const char* option, std::string* host,
                 std::uint16_t* port, std::string* problem) {
    // SplitLobbyAddress also takes a bare HOST, so the colon and something after it are asked for
    // first. An empty text has no colon, which ends the test before back() could be called on it.
    if (text.find(':') == std::string::npos || text.back() == ':' ||
        !lobby::SplitLobbyAddress(text, host, port)) {
        *problem = std::string(option) + " needs HOST:PORT, not '" + text + "'";
        return false;
    }
    return true;
}

// Cuts the list at its commas and stops at the first bad item. For "30,10" the first comma is at
// 2, giving "30" and start 3; no comma follows, so min() turns npos into the size 5, giving "10"
// and start 6, which ends the loop. Sorting then leaves 10, 30.
bool ParseTickList(const std::string& list, std::vector<long>* ticks, std::string* problem) {
    ticks->clear();
    std::size_t start = 0;
    // The test is <= so that an empty list or a trailing comma still yields one empty item, which
    // ParseCount refuses; with < the text "10," would pass as a plain 10.
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        long tick = 0;
        if (!ParseCount(item.c_str(), "--png-ticks", &tick, problem)) {
            return false;
        }
        ticks->push_back(tick);
        start = comma + 1;
    }
    // SimRunner::WritePictures goes through the list once with an index that only moves forward,
    // so it needs the ticks in rising order; duplicates stay in.
    std::sort(ticks->begin(), ticks->end());
    return true;
}

// "P=L": player 1 or 2, level 0 (the random mover) to CPU_LEVEL_MAX, in decimal, or b for the
// beginner.
bool ParseCpu(const std::string& text, int (&levels)[2], std::string* problem) {
    if (text.size() == 3 && text[1] == '=' && (text[0] == '1' || text[0] == '2') &&
        text[2] == 'b') {
        levels[text[0] - '1'] = CPU_LEVEL_BEGINNER;
        return true;
    }
    // At most two digits may follow the '=', so level stays under 100 and cannot overflow. "2=10"
    // builds 1, then 10, and stores it in levels[1].
    bool shaped = text.size() >= 3 && text.size() <= 4 && text[1] == '=' &&
                  (text[0] == '1' || text[0] == '2');
    int level = 0;
    for (std::size_t i = 2; shaped && i < text.size(); ++i) {
        shaped = text[i] >= '0' && text[i] <= '9';
        level = level * 10 + (text[i] - '0');
    }
    if (!shaped || level > CPU_LEVEL_MAX) {
        *problem = "--cpu needs P=L, player P 1 or 2 and level L " + std::to_string(CPU_LEVEL_MIN) +
                   " to " + std::to_string(CPU_LEVEL_MAX) + " (" +
                   std::to_string(CPU_LEVEL_RANDOM_MOVER) +
                   " for the random mover, b for the beginner), not '" + text + "'";
        return false;
    }
    levels[text[0] - '1'] = level;
    return true;
}

} // namespace

// Reads argv from index 1 and takes an option's values with ++i, so the loop goes on after them. A
// repeated option with a value overwrites the earlier one, while --cpu fills one slot per player
// and can be given for both.
bool SimOptions::Parse(int argc, char** argv, std::string* problem) {
    bool pngTicksGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The options here have their value's presence checked once, so their branches can read
        // argv[++i] without a test. A new option with a value has to be listed here, or check for
        // itself as --seek does.
        const bool takesValue =
            arg == "--ticks" || arg == "--input" || arg == "--state" || arg == "--png" ||
            arg == "--png-ticks" || arg == "--audio-out" || arg == "--record" ||
            arg == "--replay" || arg == "--cpu" || arg == "--cpu-seed" || arg == "--until-rounds" ||
            arg == "--net-host" || arg == "--net-join" || arg == "--net-watch" ||
            arg == "--video" || arg == "--net-host-room" || arg == "--stun" || arg == "--turn" ||
            arg == "--turn-user" || arg == "--turn-password" || arg == "--ice-address" ||
            arg == "--record-part" || arg == "--match-to";
        if (takesValue && i + 1 >= argc) {
            *problem = arg + " needs a value";
            return false;
        }
        // These two take a pair of values, so two more arguments must follow.
        if ((arg == "--net-join-room" || arg == "--net-watch-room") && i + 2 >= argc) {
            *problem = arg + " needs the lobby and a room code";
            return false;
        }
        if (arg == "--ticks") {
            if (!ParseCount(argv[++i], "--ticks", &ticks, problem)) {
                return false;
            }
            ticksGiven = true;
        } else if (arg == "--cpu") {
            if (!ParseCpu(argv[++i], cpuLevel, problem)) {
                return false;
            }
        } else if (arg == "--cpu-seed") {
            long seed = 0;
            // ParseCount allows up to 10000000000, which is more than a 32-bit unsigned can hold,
            // so the seed gets a limit of its own.
            if (!ParseCount(argv[++i], "--cpu-seed", &seed, problem) || seed > 0xFFFFFFFFL) {
                *problem = std::string("--cpu-seed needs a whole number 0 to 4294967295, not '") +
                           argv[i] + "'";
                return false;
            }
            cpuSeed = static_cast<unsigned>(seed);
        } else if (arg == "--until-rounds") {
            if (!ParseCount(argv[++i], "--until-rounds", &untilRounds, problem) ||
                untilRounds == 0) {
                *problem = std::string("--until-rounds needs a number of rounds from 1, not '") +
                           argv[i] + "'";
                return false;
            }
        } else if (arg == "--match-to") {
            const std::string value = argv[++i];
            long rounds = 0;
            // ParseCount's reason would speak of ticks, so it goes to a string nobody reads.
            std::string ignored;
            if (!ParseCount(value.c_str(), "--match-to", &rounds, &ignored) || rounds == 0 ||
                !MatchLengthUsable(static_cast<int>(rounds))) {
                *problem =
                    "--match-to needs the rounds to win: 1, 2, 3, 5 or 7, not '" + value + "'";
                return false;
            }
            matchTo = static_cast<int>(rounds);
        } else if (arg == "--arcade") {
            arcade = true;
        } else if (arg == "--help" || arg == "-h") {
            // Returns at once: later arguments are not read and the checks on combinations are
            // skipped, so --help works beside options that would be refused together. A bad
            // argument before it still fails.
            help = true;
            return true;
        } else if (arg == "--version" || arg == "-v") {
            version = true;
            return true;
        } else if (arg == "--summary") {
            summary = true;
        } else if (arg == "--input") {
            input = argv[++i];
        } else if (arg == "--state") {
            state = argv[++i];
        } else if (arg == "--png") {
            pngDir = argv[++i];
        } else if (arg == "--png-ticks") {
            if (!ParseTickList(argv[++i], &pngTicks, problem)) {
                return false;
            }
            pngTicksGiven = true;
        } else if (arg == "--audio-out") {
            audioOut = argv[++i];
        } else if (arg == "--audio-peaks") {
            audioPeaks = true;
        } else if (arg == "--bench") {
            bench = true;
        } else if (arg == "--check-alloc") {
            checkAlloc = true;
        } else if (arg == "--record") {
            record = argv[++i];
        } else if (arg == "--record-part") {
            if (!ParseCount(argv[++i], "--record-part", &recordPart, problem) || recordPart == 0) {
                *problem = std::string("--record-part needs a number of frames from 1, not '") +
                           argv[i] + "'";
                return false;
            }
        } else if (arg == "--replay") {
            replay = argv[++i];
        } else if (arg == "--verify") {
            verify = true;
        } else if (arg == "--seek") {
            if (i + 1 >= argc) {
                *problem = "--seek needs a value";
                return false;
            }
            if (!ParseCount(argv[++i], "--seek", &seek, problem)) {
                return false;
            }
        } else if (arg == "--video") {
            video = argv[++i];
        } else if (arg == "--net-host") {
            if (!ParsePort(argv[++i], "--net-host", &netHostPort, problem)) {
                return false;
            }
        } else if (arg == "--net-host-room") {
            netHostRoom = argv[++i];
            if (!ParseLobby(netHostRoom, "--net-host-room", problem)) {
                return false;
            }
        } else if (arg == "--net-join-room" || arg == "--net-watch-room") {
            // One branch serves the joiner and the watcher; the reference picks the field for the
            // address, while both put their code into netRoomCode.
            std::string& lobbyAddress = arg == "--net-join-room" ? netJoinRoom : netWatchRoom;
            lobbyAddress = argv[++i];
            if (!ParseLobby(lobbyAddress, arg.c_str(), problem)) {
                return false;
            }
            lobby::RoomCode code;
            if (!lobby::ParseRoomCode(argv[++i], &code)) {
                *problem =
                    arg + " needs a room code of six letters and digits, not '" + argv[i] + "'";
                return false;
            }
            netRoomCode = code.text;
        } else if (arg == "--stun") {
            if (!ParseServer(argv[++i], "--stun", &iceServers.stunHost, &iceServers.stunPort,
                             problem)) {
                return false;
            }
        } else if (arg == "--turn") {
            if (!ParseServer(argv[++i], "--turn", &iceServers.turnHost, &iceServers.turnPort,
                             problem)) {
                return false;
            }
        } else if (arg == "--ice-address") {
            iceServers.localAddress = argv[++i];
        } else if (arg == "--turn-user") {
            iceServers.turnUser = argv[++i];
        } else if (arg == "--turn-password") {
            iceServers.turnPassword = argv[++i];
        } else if (arg == "--net-join") {
            const std::string value = argv[++i];
            // The last colon splits the text, so a host with colons of its own stays whole:
            // "::1:5000" gives "::1" and 5000. A colon at 0 would mean an empty host.
            const std::size_t colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0) {
                *problem = "--net-join needs HOST:PORT, not '" + value + "'";
                return false;
            }
            netJoinHost = value.substr(0, colon);
            if (!ParsePort(value.substr(colon + 1), "--net-join", &netJoinPort, problem)) {
                return false;
            }
        } else if (arg == "--net-watch") {
            const std::string value = argv[++i];
            const std::size_t colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0) {
                *problem = "--net-watch needs HOST:PORT, not '" + value + "'";
                return false;
            }
            netWatchHost = value.substr(0, colon);
            if (!ParsePort(value.substr(colon + 1), "--net-watch", &netWatchPort, problem)) {
                return false;
            }
        } else {
            *problem =
                "unknown option '" + arg +
                "' (options: --ticks N, --input FILE, --state FILE|-, --png DIR, "
                "--png-ticks T1,T2,..., --audio-out FILE, --audio-peaks, --bench, --check-alloc, "
                "--record FILE, --record-part N, --replay FILE, --verify, --cpu P=L, --cpu-seed S, "
                "--until-rounds N, --match-to N, --arcade, --summary, --net-host PORT, "
                "--net-join HOST:PORT, --net-watch HOST:PORT, "
                "--net-host-room LOBBY, --net-join-room LOBBY CODE, --net-watch-room LOBBY CODE, "
                "--stun HOST:PORT, "
                "--turn HOST:PORT, --turn-user U, --turn-password P, --ice-address ADDR, "
                "--video FILE, --help, --version)";
            return false;
        }
    }
    if (verify && replay.empty()) {
        *problem = "--verify goes with --replay FILE";
        return false;
    }
    // ParseCount refuses negative numbers, so seek is -1 just when --seek was not given.
    if (seek >= 0 && (replay.empty() || !video.empty())) {
        *problem = "--seek FRAME goes with --replay FILE, and not with --video";
        return false;
    }
    // ticksGiven is tested because ticks itself cannot tell: it holds 1000 by default.
    if (!replay.empty() && (!input.empty() || ticksGiven || !record.empty())) {
        *problem = "--replay FILE plays the replay's own frames: no --input, --ticks or --record";
        return false;
    }
    // Some options missing from this list are caught elsewhere: --seek with --video above, and
    // --audio-peaks, --cpu and --until-rounds by later checks.
    if (!video.empty() && (replay.empty() || verify || !state.empty() || !pngDir.empty() ||
                           !audioOut.empty() || bench || checkAlloc || summary)) {
        *problem = "--video FILE writes a replay as a video: it goes with --replay FILE alone";
        return false;
    }
    const bool byRoom = !netHostRoom.empty() || !netJoinRoom.empty() || !netWatchRoom.empty();
    const bool iceGiven = !iceServers.stunHost.empty() || !iceServers.turnHost.empty() ||
                          !iceServers.turnUser.empty() || !iceServers.turnPassword.empty() ||
                          !iceServers.localAddress.empty();
    if (iceGiven && !byRoom) {
        *problem = "--stun, --turn, --turn-user, --turn-password and --ice-address go with "
                   "--net-host-room or --net-join-room (or a watcher's --net-watch-room)";
        return false;
    }
    // This test and the next make TURN all or nothing: server, user and password together, or none
    // of the three.
    if (!iceServers.turnHost.empty() &&
        (iceServers.turnUser.empty() || iceServers.turnPassword.empty())) {
        *problem = "--turn HOST:PORT needs --turn-user U and --turn-password P";
        return false;
    }
    if (iceServers.turnHost.empty() &&
        (!iceServers.turnUser.empty() || !iceServers.turnPassword.empty())) {
        *problem = "--turn-user and --turn-password go with --turn HOST:PORT";
        return false;
    }
    if (NetMatch()) {
        // Each way to host or join adds 1, so the sum shows whether more than one was given;
        // NetMatch() above has made it at least 1.
        const int sides =
            (netHostPort != 0) + (netJoinPort != 0) + !netHostRoom.empty() + !netJoinRoom.empty();
        if (sides > 1) {
            *problem = "--net-host, --net-join, --net-host-room, --net-join-room: one side "
                       "hosts, the other joins";
            return false;
        }
        if (!replay.empty() || !pngDir.empty() || !audioOut.empty() || bench || checkAlloc ||
            cpuLevel[0] >= 0 || cpuLevel[1] >= 0 || untilRounds > 0 || summary) {
            *problem = "a net match takes only --ticks, --input, --state and --record";
            return false;
        }
    }
    if (netWatchPort != 0 && !netWatchRoom.empty()) {
        *problem = "--net-watch and --net-watch-room: a watcher watches one match";
        return false;
    }
    if (Watches() &&
        (NetMatch() || !replay.empty() || !input.empty() || !pngDir.empty() || !audioOut.empty() ||
         bench || checkAlloc || cpuLevel[0] >= 0 || cpuLevel[1] >= 0 || untilRounds > 0 ||
         summary || recordPart > 0 || !video.empty() || matchTo > 0 || arcade)) {
        *problem = std::string("a watcher (") +
                   (netWatchPort != 0 ? "--net-watch" : "--net-watch-room") +
                   ") takes only --ticks, --state and --record";
        return false;
    }
    if (recordPart > 0 && (record.empty() || !NetMatch())) {
        *problem = "--record-part N goes with a net match's --record FILE";
        return false;
    }
    if (!replay.empty() && (cpuLevel[0] >= 0 || cpuLevel[1] >= 0 || untilRounds > 0)) {
        *problem = "--replay FILE plays the replay's own input: no --cpu or --until-rounds";
        return false;
    }
    if ((matchTo > 0 || arcade) && (!replay.empty() || NetMatch())) {
        *problem = "--match-to and --arcade play a match here: no --replay or net match";
        return false;
    }
    // cpuLevel[0] is allowed, as StartArcade takes it for player 1.
    if (arcade && (matchTo > 0 || cpuLevel[1] >= 0)) {
        *problem = "--arcade plays first to 2 against its own CPU on player 2: no --match-to or "
                   "--cpu 2=L";
        return false;
    }
    // The default of 1000 ticks is 10 seconds of game time and could cut the match short. With
    // --ticks given, whichever end comes first stops the run.
    if ((matchTo > 0 || arcade) && !ticksGiven) {
        ticks = MAX_TICKS; // the match ends the run
    }
    if (untilRounds > 0 && !ticksGiven) {
        ticks = MAX_TICKS; // the rounds end the run
    }
    if (audioPeaks && audioOut.empty()) {
        *problem = "--audio-peaks measures the sound of --audio-out FILE";
        return false;
    }
    // Both sides are true when neither option is given and false when both are, so they differ
    // just when one stands alone.
    if (pngDir.empty() != !pngTicksGiven) {
        *problem = "--png DIR and --png-ticks T1,T2,... go together";
        return false;
    }
    return true;
}
