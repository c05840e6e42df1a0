/*
 * Computes HMAC-SHA256 in one call: nettle's context is keyed first, then fed the data, then read
 * out, and it lives only on the stack.
 */
#include "host/net/KeyedHash.h"

#include <nettle/hmac.h>

namespace host {

void KeyedHash::Of(const std::uint8_t* key, std::size_t keySize, const std::uint8_t* data,
                   std::size_t size, std::uint8_t (&out)[BYTES]) {
    static_assert(BYTES == SHA256_DIGEST_SIZE, "the hash is SHA-256's size");
    hmac_sha256_ctx context;
    hmac_sha256_set_key(&context, keySize, key);
    hmac_sha256_update(&context, size, data);
    hmac_sha256_digest(&context, BYTES, out);
}

} // namespace host
