// The net match's packet reader on any bytes: it never reads outside them, and whatever it
// takes encodes back to the very same bytes; of a hello of another version it takes the
// version from the prefix and nothing else.
#include "net/NetPacket.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    NetMessage message;
    if (DecodeMessage(data, size, &message) != NET_DECODE_OK) {
        return 0;
    }
    if (message.type == NET_MSG_HELLO && message.hello.protocol != NET_PROTOCOL_VERSION) {
        NetHello untouched;
        untouched.protocol = message.hello.protocol;
        std::uint8_t prefix[NET_MAX_PACKET_BYTES] = {};
        std::uint8_t expected[NET_MAX_PACKET_BYTES] = {};
        EncodeHello(untouched, expected);
        EncodeHello(message.hello, prefix);
        if (size < NET_HELLO_PREFIX_BYTES || message.hello.protocol == 0 ||
            std::memcmp(prefix, data, NET_HELLO_PREFIX_BYTES) != 0 ||
            std::memcmp(prefix, expected, sizeof(prefix)) != 0) {
            std::abort();
        }
        return 0;
    }
    std::uint8_t again[NET_MAX_PACKET_BYTES];
    std::size_t length = 0;
    switch (message.type) {
    case NET_MSG_HELLO:
        length = EncodeHello(message.hello, again);
        break;
    case NET_MSG_INPUTS:
        if (message.inputs.count > NET_MAX_INPUTS) {
            std::abort();
        }
        length = EncodeInputs(message.inputs, again);
        break;
    case NET_MSG_HASH:
        length = EncodeHash(message.hash, again);
        break;
    case NET_MSG_QUIT:
        length = EncodeQuit(message.quit, again);
        break;
    default:
        std::abort();
    }
    if (length != size || std::memcmp(again, data, size) != 0) {
        std::abort();
    }
    return 0;
}
