/*
 * Turns servers and clients in one thread, round by round, and converts between plain strings and
 * the candidate blocks the lobby passes around.
 */
#include "LobbyTestLoop.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace lobby {

bool RunLobby(std::initializer_list<CLobbyServer*> servers,
              std::initializer_list<CLobbyClient*> clients, const std::function<bool()>& until,
              int deadlineMs) {
    const std::vector<CLobbyServer*> s(servers);
    const std::vector<CLobbyClient*> c(clients);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    // The condition is tested before the deadline, so one that already holds succeeds without a
    // round, and one met in the last round still counts.
    while (!until()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        for (CLobbyServer* server : s) {
            server->Service(1);
        }
        for (CLobbyClient* client : c) {
            client->Tick();
        }
    }
    return true;
}

LobbyCandidates Candidates(const std::string& text) {
    LobbyCandidates c;
    c.size = static_cast<std::uint16_t>(text.size());
    // Nothing checks the length here: the text must fit into the bytes array.
    std::memcpy(c.bytes, text.data(), text.size());
    return c;
}

std::string Text(const LobbyCandidates& candidates) {
    // The length comes from size, so no terminating zero is needed.
    return std::string(reinterpret_cast<const char*>(candidates.bytes), candidates.size);
}

bool Finished(const CLobbyClient& client) {
    return client.State() == LobbyClientState::DONE || client.State() == LobbyClientState::FAILED;
}

std::string Address(const CLobbyServer& server) {
    return "127.0.0.1:" + std::to_string(server.Port());
}

} // namespace lobby
