// zanbit-lobby: the lobby where two players meet by a room code (see lobby/CLobbyServer.h).
//   zanbit-lobby [--listen ADDRESS[:PORT]] [--redis URL] [--room-ttl SECONDS] [--max-rooms N]
// Runs until SIGTERM or SIGINT; logs one line a room on stdout, problems on stderr.
#include "lobby/CLobbyServer.h"
#include "lobby/CMemoryRoomStore.h"
#include "lobby/CRedisRoomStore.h"
#include "lobby/LobbyPort.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Written by the signal handler and read by main's loop. A volatile sig_atomic_t is what a handler
// may portably store to.
volatile std::sig_atomic_t g_stop = 0;

// Does no more than set the flag, because little else is allowed inside a signal handler. The loop
// in main does the actual stopping.
void Stop(int) {
    g_stop = 1;
}

// The ranges given here are repeated by hand in main's Number calls and Bad messages; change them
// together.
const char* const USAGE =
    "usage: zanbit-lobby [--listen ADDRESS[:PORT]] [--redis URL] [--room-ttl SECONDS]\n"
    "                    [--max-rooms N]\n"
    "  --listen     the address and UDP port to serve on (default 0.0.0.0:47810)\n"
    "  --redis      keep the rooms in Redis (redis://HOST[:PORT][/DB] or unix:PATH), shared\n"
    "               with every lobby given the same server; default: in this process\n"
    "  --room-ttl   seconds a room waits for its joiner (default 600, 10 to 3600)\n"
    "  --max-rooms  rooms open at once in this process (default 3000, 1 to 3000)\n";

// Returns the exit status 2 for a bad command line, so main can return the call itself. Failures
// to connect or listen give 1 and don't print the usage.
int Bad(const std::string& line) {
    std::fprintf(stderr, "zanbit-lobby: %s\n%s", line.c_str(), USAGE);
    return 2;
}

// True only if the whole text is a decimal number from low to high. "60x" fails because end stops
// at the x, and "" fails on the first test. A number too big for long is clamped by strtol and
// then falls outside the ranges used here. The value is written even when the result is false.
bool Number(const char* text, long low, long high, long* value) {
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && *value >= low && *value <= high;
}

} // namespace

int main(int argc, char** argv) {
    std::string listen = "0.0.0.0";
    std::string redis;
    lobby::LobbyServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value matches no branch below and ends up in the final
        // else, hence "incomplete" in that message.
        const bool hasValue = i + 1 < argc;
        long n = 0;
        if (arg == "-h" || arg == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (arg == "-v" || arg == "--version") {
            std::printf("zanbit-lobby %s\n", ZANBIT_VERSION);
            return 0;
        } else if (arg == "--listen" && hasValue) {
            listen = argv[++i];
        } else if (arg == "--redis" && hasValue) {
            redis = argv[++i];
        } else if (arg == "--room-ttl" && hasValue) {
            // The index moves on inside the call, so argv[i] in the message is already the refused
            // value.
            if (!Number(argv[++i], 10, 3600, &n)) {
                return Bad("--room-ttl takes 10 to 3600 seconds, not " + std::string(argv[i]));
            }
            options.roomTtlSeconds = static_cast<unsigned>(n);
        } else if (arg == "--max-rooms" && hasValue) {
            if (!Number(argv[++i], 1, 3000, &n)) {
                return Bad("--max-rooms takes 1 to 3000, not " + std::string(argv[i]));
            }
            options.maxRooms = static_cast<std::size_t>(n);
        } else {
            return Bad("unknown or incomplete option " + arg);
        }
    }
    std::string address;
    std::uint16_t port = 0;
    if (!lobby::SplitLobbyAddress(listen, &address, &port)) {
        return Bad("--listen takes ADDRESS or ADDRESS:PORT, not " + listen);
    }

    // A Redis that goes away must not end the lobby (CRedisRoomStore.h).
    std::signal(SIGPIPE, SIG_IGN);
    // Owns the store; the server below gets a plain pointer. Declared first, it is destroyed after
    // the server.
    std::unique_ptr<lobby::IRoomStore> store;
    if (redis.empty()) {
        store = std::make_unique<lobby::CMemoryRoomStore>();
    } else {
        auto shared = std::make_unique<lobby::CRedisRoomStore>();
        std::string problem;
        // Checked apart from Connect so that a malformed address counts as a usage error (2),
        // while a Redis that can't be reached gives 1.
        if (!shared->SetAddress(redis, &problem)) {
            return Bad(problem);
        }
        if (!shared->Connect(redis, &problem)) {
            std::fprintf(stderr, "zanbit-lobby: %s\n", problem.c_str());
            return 1;
        }
        store = std::move(shared);
    }
    lobby::CLobbyServer server(store.get(), options, stdout);
    std::string problem;
    // The wildcard address is handed over as an empty string; address itself stays as it was for
    // the log line below.
    if (!server.Listen(address == "0.0.0.0" ? std::string() : address, port, &problem)) {
        std::fprintf(stderr, "zanbit-lobby: %s\n", problem.c_str());
        return 1;
    }
    // Installed only once the server listens: until then nothing reads the flag, and the signals'
    // default action ends the program.
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    std::printf("zanbit-lobby: listening on %s:%u, rooms %s\n", address.c_str(), server.Port(),
                redis.empty() ? "in memory" : ("in Redis at " + redis).c_str());
    // Into a pipe or a file stdout is block-buffered, and the line would otherwise not show up
    // while the lobby runs.
    std::fflush(stdout);
    // The flag is looked at between Service calls, so a stop takes effect when the current one
    // returns.
    while (!g_stop) {
        server.Service(10);
    }
    std::printf("zanbit-lobby: stopped with %zu rooms open\n", server.OpenRooms());
    return 0;
}
