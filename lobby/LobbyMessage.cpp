/*
 * Turns a LobbyMessage into bytes and back. The small Has functions say which fields a type
 * carries, and both directions ask them, so the layout is decided in one place. The field order,
 * however, is written out in each: version, code, time to live, reason, ticket, candidates, and
 * the two must stay the same. Encoding checks the whole message before writing its first byte;
 * decoding checks each field as it is read.
 */
#include "lobby/LobbyMessage.h"

#include <cstring>

namespace lobby {

namespace {

// Does no bounds checks of its own: the checks in EncodeLobbyMessage and an out of
// LOBBY_MAX_MESSAGE_BYTES keep it in range. The longest messages, join and watch with full
// candidates, fill that size exactly.
class Writer {
public:
    explicit Writer(std::uint8_t* out) : m_out(out) {}
    void U8(std::uint8_t v) { m_out[m_size++] = v; }
    // Low byte first on any machine: 600 is 0x0258 and goes out as 58 02.
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v & 0xff));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void Bytes(const void* data, std::size_t size) {
        std::memcpy(m_out + m_size, data, size);
        m_size += size;
    }
    std::size_t Size() const { return m_size; }

private:
    std::uint8_t* m_out;
    std::size_t m_size = 0;
};

// Keeps m_pos at or below m_size, so the subtraction in Bytes() cannot wrap. After a false the
// reader should be dropped: U16() with a single byte left has already consumed it.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool U8(std::uint8_t* v) {
        if (m_pos + 1 > m_size) {
            return false;
        }
        *v = m_data[m_pos++];
        return true;
    }
    bool U16(std::uint16_t* v) {
        std::uint8_t lo = 0;
        std::uint8_t hi = 0;
        if (!U8(&lo) || !U8(&hi)) {
            return false;
        }
        *v = static_cast<std::uint16_t>(lo | (hi << 8));
        return true;
    }
    bool Bytes(void* out, std::size_t size) {
        if (size > m_size - m_pos) {
            return false;
        }
        std::memcpy(out, m_data + m_pos, size);
        m_pos += size;
        return true;
    }
    bool AtEnd() const { return m_pos == m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// A new message type must be considered in each of these functions, or its fields are neither
// written nor read.
bool HasVersion(LobbyMessageType type) {
    return type == LOBBY_MSG_HOST || type == LOBBY_MSG_JOIN || type == LOBBY_MSG_WATCH;
}

bool HasCode(LobbyMessageType type) {
    return type == LOBBY_MSG_JOIN || type == LOBBY_MSG_ROOM || type == LOBBY_MSG_RELAY ||
           type == LOBBY_MSG_WATCH;
}

bool HasTicket(LobbyMessageType type) {
    return type == LOBBY_MSG_WATCHER || type == LOBBY_MSG_ANSWER;
}

// A ticket of 0, the value in a message where none was set, is refused.
bool IsTicket(std::uint16_t ticket) {
    return ticket >= 1 && ticket <= LOBBY_MAX_WATCHERS;
}

// Decided by exclusion, so a new type carries candidates unless it is named here.
bool HasCandidates(LobbyMessageType type) {
    return type != LOBBY_MSG_ROOM && type != LOBBY_MSG_FAIL;
}

} // namespace

std::size_t EncodeLobbyMessage(const LobbyMessage& message, std::uint8_t* out) {
    const LobbyMessageType type = message.type;
    if (type < LOBBY_MSG_HOST || type > LOBBY_MSG_LAST) {
        return 0;
    }
    if (HasTicket(type) && !IsTicket(message.ticket)) {
        return 0;
    }
    // strlen needs the code's text to be terminated, even when it is not a valid code.
    if (HasCode(type) && !IsRoomCode(message.code.text, std::strlen(message.code.text))) {
        return 0;
    }
    // Applies to every type, even room and fail, which send no candidates.
    if (message.candidates.size > LOBBY_MAX_CANDIDATE_BYTES) {
        return 0;
    }
    if (type == LOBBY_MSG_FAIL &&
        (message.reason < LOBBY_FAIL_VERSION || message.reason > LOBBY_FAIL_REASON_MAX)) {
        return 0;
    }
    // A fail for a full room is 4 bytes: Z, L, 5, 3. A watcher message with 200 bytes of
    // candidates is 3 + 2 + 2 + 200 = 207.
    Writer w(out);
    w.U8('Z');
    w.U8('L');
    w.U8(type);
    if (HasVersion(type)) {
        w.U16(message.version);
    }
    if (HasCode(type)) {
        // The code has a fixed length on the wire and goes without its terminator.
        w.Bytes(message.code.text, ROOM_CODE_CHARS);
    }
    if (type == LOBBY_MSG_ROOM) {
        w.U16(message.ttlSeconds);
    }
    if (type == LOBBY_MSG_FAIL) {
        w.U8(message.reason);
    }
    if (HasTicket(type)) {
        w.U16(message.ticket);
    }
    if (HasCandidates(type)) {
        w.U16(message.candidates.size);
        w.Bytes(message.candidates.bytes, message.candidates.size);
    }
    return w.Size();
}

