// The lobby's message reader on any bytes: it never reads outside them, and whatever it takes
// is a message it would write, byte for byte.
#include "lobby/LobbyMessage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lobby::LobbyMessage message;
    if (!lobby::DecodeLobbyMessage(data, size, &message)) {
        return 0;
    }
    std::uint8_t again[lobby::LOBBY_MAX_MESSAGE_BYTES];
    const std::size_t length = lobby::EncodeLobbyMessage(message, again);
    if (length != size || std::memcmp(again, data, size) != 0) {
        std::abort();
    }
    return 0;
}
