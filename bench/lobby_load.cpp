// The lobby under load, on loopback: starts zanbit-lobby (one process, or two sharing a Redis
// given by --redis, hosts on the first and joiners on the second), then
//   1. opens --hold rooms and keeps them open: the lobby's resident memory a room;
//   2. makes and joins --rooms rooms, --concurrency pairs at a time: rooms a second, and the
//      time from a joiner's start to its having the host's candidates (median, 99th percentile).
// Bounded in count and in time (--deadline seconds); exits 1 when a room failed or the
// deadline came first.
//   bench_lobby_load LOBBY_BINARY [--rooms 10000] [--concurrency 200] [--hold 2000]
//                    [--redis URL] [--deadline 180]
#include "lobby/CLobbyClient.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using lobby::CLobbyClient;
using lobby::LobbyClientState;

// A plain handle that can be copied: it does not own the process, so a copy has the same pid, and
// main stops each distinct pid once.
struct Lobby {
    pid_t pid = 0;
    std::string address;
};

// Forks and, in the child, replaces the process with the lobby binary. The parent returns at once,
// before the lobby can be expected to listen, so the caller has to wait before connecting.
Lobby StartLobby(const std::string& binary, int port, const std::string& redis) {
    Lobby lobby;
    lobby.address = "127.0.0.1:" + std::to_string(port);
    lobby.pid = fork();
    if (lobby.pid == 0) {
        // Only standard output is silenced, which keeps the lobby's output out of the printed
        // results; its errors still reach the terminal.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        if (redis.empty()) {
            execl(binary.c_str(), binary.c_str(), "--listen", lobby.address.c_str(),
                  static_cast<char*>(nullptr));
        } else {
            execl(binary.c_str(), binary.c_str(), "--listen", lobby.address.c_str(), "--redis",
                  redis.c_str(), static_cast<char*>(nullptr));
        }
        // Reached only when execl failed, since on success it does not return. _exit ends the
        // child without running the exit handlers or flushing the stdio buffers it inherited from
        // the parent.
        _exit(127);
    }
    return lobby;
}

// Resident memory in kB from the VmRSS line of /proc, or -1 when the process or the line is not
// there. atol skips the blanks after the label and stops before the unit.
long RssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// Copies the text without its terminating zero, so size alone tells where it ends. The text must
// fit in bytes; the callers pass short literals.
lobby::LobbyCandidates Candidates(const char* text) {
    lobby::LobbyCandidates c;
    c.size = static_cast<std::uint16_t>(std::strlen(text));
    std::memcpy(c.bytes, text, c.size);
    return c;
}

// One slot of the second phase. A null host marks it free, the joiner stays null until the host's
// room is open, and a default joinStarted means that no join is being timed.
struct Pair {
    std::unique_ptr<CLobbyClient> host;
    std::unique_ptr<CLobbyClient> joiner;
    Clock::time_point joinStarted;
};

