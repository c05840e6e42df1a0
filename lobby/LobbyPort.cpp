/*
 * Splits a lobby address at its last colon into host and port, with LOBBY_DEFAULT_PORT when there
 * is no colon.
 */
#include "lobby/LobbyPort.h"

#include <cstdlib>

namespace lobby {

bool SplitLobbyAddress(const std::string& address, std::string* host, std::uint16_t* port) {
    const std::size_t colon = address.rfind(':');
    *host = address;
    *port = LOBBY_DEFAULT_PORT;
    if (colon != std::string::npos) {
        *host = address.substr(0, colon);
        const std::string digits = address.substr(colon + 1);
        char* end = nullptr;
        const long n = std::strtol(digits.c_str(), &end, 10);
        // Refuses "host:" for its empty digits, "host:80x" because strtol stops at the x, and
        // "host:70000" by range; by then the caller's host is already overwritten.
        if (digits.empty() || *end != '\0' || n < 1 || n > 65535) {
            return false;
        }
        *port = static_cast<std::uint16_t>(n);
    }
    return !host->empty();
}

} // namespace lobby
