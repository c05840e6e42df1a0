// zanbit-rendezvous-probe: two machines meet by a room code as a net match would start
// (lobby::CRoomRendezvous: ICE's candidates through the lobby, then the path ICE finds), and
// their ENet, carried over that path (EnetTransport::CarryOver), trades N messages both ways.
//   zanbit-rendezvous-probe --host LOBBY [options]        prints "room CODE", waits for a joiner
//   zanbit-rendezvous-probe --join LOBBY CODE [options]
// On success both print one line, "path direct|relayed, X s to connect, rtt Y ms, N/N
// messages", and exit 0; anything else is one line on standard error and exit 1 (2 for a bad
// command line). Every wait is bounded, so a lobby, relay or path that is not there ends it.
// Built for the NAT tests (tests/lobby/nat_test.sh); not installed.
#include "host/net/EnetTransport.h"
#include "lobby/CRoomRendezvous.h"
#include "lobby/LobbyPort.h"
#include "lobby/RoomCode.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const char* const USAGE =
    "usage: zanbit-rendezvous-probe --host LOBBY [options]\n"
    "       zanbit-rendezvous-probe --join LOBBY CODE [options]\n"
    "  --stun HOST:PORT       the STUN server\n"
    "  --turn HOST:PORT       the TURN relay, with --turn-user U --turn-password P\n"
    "  --messages N           messages each way once the path stands (default 20, 1 to 1000)\n"
    "  --port PORT            the host's ENet port (default 47800)\n"
    "  --wait SECONDS         the host's wait for a joiner (default 60, 1 to 600)\n";

constexpr int MESSAGE_BYTES = 16;
// Once the path stands: ENet's connect, then the messages.
constexpr int TALK_SECONDS = 15;
// Gathering (STUN and TURN answers): libnice's own retries run far longer than a player waits.
constexpr int GATHER_SECONDS = 10;

int Bad(const std::string& line) {
    std::fprintf(stderr, "zanbit-rendezvous-probe: %s\n%s", line.c_str(), USAGE);
    return 2;
}

int Failed(const std::string& line) {
    std::fprintf(stderr, "zanbit-rendezvous-probe: %s\n", line.c_str());
    return 1;
}

bool Number(const char* text, long low, long high, long* value) {
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && *value >= low && *value <= high;
}

