#pragma once

// The lobby's port, and how a lobby address is written: HOST or HOST:PORT.

#include <cstdint>
#include <string>

namespace lobby {

constexpr std::uint16_t LOBBY_DEFAULT_PORT = 47810;

// False when the UDP number is not 1 to 65535 or the host is empty.
bool SplitLobbyAddress(const std::string& address, std::string* host, std::uint16_t* port);

} // namespace lobby