// CPU seconds a process has used (user and system), from /proc.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or parentheses, so
    // counting fields is reliable only after the last one.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    // Fields after the name: state is the 3rd, utime the 14th and stime the 15th.
    std::vector<std::string> fields;
    // Skips the parenthesis and the blank, so fields[0] is the 3rd field and field n is at n - 3:
    // utime at 11, stime at 12, hence at least 13 entries.
    std::size_t at = close + 2;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        fields.push_back(text.substr(at, space - at));
        if (space == std::string::npos) {
            break;
        }
        at = space + 1;
    }
    if (fields.size() < 13) {
        return -1;
    }
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_lobby_load LOBBY_BINARY [--rooms N] [--concurrency N] "
                             "[--hold N] [--redis URL] [--deadline S]\n");
        return 2;
    }
    const std::string binary = argv[1];
    long rooms = 10000;
    long concurrency = 200;
    long hold = 2000;
    long deadlineSeconds = 180;
    std::string redis;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--rooms") {
            rooms = std::atol(argv[i + 1]);
        } else if (arg == "--concurrency") {
            concurrency = std::atol(argv[i + 1]);
        } else if (arg == "--hold") {
            hold = std::atol(argv[i + 1]);
        } else if (arg == "--redis") {
            redis = argv[i + 1];
        } else if (arg == "--deadline") {
            deadlineSeconds = std::atol(argv[i + 1]);
        } else {
            std::fprintf(stderr, "bench_lobby_load: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    // Derived from the pid so that runs side by side are unlikely to collide: pid 41234 gives port
    // 21234. A second lobby takes the next port up.
    const int port = 20000 + static_cast<int>(getpid() % 20000);
    Lobby first = StartLobby(binary, port, redis);
    // Without Redis this is a copy of the first, and the equal pids later keep one process from
    // being counted or stopped twice.
    Lobby second = redis.empty() ? first : StartLobby(binary, port + 1, redis);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // One deadline covers both phases, so time spent opening the held rooms is taken from the
    // second phase.
    const auto deadline = Clock::now() + std::chrono::seconds(deadlineSeconds);
    int status = 0;

    // 1. Rooms held open: memory a room.
    const long before = RssKb(first.pid);
    {
        std::vector<std::unique_ptr<CLobbyClient>> hosts;
        long open = 0;
        long refused = 0;
        // Hosts arrive --concurrency at a time, as players would, not all in one instant.
        while (open + refused < hold && Clock::now() < deadline) {
            // The difference is the number of hosts still waiting, by the previous pass's counts.
            // With 250 started, 40 open and 10 refused, 200 wait, so at a concurrency of 200 no
            // more are added until one settles.
            if (static_cast<long>(hosts.size()) < hold &&
                static_cast<long>(hosts.size()) - open - refused < concurrency) {
                hosts.push_back(std::make_unique<CLobbyClient>());
                hosts.back()->StartHost(first.address, Candidates("udp 127.0.0.1 47800 host"));
            }
            // Counted afresh on each pass, so a host that fails after opening moves from one count
            // to the other.
            open = 0;
            refused = 0;
            for (auto& h : hosts) {
                h->Tick();
                open += h->State() == LobbyClientState::OPEN;
                refused += h->State() == LobbyClientState::FAILED;
            }
        }
        if (refused > 0) {
            std::fprintf(stderr, "%ld hosts were refused a room\n", refused);
        }
        // Read while the host clients are still alive; they are destroyed at the end of this
        // block, before the second phase.
        const long after = RssKb(first.pid);
        std::printf("held %ld rooms open: lobby RSS %ld kB -> %ld kB, %.0f bytes a room\n", open,
                    before, after, open ? (after - before) * 1024.0 / open : 0.0);
        if (open < hold) {
            status = 1;
        }
    }

    // 2. Rooms made and joined.
    std::vector<Pair> pairs(static_cast<std::size_t>(concurrency));
    std::vector<double> latencies;
    long started = 0;
    long done = 0;
    long failed = 0;
    const auto t0 = Clock::now();
    // A baseline, so that start-up and the held rooms are left out of the CPU figure.
    const double cpu0 =
        CpuSeconds(first.pid) + (second.pid != first.pid ? CpuSeconds(second.pid) : 0);
    // Failed rooms count towards the total and are not retried, so failures cannot keep the loop
    // running.
    while ((done + failed < rooms) && Clock::now() < deadline) {
        for (Pair& p : pairs) {
            if (!p.host && started < rooms) {
                p.host = std::make_unique<CLobbyClient>();
                p.host->StartHost(first.address, Candidates("udp 127.0.0.1 47800 host"));
                ++started;
            }
            if (!p.host) {
                continue;
            }
            p.host->Tick();
            // The joiner needs the room's code, so it starts only once the host is open.
            if (!p.joiner && p.host->State() == LobbyClientState::OPEN) {
                p.joiner = std::make_unique<CLobbyClient>();
                p.joinStarted = Clock::now();
                p.joiner->StartJoin(second.address, p.host->Code(),
                                    Candidates("udp 127.0.0.1 47801 joiner"));
            }
            if (p.joiner) {
                p.joiner->Tick();
                if (p.joiner->State() == LobbyClientState::DONE &&
                    p.joinStarted != Clock::time_point()) {
                    latencies.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - p.joinStarted)
                            .count());
                    // The pair may stay for more passes until its host is done too; clearing the
                    // time keeps the join from being recorded again.
                    p.joinStarted = Clock::time_point();
                }
            }
            const bool hostDone = p.host->State() == LobbyClientState::DONE;
            if (p.host->State() == LobbyClientState::FAILED ||
                (p.joiner && p.joiner->State() == LobbyClientState::FAILED)) {
                ++failed;
                if (failed <= 3) {
                    std::fprintf(stderr, "a room failed: %s / %s\n", p.host->Problem().c_str(),
                                 p.joiner ? p.joiner->Problem().c_str() : "(no joiner)");
                }
                // Destroys both clients and frees the slot for a new room on the next pass.
                p = Pair();
            } else if (hostDone && p.joiner && p.joiner->State() == LobbyClientState::DONE) {
                ++done;
                p = Pair();
            }
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    std::sort(latencies.begin(), latencies.end());
    // Needs sorted latencies and rounds the index down: for 10000 values, 0.99 * 9999 = 9899.01
    // picks index 9899.
    const auto at = [&](double q) {
        return latencies.empty() ? 0.0
                                 : latencies[static_cast<std::size_t>(q * (latencies.size() - 1))];
    };
    std::printf("%ld rooms made and joined (%ld failed) in %.1f s: %.0f rooms a second; join to "
                "candidates median %.2f ms, p99 %.2f ms, max %.2f ms%s\n",
                done, failed, seconds, done / seconds, at(0.5), at(0.99),
                latencies.empty() ? 0.0 : latencies.back(),
                redis.empty() ? "" : " (host and joiner on two lobbies sharing Redis)");
    const double cpu1 =
        CpuSeconds(first.pid) + (second.pid != first.pid ? CpuSeconds(second.pid) : 0);
    std::printf("the lobby used %.1f s of CPU meanwhile (%.0f %% of one core)\n", cpu1 - cpu0,
                100.0 * (cpu1 - cpu0) / seconds);
    // Also catches a deadline that came before all rooms were made.
    if (failed > 0 || done < rooms) {
        status = 1;
    }
    kill(first.pid, SIGTERM);
    waitpid(first.pid, nullptr, 0);
    if (second.pid != first.pid) {
        kill(second.pid, SIGTERM);
        waitpid(second.pid, nullptr, 0);
    }
    return status;
}