bool DecodeLobbyMessage(const std::uint8_t* data, std::size_t size, LobbyMessage* message) {
    if (size > LOBBY_MAX_MESSAGE_BYTES) {
        return false;
    }
    Reader r(data, size);
    std::uint8_t z = 0;
    std::uint8_t l = 0;
    std::uint8_t typeByte = 0;
    if (!r.U8(&z) || !r.U8(&l) || !r.U8(&typeByte) || z != 'Z' || l != 'L' ||
        typeByte < LOBBY_MSG_HOST || typeByte > LOBBY_MSG_LAST) {
        return false;
    }
    const auto type = static_cast<LobbyMessageType>(typeByte);
    // Fields are gathered in this local copy, and the caller's message is assigned only after the
    // last check, so an early return leaves it as it was.
    LobbyMessage read;
    read.type = type;
    // Any version number is accepted here; judging it is left to the caller, which can then answer
    // with LOBBY_FAIL_VERSION.
    if (HasVersion(type) && !r.U16(&read.version)) {
        return false;
    }
    if (HasCode(type)) {
        if (!r.Bytes(read.code.text, ROOM_CODE_CHARS) ||
            !IsRoomCode(read.code.text, ROOM_CODE_CHARS)) {
            return false;
        }
        // Puts back the terminator the wire leaves out; EncodeLobbyMessage relies on it if the
        // message is sent on.
        read.code.text[ROOM_CODE_CHARS] = '\0';
    }
    if (type == LOBBY_MSG_ROOM && !r.U16(&read.ttlSeconds)) {
        return false;
    }
    if (type == LOBBY_MSG_FAIL) {
        std::uint8_t reason = 0;
        if (!r.U8(&reason) || reason < LOBBY_FAIL_VERSION || reason > LOBBY_FAIL_REASON_MAX) {
            return false;
        }
        read.reason = static_cast<LobbyFailReason>(reason);
    }
    if (HasTicket(type) && (!r.U16(&read.ticket) || !IsTicket(read.ticket))) {
        return false;
    }
    if (HasCandidates(type)) {
        // The limit must be checked before the copy: Bytes() guards only the source, not the
        // 1024-byte array it fills.
        if (!r.U16(&read.candidates.size) || read.candidates.size > LOBBY_MAX_CANDIDATE_BYTES ||
            !r.Bytes(read.candidates.bytes, read.candidates.size)) {
            return false;
        }
    }
    // Leftover bytes mean the length was not exact, so the whole message is refused.
    if (!r.AtEnd()) {
        return false;
    }
    *message = read;
    return true;
}

const char* LobbyFailText(LobbyFailReason reason) {
    switch (reason) {
    case LOBBY_FAIL_VERSION:
        return "the lobby speaks another version of the game's lobby protocol";
    case LOBBY_FAIL_NO_ROOM:
        return "no room has that code (mistyped, or it has expired)";
    case LOBBY_FAIL_FULL:
        return "that room already has two players";
    case LOBBY_FAIL_BUSY:
        return "the lobby cannot open another room now; try again later";
    case LOBBY_FAIL_BAD:
        return "the lobby could not read the game's message";
    case LOBBY_FAIL_EXPIRED:
        return "nobody joined the room in time; host again for a new code";
    case LOBBY_FAIL_WATCHERS:
        // The 8 is written out in the text and must follow LOBBY_MAX_WATCHERS if that changes.
        return "that match already has 8 watchers";
    case LOBBY_FAIL_SILENT:
        return "the match's host did not answer (its match may have ended)";
    }
    // Reached for a value outside the listed reasons, so the caller always gets a text.
    return "the lobby refused";
}

} // namespace lobby
