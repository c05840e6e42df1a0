#pragma once

// Runs lobby servers and clients on loopback together until a condition holds or a few
// seconds have passed.

#include "lobby/CLobbyClient.h"
#include "lobby/CLobbyServer.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace lobby {

// False when the deadline came first.
bool RunLobby(std::initializer_list<CLobbyServer*> servers,
              std::initializer_list<CLobbyClient*> clients, const std::function<bool()>& until,
              int deadlineMs = 8000);

LobbyCandidates Candidates(const std::string& text);
std::string Text(const LobbyCandidates& candidates);
bool Finished(const CLobbyClient& client);
std::string Address(const CLobbyServer& server);

} // namespace lobby
