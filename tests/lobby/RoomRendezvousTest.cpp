// A match's start by room code, whole, on loopback: a lobby, two sides that meet through it,
// the path ICE finds between them, and ENet over that path.
#include "lobby/CLobbyServer.h"
#include "lobby/CMemoryRoomStore.h"
#include "lobby/CRoomRendezvous.h"

#include "LobbyTestLoop.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace lobby;

// The lobby and both sides share one thread, so nothing moves unless Run turns it. The store is
// declared before the server that points to it.
class RoomRendezvousTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string problem;
        ASSERT_TRUE(m_server.Listen("127.0.0.1", 0, &problem)) << problem;
        // Keeps the path search on loopback, so the test does not depend on the machine's network.
        m_servers.localAddress = "127.0.0.1";
    }

    // Ticks the lobby and both sides (and the transports) until `done`, or 10 s.
    bool Run(CRoomRendezvous* a, CRoomRendezvous* b, const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            if (done()) {
                return true;
            }
            m_server.Service(1);
            // Either side may be null, for a test that has only one or no longer needs to tick
            // them.
            for (CRoomRendezvous* r : {a, b}) {
                if (r) {
                    r->Tick();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Looks once more, because the last round may have met the condition.
        return done();
    }

    CMemoryRoomStore m_store;
    CLobbyServer m_server{&m_store, LobbyServerOptions(), nullptr};
    host::IceServers m_servers;
};

TEST_F(RoomRendezvousTest, TwoSidesMeetByTheCodeAndPlayOverThePathFound) {
    // Derives the port from the process id, so that test runs side by side seldom pick the same
    // one: process 12345 gets 34345, and the range is 32000 to 41999.
    const std::uint16_t port = static_cast<std::uint16_t>(32000 + getpid() % 10000);
    host::EnetTransport hostSide;
    std::string problem;
    ASSERT_TRUE(hostSide.Host(port, &problem)) << problem;
    CRoomRendezvous atHost;
    ASSERT_TRUE(atHost.StartHost(Address(m_server), port, m_servers)) << atHost.Problem();
    // The transport already listens on the port that was given to StartHost; from here on it also
    // carries the bridge.
    hostSide.CarryOver(&atHost.Bridge());
    // FAILED ends the wait too, so the assertion after it can report the reason without running
    // out the time.
    ASSERT_TRUE(Run(&atHost, nullptr, [&] {
        return atHost.State() == RendezvousState::OPEN || atHost.State() == RendezvousState::FAILED;
    }));
    ASSERT_EQ(atHost.State(), RendezvousState::OPEN) << atHost.Problem();

    CRoomRendezvous atJoiner;
    ASSERT_TRUE(atJoiner.StartJoin(Address(m_server), atHost.Code(), m_servers));
    ASSERT_TRUE(Run(&atHost, &atJoiner,
                    [&] {
                        return atHost.State() == RendezvousState::CONNECTED &&
                               atJoiner.State() == RendezvousState::CONNECTED;
                    }))
        << atHost.Problem() << " / " << atJoiner.Problem();
    // Both sides are on loopback, so a direct path must be found.
    EXPECT_FALSE(atJoiner.Relayed());

    host::EnetTransport joiner;
    // The joiner connects to a local port of its own rendezvous, not to the host's port; the
    // bridge carries the traffic along the path that was found.
    ASSERT_TRUE(joiner.Connect("127.0.0.1", atJoiner.LocalPort(), &problem)) << problem;
    joiner.CarryOver(&atJoiner.Bridge());
    std::string atHostGot;
    std::string atJoinerGot;
    const std::uint8_t hello[] = {'h', 'i'};
    // Neither rendezvous is ticked any more. The condition itself polls both transports, which now
    // carry the bridges, so play has to work through them alone.
    ASSERT_TRUE(Run(nullptr, nullptr, [&] {
        host::NetEvent e;
        while (hostSide.Poll(&e)) {
            if (e.type == host::NetEventType::CONNECTED) {
                // Each side greets as soon as it sees the connection, so both directions are
                // tested.
                hostSide.Send(e.peer, host::NET_CHANNEL_RELIABLE, hello, sizeof(hello));
            } else if (e.type == host::NetEventType::RECEIVED) {
                atHostGot.assign(reinterpret_cast<const char*>(e.data), e.size);
            }
        }
        while (joiner.Poll(&e)) {
            if (e.type == host::NetEventType::CONNECTED) {
                joiner.Send(0, host::NET_CHANNEL_RELIABLE, hello, sizeof(hello));
            } else if (e.type == host::NetEventType::RECEIVED) {
                atJoinerGot.assign(reinterpret_cast<const char*>(e.data), e.size);
            }
        }
        // Flushing follows both polling loops, so greetings queued in this round are covered by
        // it.
        hostSide.Flush();
        joiner.Flush();
        return !atHostGot.empty() && !atJoinerGot.empty();
    }));
    EXPECT_EQ(atHostGot, "hi");
    EXPECT_EQ(atJoinerGot, "hi");
}

TEST_F(RoomRendezvousTest, AWrongCodeEndsTheJoinSayingWhy) {
    RoomCode code;
    // A well-formed code, so it passes the parser, but this test's store holds no rooms.
    ASSERT_TRUE(ParseRoomCode("ZZZZZZ", &code));
    CRoomRendezvous atJoiner;
    ASSERT_TRUE(atJoiner.StartJoin(Address(m_server), code, m_servers));
    ASSERT_TRUE(
        Run(&atJoiner, nullptr, [&] { return atJoiner.State() == RendezvousState::FAILED; }));
    EXPECT_EQ(atJoiner.Problem(), LobbyFailText(LOBBY_FAIL_NO_ROOM));
}

} // namespace
