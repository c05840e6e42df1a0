// ENet over the path ICE finds: two bridges in one process trade their descriptions as the
// lobby would hand them on, find a path between this machine's own addresses, and carry a
// host's and a joiner's ENet over it.
#include "host/net/IceBridge.h"
#include "host/net/EnetTransport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace {

using host::IceBridge;
using host::IceState;

// Pumps both bridges (and the transports, when given) until `done` or 10 s.
bool PumpUntil(IceBridge* a, IceBridge* b, const std::function<bool()>& done,
               host::EnetTransport* x = nullptr, host::EnetTransport* y = nullptr) {
    for (int i = 0; i < 2000; ++i) {
        if (done()) {
            return true;
        }
        a->Pump();
        b->Pump();
        for (host::EnetTransport* t : {x, y}) {
            if (t) {
                t->Flush();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// Both sides find a path, then a host's and a joiner's ENet talk over it: what the joiner sends
// arrives at the host and back.
void PlayOver(const host::IceServers& servers, bool relayed) {
    const std::uint16_t port = static_cast<std::uint16_t>(30000 + getpid() % 10000);
    host::EnetTransport hostSide;
    std::string problem;
    ASSERT_TRUE(hostSide.Host(port, &problem)) << problem;

    IceBridge atHost;
    IceBridge atJoiner;
    ASSERT_TRUE(atHost.Start(true, port, servers, &problem)) << problem;
    ASSERT_TRUE(atJoiner.Start(false, 0, servers, &problem)) << problem;
    ASSERT_TRUE(PumpUntil(&atHost, &atJoiner, [&] {
        return atHost.State() == IceState::GATHERED && atJoiner.State() == IceState::GATHERED;
    })) << "gathering did not end";
    const std::string hostSays = atHost.LocalDescription();
    const std::string joinerSays = atJoiner.LocalDescription();
    EXPECT_NE(hostSays.find("a=ice-ufrag:"), std::string::npos) << hostSays;
    EXPECT_EQ(hostSays.find(" TCP "), std::string::npos) << "ICE over TCP offered:\n" << hostSays;
    ASSERT_TRUE(atHost.SetRemoteDescription(joinerSays, &problem)) << problem;
    ASSERT_TRUE(atJoiner.SetRemoteDescription(hostSays, &problem)) << problem;
    ASSERT_TRUE(PumpUntil(&atHost, &atJoiner,
                          [&] {
                              return atHost.State() == IceState::CONNECTED &&
                                     atJoiner.State() == IceState::CONNECTED;
                          }))
        << "no path: " << int(atHost.State()) << " " << int(atJoiner.State());
    EXPECT_EQ(atHost.Relayed(), relayed);
    EXPECT_EQ(atJoiner.Relayed(), relayed);

    host::EnetTransport joiner;
    ASSERT_TRUE(joiner.Connect("127.0.0.1", atJoiner.LocalPort(), &problem)) << problem;
    int peer = -1;
    std::string atHostGot;
    std::string atJoinerGot;
    bool joinerConnected = false;
    const std::uint8_t ping[] = {'p', 'i', 'n', 'g'};
    const std::uint8_t pong[] = {'p', 'o', 'n', 'g'};
    ASSERT_TRUE(PumpUntil(
        &atHost, &atJoiner,
        [&] {
            host::NetEvent e;
            while (hostSide.Poll(&e)) {
                if (e.type == host::NetEventType::CONNECTED) {
                    peer = e.peer;
                    hostSide.Send(peer, host::NET_CHANNEL_RELIABLE, pong, sizeof(pong));
                } else if (e.type == host::NetEventType::RECEIVED) {
                    atHostGot.assign(reinterpret_cast<const char*>(e.data), e.size);
                }
            }
            while (joiner.Poll(&e)) {
                if (e.type == host::NetEventType::CONNECTED) {
                    joinerConnected = true;
                    joiner.Send(0, host::NET_CHANNEL_UNRELIABLE, ping, sizeof(ping));
                } else if (e.type == host::NetEventType::RECEIVED) {
                    atJoinerGot.assign(reinterpret_cast<const char*>(e.data), e.size);
                }
            }
            return !atHostGot.empty() && !atJoinerGot.empty();
        },
        &hostSide, &joiner))
        << "peer " << peer << ", joiner connected " << joinerConnected;
    EXPECT_EQ(atHostGot, "ping");
    EXPECT_EQ(atJoinerGot, "pong");
}

TEST(IceBridge, CarriesENetOverADirectPath) {
    host::IceServers loopback;
    loopback.localAddress = "127.0.0.1"; // the same on any machine, with or without a network
    PlayOver(loopback, false);
}

// Through a TURN server of the test's own (Debian's coturn) on loopback, the relay alone.
TEST(IceBridge, CarriesENetThroughARelay) {
    if (std::system("command -v turnserver >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "turnserver (coturn) is not installed (scripts/setup.sh test installs it)";
    }
    const int turnPort = 20000 + getpid() % 10000;
    const pid_t turn = fork();
    ASSERT_GE(turn, 0);
    if (turn == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        const std::string port = std::to_string(turnPort);
        execlp("turnserver", "turnserver", "-n", "--no-cli", "--no-tls", "--no-dtls",
               "--listening-ip", "127.0.0.1", "--relay-ip", "127.0.0.1", "--listening-port",
               port.c_str(), "--lt-cred-mech", "--user", "zanbit:secret", "--realm", "zanbit.test",
               "--allow-loopback-peers", "--log-file", "stdout", static_cast<char*>(nullptr));
        _exit(127);
    }
    // It is ready once it answers on its port; the first allocation is retried by libnice.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    host::IceServers servers;
    servers.turnHost = "127.0.0.1";
    servers.turnPort = static_cast<std::uint16_t>(turnPort);
    servers.turnUser = "zanbit";
    servers.turnPassword = "secret";
    servers.relayOnly = true;
    servers.localAddress = "127.0.0.1"; // where the test's TURN server is
    PlayOver(servers, true);
    kill(turn, SIGTERM);
    waitpid(turn, nullptr, 0);
}

TEST(IceBridge, RefusesWhatIsNoDescription) {
    IceBridge bridge;
    std::string problem;
    ASSERT_TRUE(bridge.Start(false, 0, host::IceServers(), &problem)) << problem;
    // Before its own candidates are gathered, nothing is taken.
    EXPECT_FALSE(bridge.SetRemoteDescription("a=ice-ufrag:x", &problem));
    for (int i = 0; i < 2000 && bridge.State() != IceState::GATHERED; ++i) {
        bridge.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(bridge.State(), IceState::GATHERED);
    for (const char* bad : {"", "hello", "a=candidate:nonsense"}) {
        EXPECT_FALSE(bridge.SetRemoteDescription(bad, &problem)) << bad;
        EXPECT_FALSE(problem.empty());
    }
    host::IceServers relay;
    relay.turnHost = "no-such-host.invalid";
    IceBridge other;
    EXPECT_FALSE(other.Start(false, 0, relay, &problem));
    EXPECT_NE(problem.find("no-such-host.invalid"), std::string::npos) << problem;
}

} // namespace
