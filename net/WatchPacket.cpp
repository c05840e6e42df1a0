/*
 * Packs and unpacks the messages of the watchers' feed as little-endian bytes. The encoders trust
 * their caller: they check no range and write straight into the buffer, so limits on chunk size
 * and frame count must hold before the call. The decoder trusts nothing: for each type it checks
 * the length before it reads past the head, then the values, and gives a reason with each refusal.
 * Both sides lay out fields by the same hand-written offsets, so a change to an encoder needs the
 * same change in the decoder and in the size constants.
 */
#include "net/WatchPacket.h"

#include "host/bytes/LittleEndian.h"
#include "match/InputRules.h"
#include "replay/CReplay.h"

#include <cstring>

namespace {

// Each size is the three-byte head plus the fixed fields: a start is 3 + 4 + 4 + 4 = 15 bytes, an
// end 3 + 1 + 4 + 8 = 16. For chunks and frames it covers only what stands before the variable
// part.
constexpr std::size_t HEAD_BYTES = 3;
constexpr std::size_t HELLO_BYTES = HEAD_BYTES + 4;
constexpr std::size_t START_BYTES = HEAD_BYTES + 12;
constexpr std::size_t CHUNK_HEAD_BYTES = HEAD_BYTES + 6;
constexpr std::size_t FRAMES_HEAD_BYTES = HEAD_BYTES + 5;
constexpr std::size_t HASH_BYTES = HEAD_BYTES + 12;
constexpr std::size_t END_BYTES = HEAD_BYTES + 13;

void PutHead(WatchMessageType type, std::uint8_t* out) {
    out[0] = 'Z';
    out[1] = 'W';
    out[2] = type;
}

void PutLe64(std::uint8_t* p, std::uint64_t v) {
    host::PutLe32(p, static_cast<std::uint32_t>(v));
    host::PutLe32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
std::uint64_t ReadLe64(const std::uint8_t* p) {
    return host::ReadLe32(p) | (static_cast<std::uint64_t>(host::ReadLe32(p + 4)) << 32);
}

// Returns false so that a check can refuse in one return statement. The reason is written only
// here, so a successful decode leaves *problem untouched.
bool Refuse(const char* why, const char** problem) {
    *problem = why;
    return false;
}

} // namespace

std::size_t EncodeWatchHello(std::uint8_t* out) {
    PutHead(WATCH_MSG_HELLO, out);
    host::PutLe32(out + 3, WATCH_PROTOCOL_VERSION);
    return HELLO_BYTES;
}

std::size_t EncodeWatchStart(std::uint32_t joined, std::uint32_t startSize, std::uint8_t* out) {
    PutHead(WATCH_MSG_START, out);
    host::PutLe32(out + 3, WATCH_PROTOCOL_VERSION);
    host::PutLe32(out + 7, joined);
    host::PutLe32(out + 11, startSize);
    return START_BYTES;
}

// size must be 1 to WATCH_CHUNK_BYTES: it is sent in 16 bits and the copy is not bounded here. A
// full chunk takes 9 + 1024 = 1033 bytes, exactly WATCH_MAX_MESSAGE_BYTES.
std::size_t EncodeWatchChunk(std::uint32_t offset, const std::uint8_t* bytes, std::size_t size,
                             std::uint8_t* out) {
    PutHead(WATCH_MSG_CHUNK, out);
    host::PutLe32(out + 3, offset);
    host::PutLe16(out + 7, static_cast<std::uint16_t>(size));
    std::memcpy(out + CHUNK_HEAD_BYTES, bytes, size);
    return CHUNK_HEAD_BYTES + size;
}

std::size_t EncodeWatchFrames(std::uint32_t first, const FrameInput* frames, int count,
                              std::uint8_t* out) {
    PutHead(WATCH_MSG_FRAMES, out);
    host::PutLe32(out + 3, first);
    // The count travels in one byte, which holds the permitted 1 to WATCH_MAX_FRAMES (128).
    out[7] = static_cast<std::uint8_t>(count);
    std::uint8_t* p = out + FRAMES_HEAD_BYTES;
    for (int i = 0; i < count; ++i, p += WATCH_FRAME_BYTES) {
        const FrameInput& in = frames[i];
        p[0] = in.players[0].keys;
        p[1] = in.players[0].joystick;
        p[2] = in.players[1].keys;
        p[3] = in.players[1].joystick;
        p[4] = in.spaceDowns;
        p[5] = in.level;
    }
    // Two frames, for example, make 8 + 2 * 6 = 20 bytes.
    return FRAMES_HEAD_BYTES + static_cast<std::size_t>(count) * WATCH_FRAME_BYTES;
}

std::size_t EncodeWatchHash(std::uint32_t frame, std::uint64_t hash, std::uint8_t* out) {
    PutHead(WATCH_MSG_HASH, out);
    host::PutLe32(out + 3, frame);
    PutLe64(out + 7, hash);
    return HASH_BYTES;
}

std::size_t EncodeWatchEnd(WatchEndReason reason, std::uint32_t frame, std::uint64_t hash,
                           std::uint8_t* out) {
    PutHead(WATCH_MSG_END, out);
    out[3] = reason;
    host::PutLe32(out + 4, frame);
    PutLe64(out + 8, hash);
    return END_BYTES;
}

// Fields are stored in message as they are read, so its contents count only when the result is
// true, and then only those of its type.
bool DecodeWatchMessage(const std::uint8_t* data, std::size_t size, WatchMessage* message,
                        const char** problem) {
    // The size test comes first, so the three head bytes exist before they are looked at.
    if (size < HEAD_BYTES || data[0] != 'Z' || data[1] != 'W') {
        return Refuse("not a message of the watchers' feed", problem);
    }
    if (size > WATCH_MAX_MESSAGE_BYTES) {
        return Refuse("too long", problem);
    }
    WatchMessage& m = *message;
    switch (data[2]) {
    // Hello and start share this case because both carry the protocol at the same place, which
    // lets a version mismatch be found before the length is judged.
    case WATCH_MSG_HELLO:
    case WATCH_MSG_START:
        if (size < HELLO_BYTES) {
            return Refuse("cut short", problem);
        }
        m.type = static_cast<WatchMessageType>(data[2]);
        m.protocol = host::ReadLe32(data + 3);
        if (m.protocol == 0) {
            return Refuse("protocol 0", problem);
        }
        // joined and startSize are not filled in on this path, so a caller must compare protocol
        // before using them.
        if (m.protocol != WATCH_PROTOCOL_VERSION) {
            return true; // the version alone: the other side speaks another protocol
        }
        if (m.type == WATCH_MSG_HELLO) {
            // Refuse runs only when the length differs, and its false becomes the result.
            return size == HELLO_BYTES || Refuse("of the wrong length", problem);
        }
        if (size != START_BYTES) {
            return Refuse("of the wrong length", problem);
        }
        m.joined = host::ReadLe32(data + 7);
        m.startSize = host::ReadLe32(data + 11);
        if (m.startSize == 0 || m.startSize > WATCH_MAX_START_BYTES) {
            return Refuse("a start of a size no replay has", problem);
        }
        return true;
    case WATCH_MSG_CHUNK:
        if (size < CHUNK_HEAD_BYTES) {
            return Refuse("cut short", problem);
        }
        m.type = WATCH_MSG_CHUNK;
        m.offset = host::ReadLe32(data + 3);
        m.chunkSize = host::ReadLe16(data + 7);
        // The stated size must match the datagram exactly: a chunk of 100 bytes comes in 109. This
        // also keeps the bytes handed out inside data.
        if (m.chunkSize == 0 || m.chunkSize > WATCH_CHUNK_BYTES ||
            size != CHUNK_HEAD_BYTES + m.chunkSize) {
            return Refuse("a chunk whose size is wrong", problem);
        }
        // Subtracting from the limit instead of adding to the offset avoids a 32-bit wrap, and
        // chunkSize is already known to be far below the limit. A full chunk may start at 1047552
        // at the latest.
        if (m.offset > WATCH_MAX_START_BYTES - m.chunkSize) {
            return Refuse("a chunk past any start", problem);
        }
        // Not a copy: the pointer is good only as long as the caller keeps the datagram's buffer.
        m.chunk = data + CHUNK_HEAD_BYTES;
        return true;
    case WATCH_MSG_FRAMES: {
        if (size < FRAMES_HEAD_BYTES) {
            return Refuse("cut short", problem);
        }
        m.type = WATCH_MSG_FRAMES;
        m.first = host::ReadLe32(data + 3);
        m.count = data[7];
        // The count byte can say up to 255 while m.frames has 128 entries, so this must stand
        // before the loop that fills them.
        if (m.count == 0 || m.count > WATCH_MAX_FRAMES ||
            size != FRAMES_HEAD_BYTES + static_cast<std::size_t>(m.count) * WATCH_FRAME_BYTES) {
            return Refuse("a run of frames whose count is wrong", problem);
        }
        // Frames are numbered from 1. Zero needs its own test, since 0 - 1 wraps and with a count
        // of 3 would come out as 2.
        if (m.first == 0 || m.first - 1 + static_cast<std::uint32_t>(m.count) > REPLAY_MAX_FRAMES) {
            return Refuse("frames out of range", problem);
        }
        const std::uint8_t* p = data + FRAMES_HEAD_BYTES;
        for (int i = 0; i < m.count; ++i, p += WATCH_FRAME_BYTES) {
            FrameInput& in = m.frames[i];
            in.players[0].keys = p[0];
            in.players[0].joystick = p[1];
            in.players[1].keys = p[2];
            in.players[1].joystick = p[3];
            in.spaceDowns = p[4];
            in.level = p[5];
            // Keys and level are checked frame by frame, and one bad frame refuses the whole run.
            // The joystick and Space bytes are taken as they come.
            if (!KeysTheGameCanGive(in.players[0].keys) ||
                !KeysTheGameCanGive(in.players[1].keys) || in.level > 3) {
                return Refuse("an input the game cannot give", problem);
            }
        }
        return true;
    }
    case WATCH_MSG_HASH:
        if (size != HASH_BYTES) {
            return Refuse("of the wrong length", problem);
        }
        m.type = WATCH_MSG_HASH;
        m.frame = host::ReadLe32(data + 3);
        m.hash = ReadLe64(data + 7);
        return m.frame != 0 || Refuse("a hash of no frame", problem);
    case WATCH_MSG_END:
        if (size != END_BYTES) {
            return Refuse("of the wrong length", problem);
        }
        m.type = WATCH_MSG_END;
        // Checked before the cast, so that reason always holds one of the named values.
        if (data[3] == 0 || data[3] > WATCH_END_REASON_MAX) {
            return Refuse("an end of an unknown reason", problem);
        }
        m.reason = static_cast<WatchEndReason>(data[3]);
        m.frame = host::ReadLe32(data + 4);
        m.hash = ReadLe64(data + 8);
        return true;
    default:
        return Refuse("of an unknown type", problem);
    }
}
