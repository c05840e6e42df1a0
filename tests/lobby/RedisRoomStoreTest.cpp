// Rooms shared through Redis by two lobby processes (two servers in this test, each with its
// own connection to a redis-server the test starts on a socket of its own).
#include "lobby/CLobbyServer.h"
#include "lobby/CRedisRoomStore.h"

#include "LobbyTestLoop.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using namespace lobby;

// Declaration order matters: members are destroyed in reverse, so the servers go before the stores
// they point to, and the scratch folder with the socket goes last.
class RedisRoomStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip leaves m_redis at 0 and both servers null. The test body does not run, and
        // TearDown then has nothing to stop.
        if (std::system("command -v redis-server >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh test installs it)";
        }
        // As zanbit-lobby does: a write to a Redis that has gone fails instead of ending us.
        signal(SIGPIPE, SIG_IGN);
        m_socket = m_folder.File("redis.sock");
        m_redis = fork();
        ASSERT_GE(m_redis, 0);
        if (m_redis == 0) {
            // Its start-up notes go to its own log, not into the test's output.
            const int log = open(m_folder.File("redis.log").c_str(), O_WRONLY | O_CREAT, 0600);
            // Output and errors both go to the log file, and the descriptors survive the exec
            // below.
            dup2(log, 1);
            dup2(log, 2);
            // Port 0 turns TCP off, so the server is reachable only through the socket in this
            // test's own folder and cannot clash with a Redis already running on the machine.
            execlp("redis-server", "redis-server", "--port", "0", "--unixsocket", m_socket.c_str(),
                   "--save", "", "--appendonly", "no", "--dir", m_folder.Path().c_str(),
                   "--loglevel", "warning", static_cast<char*>(nullptr));
            // Reached only if the exec failed. _exit leaves without running the exit handlers or
            // flushing the buffers the child copied from the test process.
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string problem;
        // The socket appears only once Redis is up, so the connection is tried every 20 ms for up
        // to 10 s. A child that never started shows up here as the deadline passing.
        while (!m_a.Connect("unix:" + m_socket, &problem)) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << problem;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(m_b.Connect("unix:" + m_socket, &problem)) << problem;
        // Each server gets its own store and connection, so the two can learn of each other's
        // rooms only through Redis.
        m_serverA = std::make_unique<CLobbyServer>(&m_a, LobbyServerOptions(), nullptr);
        m_serverB = std::make_unique<CLobbyServer>(&m_b, LobbyServerOptions(), nullptr);
        ASSERT_TRUE(m_serverA->Listen("127.0.0.1", 0, &problem)) << problem;
        ASSERT_TRUE(m_serverB->Listen("127.0.0.1", 0, &problem)) << problem;
    }

    void TearDown() override { StopRedis(); }

    void StopRedis() {
        if (m_redis > 0) {
            kill(m_redis, SIGTERM);
            // Waits until the process has really ended, so that a test which stops Redis goes on
            // with it gone, and no zombie is left.
            waitpid(m_redis, nullptr, 0);
            // Makes a second call do nothing: a test may stop Redis itself before TearDown does.
            m_redis = 0;
        }
    }

    // Opens the room on server A. Both servers are turned, as they are while the sides meet.
    void Open(CLobbyClient* host) {
        ASSERT_TRUE(host->StartHost(Address(*m_serverA), Candidates("host-on-a")));
        ASSERT_TRUE(RunLobby({m_serverA.get(), m_serverB.get()}, {host}, [&] {
            return host->State() == LobbyClientState::OPEN || Finished(*host);
        }));
        ASSERT_EQ(host->State(), LobbyClientState::OPEN) << host->Problem();
    }

    ScratchFolder m_folder;
    std::string m_socket;
    pid_t m_redis = 0;
    CRedisRoomStore m_a;
    CRedisRoomStore m_b;
    std::unique_ptr<CLobbyServer> m_serverA;
    std::unique_ptr<CLobbyServer> m_serverB;
};

TEST_F(RedisRoomStoreTest, AHostOnOneLobbyMeetsAJoinerOnAnother) {
    CLobbyClient host;
    Open(&host);
    CLobbyClient joiner;
    ASSERT_TRUE(joiner.StartJoin(Address(*m_serverB), host.Code(), Candidates("joiner-on-b")));
    ASSERT_TRUE(RunLobby({m_serverA.get(), m_serverB.get()}, {&host, &joiner},
                         [&] { return Finished(host) && Finished(joiner); }));
    ASSERT_EQ(host.State(), LobbyClientState::DONE) << host.Problem();
    ASSERT_EQ(joiner.State(), LobbyClientState::DONE) << joiner.Problem();
    EXPECT_EQ(Text(host.Peer()), "joiner-on-b");
    EXPECT_EQ(Text(joiner.Peer()), "host-on-a");

    // The room's place is taken on every lobby.
    CLobbyClient second;
    // The join went through server B, but this attempt goes to A, so A must see that the place was
    // taken elsewhere.
    ASSERT_TRUE(second.StartJoin(Address(*m_serverA), host.Code(), Candidates("second")));
    ASSERT_TRUE(
        RunLobby({m_serverA.get(), m_serverB.get()}, {&second}, [&] { return Finished(second); }));
    EXPECT_EQ(second.Problem(), LobbyFailText(LOBBY_FAIL_FULL));
}

TEST_F(RedisRoomStoreTest, ALobbyWhoseRedisIsGoneSaysItCannotOpenRooms) {
    // Both servers connected during SetUp, so this tests losing Redis while running, not failing
    // to reach it at the start.
    StopRedis();
    CLobbyClient host;
    ASSERT_TRUE(host.StartHost(Address(*m_serverA), Candidates("host")));
    ASSERT_TRUE(RunLobby({m_serverA.get()}, {&host}, [&] { return Finished(host); }));
    EXPECT_EQ(host.State(), LobbyClientState::FAILED);
    // The host gets the same answer as from a lobby that has no room left.
    EXPECT_EQ(host.Problem(), LobbyFailText(LOBBY_FAIL_BUSY));
}

TEST(RedisAddress, RefusesWhatIsNotOne) {
    // Covers a missing or foreign scheme, a missing host, ports just outside 1 to 65535, and a
    // database that is no number or lies just past Redis's default range of 0 to 15.
    const char* const bad[] = {"",
                               "localhost:6379",
                               "redis://",
                               "redis://:6379",
                               "redis://host:0",
                               "redis://host:65536",
                               "redis://host/16",
                               "redis://host/x",
                               "http://host"};
    for (const char* url : bad) {
        CRedisRoomStore store;
        std::string problem;
        EXPECT_FALSE(store.Connect(url, &problem)) << url;
        EXPECT_NE(problem.find(url), std::string::npos) << url << ": " << problem;
    }
}

} // namespace
