// The protocol with one peer, on its own: the rollback session's tests run it inside whole
// net matches.
#include "NetTestHello.h"
#include "host/net/EnetTransport.h"
#include "host/net/LoopbackTransport.h"
#include "net/CNetEndpoint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(NetEndpoint, AHelloThatDiffersSaysHowAndTheProtocolFirst) {
    const struct {
        const char* what;
        void (*change)(NetHello&);
        const char* says;
    } cases[] = {
        {"protocol",
         [](NetHello& h) {
             h.protocol += 1;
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
    host.Begin(nullptr, 0, TestHello(NET_ROLE_HOST));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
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
    EXPECT_FALSE(link.End(0).Send(1, host::NET_CHANNEL_RELIABLE, bytes, sizeof(bytes)));
    EXPECT_TRUE(link.End(0).Send(0, host::NET_CHANNEL_RELIABLE, bytes, sizeof(bytes)));
    EXPECT_EQ(link.End(0).RoundTripMs(1), 0u);
}

TEST(EnetTransport, AnIPv6AddressIsRefusedSayingWhy) {
    // ENet as Debian 12 ships it holds IPv4 addresses only: joining an IPv6 one says so
    // instead of "cannot find the host".
    for (const char* name : {"::1", "[::1]", "fe80::1"}) {
        SCOPED_TRACE(name);
        host::EnetTransport transport;
        std::string problem;
        EXPECT_FALSE(transport.Connect(name, 47800, &problem));
        EXPECT_NE(problem.find("IPv4 only"), std::string::npos) << problem;
    }
    host::EnetTransport transport;
    std::string problem;
    EXPECT_TRUE(transport.Connect("127.0.0.1", 47800, &problem)) << problem;
}

} // namespace
