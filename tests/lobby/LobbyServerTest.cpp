/*
 * Drives a real lobby server and its clients over loopback, in one thread, through hosting,
 * joining, watching, expiry and refusal. The fixture owns the room store, a temporary log and the
 * server; each test makes its own clients, starts them, and lets RunLobby turn the server and
 * clients in rounds until a condition holds. A client ends as DONE with the other side's
 * candidates in Peer(), or as FAILED with a text in Problem() that is compared with LobbyFailText.
 * A host must reach OPEN before its code can be given to a joiner or watcher.
 */
#include "lobby/CLobbyServer.h"
#include "lobby/CMemoryRoomStore.h"

#include "LobbyTestLoop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using namespace lobby;

// The server is given raw pointers to m_store and m_log, so both must outlive it. TearDown
// therefore drops the server before it closes the log, and m_store is declared before m_server.
class LobbyServerTest : public ::testing::Test {
protected:
    // Most tests run with default options. A test that needs others calls TearDown and then Start,
    // which replaces the server made here.
    void SetUp() override { Start(LobbyServerOptions()); }

    void Start(const LobbyServerOptions& options) {
        m_log = std::tmpfile();
        m_server = std::make_unique<CLobbyServer>(&m_store, options, m_log);
        std::string problem;
        // Port 0 lets the system pick a free port, so parallel runs do not collide. Address()
        // reads the chosen one back from the server.
        ASSERT_TRUE(m_server->Listen("127.0.0.1", 0, &problem)) << problem;
    }

    // Runs twice in tests that restart the server. Start must come between the two runs, because
    // m_log is not cleared here and would be closed a second time.
    void TearDown() override {
        m_server.reset();
        if (m_log) {
            std::fclose(m_log);
        }
    }

    // A host whose room is open.
    void Open(CLobbyClient* host, const std::string& candidates = "host-candidates") {
        ASSERT_TRUE(host->StartHost(Address(*m_server), Candidates(candidates)));
        // Stopping on Finished as well as OPEN ends the wait at once when the host fails, so the
        // assertion below can print its problem instead of a bare timeout.
        ASSERT_TRUE(RunLobby({m_server.get()}, {host}, [&] {
            return host->State() == LobbyClientState::OPEN || Finished(*host);
        }));
        ASSERT_EQ(host->State(), LobbyClientState::OPEN) << host->Problem();
    }

    // Reads the whole log from the start. Reading stops at the end of the file, so lines the
    // server writes later are appended and Log() can be called again.
    std::string Log() {
        std::fflush(m_log);
        std::rewind(m_log);
        std::string text;
        char line[256];
        while (std::fgets(line, sizeof(line), m_log)) {
            // A line longer than 255 characters arrives in several pieces, which this joins up
            // again.
            text += line;
        }
        return text;
    }

    // Runs the lobby until the watcher has its peer or fails, the host answering each watcher
    // handed to it with "for " and the watcher's candidates (as its own ICE would, afresh).
    void Watch(CLobbyClient* host, CLobbyClient* watcher, const RoomCode& code,
               const std::string& candidates) {
        ASSERT_TRUE(watcher->StartWatch(Address(*m_server), code, Candidates(candidates)));
        // The condition does work as well as testing: it runs before every round, so the host
        // answers a watcher in the same loop that is waiting for that answer.
        ASSERT_TRUE(RunLobby({m_server.get()}, {host, watcher}, [&] {
            std::uint16_t ticket = 0;
            LobbyCandidates theirs;
            // Each watcher is answered under the ticket it came with, which is how an answer finds
            // its way back to the right one.
            while (host->TakeWatcher(&ticket, &theirs)) {
                host->AnswerWatcher(ticket, Candidates("for " + Text(theirs)));
            }
            return Finished(*watcher);
        }));
    }

    CMemoryRoomStore m_store;
    std::FILE* m_log = nullptr;
    std::unique_ptr<CLobbyServer> m_server;
};

TEST_F(LobbyServerTest, HandsEachSideTheOthersCandidatesAndStepsAside) {
    CLobbyClient host;
    Open(&host);
    CLobbyClient joiner;
    ASSERT_TRUE(joiner.StartJoin(Address(*m_server), host.Code(), Candidates("joiner-candidates")));
    ASSERT_TRUE(RunLobby({m_server.get()}, {&host, &joiner},
                         [&] { return Finished(host) && Finished(joiner); }));
    ASSERT_EQ(host.State(), LobbyClientState::DONE) << host.Problem();
    ASSERT_EQ(joiner.State(), LobbyClientState::DONE) << joiner.Problem();
    EXPECT_EQ(Text(host.Peer()), "joiner-candidates");
    EXPECT_EQ(Text(joiner.Peer()), "host-candidates");
    // The joined room no longer counts as open, yet its code is still known: a later joiner is
    // told the room is full, not that there is none.
    EXPECT_EQ(m_server->OpenRooms(), 0u);
    // One line for the room, naming its code and not the players' candidates.
    const std::string log = Log();
    EXPECT_NE(log.find(std::string("room ") + host.Code().text + ": joined"), std::string::npos)
        << log;
    // Both sides' candidate texts contain this word, so one search covers them both.
    EXPECT_EQ(log.find("candidates"), std::string::npos) << log;
}

