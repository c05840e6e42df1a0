#pragma once

// A keyed hash (HMAC-SHA256, from Debian's nettle: small, well kept, no state of its own to
// start), so that the net start can prove it knows the room password without sending it:
// each side answers the other's challenge with the hash of it keyed by the password.

#include <cstddef>
#include <cstdint>

namespace host {

class KeyedHash {
public:
    static constexpr std::size_t BYTES = 32;

    static void Of(const std::uint8_t* key, std::size_t keySize, const std::uint8_t* data,
                   std::size_t size, std::uint8_t (&out)[BYTES]);
};

} // namespace host
