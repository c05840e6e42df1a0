// The protocol with one peer, on its own: the rollback session's tests run it inside whole
// net matches.
#include "NetTestHello.h"
#include "host/net/EnetTransport.h"
#include "host/net/LoopbackTransport.h"
#include "net/CNetEndpoint.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The joiner's hello is spoilt one field at a time, and the refusal has to carry a text that tells
// a player which field it was.
TEST(NetEndpoint, AHelloThatDiffersSaysHowAndTheProtocolFirst) {
    const struct {
        const char* what;
        void (*change)(NetHello&);
        const char* says;
    } cases[] = {
        {"protocol",
         [](NetHello& h) {
             h.protocol += 1;
             // Two things are wrong at once here: the roles clash as well, yet the text looked for
             // is the protocol's, not the one about both sides being hosts.
             h.role = NET_ROLE_HOST;
         },
         "net protocol"},
        {"version", [](NetHello& h) { h.gameVersion[0] = '2'; }, "game version 2.0"},
        {"format", [](NetHello& h) { h.replayFormat = 9; }, "replay format 9"},
        {"layout", [](NetHello& h) { h.stateLayout = 9; }, "state layout 9"},
        {"enemies", [](NetHello& h) { h.enemyDataHash = 12; }, "Enemy.dat"},
        {"start", [](NetHello& h) { h.startHash = 23; }, "another state"},
        {"role", [](NetHello& h) { h.role = NET_ROLE_HOST; }, "both sides are hosts"},
    };
    CNetEndpoint host;
    // The endpoint gets no transport, as nothing is sent: Agrees compares the hello given here
    // with the one passed to it.
    host.Begin(nullptr, 0, TestHello(NET_ROLE_HOST));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made afresh for every case, so that one case's change does not carry over into the next.
        NetHello theirs = TestHello(NET_ROLE_JOIN);
        c.change(theirs);
        char problem[160];
        EXPECT_FALSE(host.Agrees(theirs, problem, sizeof(problem)));
        EXPECT_NE(std::string(problem).find(c.says), std::string::npos) << problem;
    }
}

TEST(NetEndpoint, ATransportRefusesAPeerItDoesNotHold) {
    host::LoopbackLink link(1, 0, 0, 0);
    link.Connect();
    const std::uint8_t bytes[3] = {1, 2, 3};
    EXPECT_EQ(link.End(0).MaxPeers(), 1);
    // Peers count from 0, so with room for one peer, number 1 is the first that is out of range.
    // The same bytes to peer 0 go through, which shows that the number is what is refused.
    EXPECT_FALSE(link.End(0).Send(1, host::NET_CHANNEL_RELIABLE, bytes, sizeof(bytes)));
    EXPECT_TRUE(link.End(0).Send(0, host::NET_CHANNEL_RELIABLE, bytes, sizeof(bytes)));
    EXPECT_EQ(link.End(0).RoundTripMs(1), 0u);
}

// What one end saw of a type while both were polled: the peer and the bytes.
struct Seen {
    bool seen = false;
    int peer = -1;
    std::string bytes;
};

// Polls both ends until each has seen an event of the type, or 5 s have gone by.
bool Await(host::EnetTransport* a, host::EnetTransport* b, host::NetEventType type, Seen* atA,
           Seen* atB) {
    // Both ends go on being polled after one has seen its event, because ENet has no thread of its
    // own and the other side may still need an answer from it.
    host::EnetTransport* ends[2] = {a, b};
    Seen* seen[2] = {atA, atB};
    for (int i = 0; i < 5000 && !(atA->seen && atB->seen); ++i) {
        for (int end = 0; end < 2; ++end) {
            host::NetEvent e;
            while (ends[end]->Poll(&e)) {
                // The first event of the type is kept. Later ones, and events of other types, are
                // read and dropped, so a test must not send data until the wait for CONNECTED is
                // over.
                if (e.type == type && !seen[end]->seen) {
                    seen[end]->seen = true;
                    seen[end]->peer = e.peer;
                    seen[end]->bytes.assign(reinterpret_cast<const char*>(e.data), e.size);
                }
            }
            ends[end]->Flush();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return atA->seen && atB->seen;
}

// Whether this machine has an IPv6 loopback at all (a container may have none).
bool HasIpv6Loopback() {
    const int fd = socket(AF_INET6, SOCK_DGRAM, 0);
    if (fd < 0) {
        return false;
    }
    // The port stays zero, so the system picks a free one and the bind cannot fail over a port in
    // use. A socket alone proves too little: it can open where the address ::1 is missing.
    sockaddr_in6 at{};
    at.sin6_family = AF_INET6;
    at.sin6_addr = in6addr_loopback;
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) == 0;
    close(fd);
    return ok;
}

TEST(EnetTransport, AHostIsJoinedOverIpv6) {
    if (!HasIpv6Loopback()) {
        GTEST_SKIP() << "this machine has no IPv6 loopback";
    }
    host::EnetTransport hostSide;
    std::string problem;
    // Between 40000 and 59999, chosen by process id so that test programs running side by side
    // seldom meet: process 12345 gets 52345.
    const std::uint16_t port = static_cast<std::uint16_t>(40000 + getpid() % 20000);
    ASSERT_TRUE(hostSide.Host(port, &problem)) << problem;
    for (const char* name : {"::1", "[::1]"}) {
        SCOPED_TRACE(name);
        host::EnetTransport joiner;
        ASSERT_TRUE(joiner.Connect(name, port, &problem)) << problem;
        Seen hostConnected;
        Seen joinerConnected;
        ASSERT_TRUE(Await(&hostSide, &joiner, host::NetEventType::CONNECTED, &hostConnected,
                          &joinerConnected));
        const std::uint8_t ping[] = {'p', 'i', 'n', 'g'};
        const std::uint8_t pong[] = {'p', 'o', 'n', 'g'};
        // The joiner's one connection is its peer 0, while the host must use the number its
        // CONNECTED event gave. One message goes reliably and the other unreliably, so both
        // channels are tried.
        ASSERT_TRUE(joiner.Send(0, host::NET_CHANNEL_RELIABLE, ping, sizeof(ping)));
        ASSERT_TRUE(
            hostSide.Send(hostConnected.peer, host::NET_CHANNEL_UNRELIABLE, pong, sizeof(pong)));
        Seen atHost;
        Seen atJoiner;
        ASSERT_TRUE(Await(&hostSide, &joiner, host::NetEventType::RECEIVED, &atHost, &atJoiner));
        EXPECT_EQ(atHost.bytes, "ping");
        EXPECT_EQ(atHost.peer, hostConnected.peer);
        EXPECT_EQ(atJoiner.bytes, "pong");
        // The host serves both spellings of the address but the joiner lasts for one pass, so its
        // peer is let go before the next one connects.
        hostSide.Drop(hostConnected.peer);
    }
}

TEST(EnetTransport, AnIpv6AddressThatCannotBeReachedSaysWhy) {
    // A link-local address without its interface names no one.
    host::EnetTransport transport;
    std::string problem;
    EXPECT_FALSE(transport.Connect("fe80::1", 47800, &problem));
    EXPECT_NE(problem.find("fe80::1"), std::string::npos) << problem;
    host::EnetTransport v4;
    // Nothing in this test listens on that port: true means that the attempt has begun, not that
    // anyone answered.
    EXPECT_TRUE(v4.Connect("127.0.0.1", 47800, &problem)) << problem;
}

} // namespace