TEST_F(LobbyServerTest, TellsAJoinerWhyItCannotJoin) {
    CLobbyClient host;
    Open(&host);
    CLobbyClient first;
    ASSERT_TRUE(first.StartJoin(Address(*m_server), host.Code(), Candidates("first")));
    // Only the joiner has to finish, but the host is ticked too so that its side of the exchange
    // can move on.
    ASSERT_TRUE(RunLobby({m_server.get()}, {&host, &first}, [&] { return Finished(first); }));
    ASSERT_EQ(first.State(), LobbyClientState::DONE);

    RoomCode unknown;
    // Picks a valid code that cannot be the host's, because the first characters differ: a host
    // code starting with A gives BBBBBB, any other gives AAAAAA.
    ASSERT_TRUE(ParseRoomCode(host.Code().text[0] == 'A' ? "BBBBBB" : "AAAAAA", &unknown));
    struct Case {
        const char* what;
        RoomCode code;
        const char* says;
    };
    const Case cases[] = {
        {"a code nobody opened", unknown, LobbyFailText(LOBBY_FAIL_NO_ROOM)},
        {"a room already joined", host.Code(), LobbyFailText(LOBBY_FAIL_FULL)},
    };
    for (const Case& c : cases) {
        CLobbyClient joiner;
        ASSERT_TRUE(joiner.StartJoin(Address(*m_server), c.code, Candidates("late")));
        // The host is not ticked here, so the refusal has to come from the server alone.
        ASSERT_TRUE(RunLobby({m_server.get()}, {&joiner}, [&] { return Finished(joiner); }))
            << c.what;
        EXPECT_EQ(joiner.State(), LobbyClientState::FAILED) << c.what;
        EXPECT_EQ(joiner.Problem(), c.says) << c.what;
    }
}

TEST_F(LobbyServerTest, WatchersGetTheHostsAnswerBeforeAndAfterTheJoin) {
    CLobbyClient host;
    Open(&host);
    CLobbyClient early;
    Watch(&host, &early, host.Code(), "early");
    ASSERT_EQ(early.State(), LobbyClientState::DONE) << early.Problem();
    EXPECT_EQ(Text(early.Peer()), "for early");
    EXPECT_EQ(host.State(), LobbyClientState::OPEN) << "a watcher is not the joiner";

    CLobbyClient joiner;
    ASSERT_TRUE(joiner.StartJoin(Address(*m_server), host.Code(), Candidates("joiner")));
    ASSERT_TRUE(RunLobby({m_server.get()}, {&host, &joiner},
                         [&] { return Finished(host) && Finished(joiner); }));
    ASSERT_EQ(host.State(), LobbyClientState::DONE) << host.Problem();
    EXPECT_EQ(Text(host.Peer()), "joiner");
    EXPECT_EQ(Text(joiner.Peer()), "host-candidates");
    // The host is DONE but still hears watchers, which the loop below depends on.
    EXPECT_TRUE(host.HearsWatchers());

    // Seven more while the match runs, each with its own answer; the ninth is refused.
    for (int i = 2; i <= LOBBY_MAX_WATCHERS; ++i) {
        // Each late watcher is destroyed at the end of its turn, yet the ninth is still refused: a
        // place stays used after its watcher has gone.
        CLobbyClient late;
        Watch(&host, &late, host.Code(), "late " + std::to_string(i));
        ASSERT_EQ(late.State(), LobbyClientState::DONE) << i << ": " << late.Problem();
        EXPECT_EQ(Text(late.Peer()), "for late " + std::to_string(i));
    }
    CLobbyClient ninth;
    Watch(&host, &ninth, host.Code(), "ninth");
    EXPECT_EQ(ninth.State(), LobbyClientState::FAILED);
    EXPECT_EQ(ninth.Problem(), LobbyFailText(LOBBY_FAIL_WATCHERS));
    EXPECT_EQ(host.State(), LobbyClientState::DONE) << host.Problem();
    // Only the host's own text contains this word; the watchers' texts do not.
    EXPECT_EQ(Log().find("candidates"), std::string::npos) << Log();
}

