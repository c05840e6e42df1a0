// The watchers' feed's reader on any bytes: it never reads outside them, and whatever it takes
// encodes back to the very same bytes; of a hello or start of another protocol it takes the
// version from the first seven bytes and nothing else.
#include "host/bytes/LittleEndian.h"
#include "net/WatchPacket.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WatchMessage m;
    const char* problem = nullptr;
    if (!DecodeWatchMessage(data, size, &m, &problem)) {
        if (!problem) {
            std::abort();
        }
        return 0;
    }
    std::uint8_t again[WATCH_MAX_MESSAGE_BYTES];
    std::size_t length = 0;
    switch (m.type) {
    case WATCH_MSG_HELLO:
    case WATCH_MSG_START:
        if (m.protocol == 0 || size < 7 || host::ReadLe32(data + 3) != m.protocol) {
            std::abort();
        }
        if (m.protocol != WATCH_PROTOCOL_VERSION) {
            return 0;
        }
        length = m.type == WATCH_MSG_HELLO ? EncodeWatchHello(again)
                                           : EncodeWatchStart(m.joined, m.startSize, again);
        break;
    case WATCH_MSG_CHUNK:
        if (m.chunk < data || m.chunk + m.chunkSize > data + size) {
            std::abort();
        }
        length = EncodeWatchChunk(m.offset, m.chunk, m.chunkSize, again);
        break;
    case WATCH_MSG_FRAMES:
        if (m.count < 1 || m.count > WATCH_MAX_FRAMES) {
            std::abort();
        }
        length = EncodeWatchFrames(m.first, m.frames, m.count, again);
        break;
    case WATCH_MSG_HASH:
        length = EncodeWatchHash(m.frame, m.hash, again);
        break;
    case WATCH_MSG_END:
        length = EncodeWatchEnd(m.reason, m.frame, m.hash, again);
        break;
    default:
        std::abort();
    }
    if (length != size || std::memcmp(again, data, size) != 0) {
        std::abort();
    }
    return 0;
}