bool Server(const char* text, std::string* host, std::uint16_t* port) {
    return lobby::SplitLobbyAddress(text, host, port) && text[std::strlen(text) - 1] != ':' &&
           std::strchr(text, ':') != nullptr;
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A message: 'P' (a ping of this side's, to be echoed) or 'E' (the echo of one), its number,
// and the sender's clock when the ping left; 'D' says this side has all its echoes.
struct Message {
    char kind = 0;
    std::uint32_t number = 0;
    std::int64_t sentNs = 0;
};

void Put(host::EnetTransport* transport, const Message& m) {
    std::uint8_t bytes[MESSAGE_BYTES] = {};
    bytes[0] = static_cast<std::uint8_t>(m.kind);
    std::memcpy(bytes + 4, &m.number, sizeof(m.number));
    std::memcpy(bytes + 8, &m.sentNs, sizeof(m.sentNs));
    transport->Send(0, host::NET_CHANNEL_RELIABLE, bytes, sizeof(bytes));
}

bool Take(const host::NetEvent& e, Message* m) {
    if (e.size != MESSAGE_BYTES) {
        return false;
    }
    m->kind = static_cast<char>(e.data[0]);
    std::memcpy(&m->number, e.data + 4, sizeof(m->number));
    std::memcpy(&m->sentNs, e.data + 8, sizeof(m->sentNs));
    return true;
}

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

const char* WhatWasAwaited(lobby::RendezvousState state) {
    switch (state) {
    case lobby::RendezvousState::GATHERING:
        return "the STUN and TURN servers did not answer";
    case lobby::RendezvousState::AT_LOBBY:
        return "the lobby did not answer";
    case lobby::RendezvousState::OPEN:
        return "nobody joined the room";
    case lobby::RendezvousState::CHECKING:
        return "no path was found between the two machines";
    default:
        return "the start did not end";
    }
}

} // namespace

int main(int argc, char** argv) {
    bool hosting = false;
    bool joining = false;
    std::string lobbyAddress;
    lobby::RoomCode code;
    host::IceServers servers;
    long messages = 20;
    long enetPort = 47800;
    long waitSeconds = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "-h" || arg == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (arg == "--host" && hasValue) {
            hosting = true;
            lobbyAddress = argv[++i];
        } else if (arg == "--join" && i + 2 < argc) {
            joining = true;
            lobbyAddress = argv[++i];
            if (!lobby::ParseRoomCode(argv[++i], &code)) {
                return Bad(std::string(argv[i]) + " is not a room code (six letters and digits)");
            }
        } else if (arg == "--stun" && hasValue) {
            if (!Server(argv[++i], &servers.stunHost, &servers.stunPort)) {
                return Bad("--stun takes HOST:PORT, not " + std::string(argv[i]));
            }
        } else if (arg == "--turn" && hasValue) {
            if (!Server(argv[++i], &servers.turnHost, &servers.turnPort)) {
                return Bad("--turn takes HOST:PORT, not " + std::string(argv[i]));
            }
        } else if (arg == "--turn-user" && hasValue) {
            servers.turnUser = argv[++i];
        } else if (arg == "--turn-password" && hasValue) {
            servers.turnPassword = argv[++i];
        } else if (arg == "--messages" && hasValue) {
            if (!Number(argv[++i], 1, 1000, &messages)) {
                return Bad("--messages takes 1 to 1000, not " + std::string(argv[i]));
            }
        } else if (arg == "--port" && hasValue) {
            if (!Number(argv[++i], 1, 65535, &enetPort)) {
                return Bad("--port takes 1 to 65535, not " + std::string(argv[i]));
            }
        } else if (arg == "--wait" && hasValue) {
            if (!Number(argv[++i], 1, 600, &waitSeconds)) {
                return Bad("--wait takes 1 to 600 seconds, not " + std::string(argv[i]));
            }
        } else {
            return Bad("unknown or incomplete option " + arg);
        }
    }
    if (hosting == joining) {
        return Bad("give one of --host LOBBY and --join LOBBY CODE");
    }
    if (!servers.turnHost.empty() && (servers.turnUser.empty() || servers.turnPassword.empty())) {
        return Bad("--turn needs --turn-user and --turn-password");
    }

    const Clock::time_point started = Clock::now();
    std::string problem;
    host::EnetTransport transport;
    if (hosting && !transport.Host(static_cast<std::uint16_t>(enetPort), &problem)) {
        return Failed(problem);
    }
    lobby::CRoomRendezvous rendezvous;
    const bool began =
        hosting ? rendezvous.StartHost(lobbyAddress, static_cast<std::uint16_t>(enetPort), servers)
                : rendezvous.StartJoin(lobbyAddress, code, servers);
    if (!began) {
        return Failed(rendezvous.Problem());
    }
    if (hosting) {
        transport.CarryOver(&rendezvous.Bridge());
    }

    // The start: each stage has its own bound, past the rendezvous' own (the lobby's 5 s, ICE's
    // checks); the host's wait for its joiner is --wait.
    Clock::time_point stageBegan = started;
    lobby::RendezvousState stage = rendezvous.State();
    bool saidCode = false;
    while (rendezvous.State() != lobby::RendezvousState::CONNECTED) {
        // The host's ENet is not serviced yet: what the joiner sends waits in its socket, and
        // the joiner's connect is seen below.
        rendezvous.Tick();
        const lobby::RendezvousState now = rendezvous.State();
        if (now == lobby::RendezvousState::FAILED) {
            return Failed(rendezvous.Problem());
        }
        if (now != stage) {
            stage = now;
            stageBegan = Clock::now();
        }
        if (now == lobby::RendezvousState::OPEN && !saidCode) {
            std::printf("room %s\n", rendezvous.Code().text);
            std::fflush(stdout);
            saidCode = true;
        }
        const double bound = now == lobby::RendezvousState::OPEN ? static_cast<double>(waitSeconds)
                             : now == lobby::RendezvousState::GATHERING
                                 ? GATHER_SECONDS
                                 : lobby::RENDEZVOUS_CHECK_SECONDS + 5;
        if (SecondsSince(stageBegan) > bound) {
            return Failed(std::string(WhatWasAwaited(now)) + " within " +
                          std::to_string(static_cast<int>(bound)) + " s");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const char* const path = rendezvous.Relayed() ? "relayed" : "direct";
    if (!hosting) {
        if (!transport.Connect("127.0.0.1", rendezvous.LocalPort(), &problem)) {
            return Failed(problem);
        }
        transport.CarryOver(&rendezvous.Bridge());
    }

    // Over the path: this side's pings one at a time (each echoed by the other side), the other
    // side's echoed as they come; 'D' once all of this side's have come back.
    const Clock::time_point talkBegan = Clock::now();
    double connectSeconds = 0;
    bool connected = false;
    long sent = 0;
    long echoed = 0;
    bool theyAreDone = false;
    double rttSumMs = 0;
    double rttMaxMs = 0;
    while (echoed < messages || !theyAreDone) {
        host::NetEvent e;
        while (transport.Poll(&e)) {
            Message m;
            if (e.type == host::NetEventType::CONNECTED && !connected) {
                connected = true;
                connectSeconds = SecondsSince(started);
                if (hosting) {
                    transport.Keep(e.peer);
                }
            } else if (e.type == host::NetEventType::DISCONNECTED && connected) {
                if (echoed == messages && theyAreDone) {
                    break;
                }
                return Failed("the other side left after " + std::to_string(echoed) + "/" +
                              std::to_string(messages) + " messages");
            } else if (e.type == host::NetEventType::RECEIVED && Take(e, &m)) {
                if (m.kind == 'P') {
                    m.kind = 'E';
                    Put(&transport, m);
                } else if (m.kind == 'E' && m.number == static_cast<std::uint32_t>(echoed)) {
                    const double ms = static_cast<double>(NowNs() - m.sentNs) / 1e6;
                    rttSumMs += ms;
                    rttMaxMs = ms > rttMaxMs ? ms : rttMaxMs;
                    ++echoed;
                    if (echoed == messages) {
                        Message done;
                        done.kind = 'D';
                        Put(&transport, done);
                    }
                } else if (m.kind == 'D') {
                    theyAreDone = true;
                }
            }
        }
        if (connected && sent == echoed && sent < messages) {
            Message ping;
            ping.kind = 'P';
            ping.number = static_cast<std::uint32_t>(sent++);
            ping.sentNs = NowNs();
            Put(&transport, ping);
        }
        transport.Flush();
        if (SecondsSince(talkBegan) > TALK_SECONDS) {
            return Failed(std::string("the path stood (") + path + ") but only " +
                          std::to_string(echoed) + "/" + std::to_string(messages) +
                          " messages came back within " + std::to_string(TALK_SECONDS) + " s" +
                          (connected ? "" : " (ENet never connected over it)"));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The last echoes and the goodbye go out before the bridge closes.
    transport.Disconnect();
    transport.Linger(500);
    std::printf("path %s, %.2f s to connect, rtt %.2f ms (max %.2f), %ld/%ld messages\n", path,
                connectSeconds, rttSumMs / static_cast<double>(messages), rttMaxMs, echoed,
                messages);
    return 0;
}