TEST_F(LobbyServerTest, TellsAWatcherWhyItCannotWatch) {
    // Held by pointer so that the test can destroy the host, and with it the connection, halfway
    // through.
    auto host = std::make_unique<CLobbyClient>();
    Open(host.get());
    RoomCode unknown;
    ASSERT_TRUE(ParseRoomCode(host->Code().text[0] == 'A' ? "BBBBBB" : "AAAAAA", &unknown));
    CLobbyClient wrong;
    Watch(host.get(), &wrong, unknown, "wrong");
    EXPECT_EQ(wrong.State(), LobbyClientState::FAILED);
    EXPECT_EQ(wrong.Problem(), LobbyFailText(LOBBY_FAIL_NO_ROOM));

    // A host that leaves before it answers: the waiting watcher is told, and does not hang.
    CLobbyClient waiting;
    // Watch() would answer for the host, so this watcher is started by hand and left waiting.
    ASSERT_TRUE(waiting.StartWatch(Address(*m_server), host->Code(), Candidates("waiting")));
    std::uint16_t ticket = 0;
    LobbyCandidates theirs;
    ASSERT_TRUE(RunLobby({m_server.get()}, {host.get(), &waiting},
                         [&] { return host->TakeWatcher(&ticket, &theirs); }));
    // The earlier attempt with the wrong code used up no ticket, so this watcher gets the first
    // one.
    EXPECT_EQ(ticket, 1);
    EXPECT_EQ(Text(theirs), "waiting");
    host.reset();
    ASSERT_TRUE(RunLobby({m_server.get()}, {&waiting}, [&] { return Finished(waiting); }));
    EXPECT_EQ(waiting.State(), LobbyClientState::FAILED);
    EXPECT_EQ(waiting.Problem(), LobbyFailText(LOBBY_FAIL_SILENT));
}

TEST_F(LobbyServerTest, ARoomEndsWhenItsHostLeaves) {
    RoomCode code;
    {
        CLobbyClient host;
        Open(&host);
        code = host.Code();
    } // the host closes its connection
    // No client is ticked: the server has to notice the closed connection by itself.
    ASSERT_TRUE(RunLobby({m_server.get()}, {}, [&] { return m_server->OpenRooms() == 0; }))
        << "the lobby never noticed the host had gone";
    CLobbyClient joiner;
    ASSERT_TRUE(joiner.StartJoin(Address(*m_server), code, Candidates("joiner")));
    ASSERT_TRUE(RunLobby({m_server.get()}, {&joiner}, [&] { return Finished(joiner); }));
    EXPECT_EQ(joiner.Problem(), LobbyFailText(LOBBY_FAIL_NO_ROOM));
}

TEST_F(LobbyServerTest, ARoomNobodyJoinsExpiresAndItsHostIsTold) {
    TearDown();
    LobbyServerOptions options;
    options.roomTtlSeconds = 1;
    Start(options);
    CLobbyClient host;
    Open(&host);
    // The room lives 1 s, so 4 s leaves ample time for the expiry and for the news to reach the
    // host.
    ASSERT_TRUE(RunLobby(
        {m_server.get()}, {&host}, [&] { return Finished(host); }, 4000));
    EXPECT_EQ(host.State(), LobbyClientState::FAILED);
    EXPECT_EQ(host.Problem(), LobbyFailText(LOBBY_FAIL_EXPIRED));
    EXPECT_NE(Log().find("expired"), std::string::npos);
}

TEST_F(LobbyServerTest, AFullLobbySaysSo) {
    TearDown();
    LobbyServerOptions options;
    options.maxRooms = 1;
    Start(options);
    CLobbyClient first;
    Open(&first);
    CLobbyClient second;
    ASSERT_TRUE(second.StartHost(Address(*m_server), Candidates("second")));
    // The first host stays connected and keeps the only place while the second one asks.
    ASSERT_TRUE(RunLobby({m_server.get()}, {&first, &second}, [&] { return Finished(second); }));
    EXPECT_EQ(second.Problem(), LobbyFailText(LOBBY_FAIL_BUSY));
}

TEST(LobbyClient, SaysSoWhenNoLobbyAnswers) {
    // A port nobody serves on: the connection attempt runs out.
    CLobbyClient host;
    ASSERT_TRUE(host.StartHost("127.0.0.1:9", Candidates("host")));
    // With no server to turn, the loop only ticks the client, which has to give up by itself
    // before RunLobby's default deadline of 8 s.
    ASSERT_TRUE(RunLobby({}, {&host}, [&] { return Finished(host); }));
    EXPECT_EQ(host.State(), LobbyClientState::FAILED);
    EXPECT_EQ(host.Problem(), "the lobby at 127.0.0.1:9 does not answer");
    CLobbyClient bad;
    // 99999 is above the highest port, 65535, so the start is refused at once and the client is
    // FAILED without a single tick.
    EXPECT_FALSE(bad.StartHost("127.0.0.1:99999", Candidates("host")));
    EXPECT_EQ(bad.State(), LobbyClientState::FAILED);
}

} // namespace
