/*
 * Turns a net match's hellos, inputs, hash reports and quits into bytes and back: a header of two
 * fixed bytes and a type, then fields with the low byte first. The Encode functions write through
 * Writer into the caller's buffer and return the length, and DecodeMessage checks size and header
 * before it reads the body its type calls for. A field has no tag, so the reads must follow
 * exactly the order of the writes. Reader only notes that bytes ran out, so its values mean
 * nothing until Short or Finish has been asked. NetDataHash stands apart and hashes any block of
 * bytes.
 */
#include "net/NetPacket.h"

#include "match/InputRules.h"

namespace {

constexpr std::uint8_t MAGIC0 = 'Z';
constexpr std::uint8_t MAGIC1 = 'N';
constexpr std::size_t HEADER_BYTES = 3;
// The terms stand in the order EncodeHello writes the fields, 56 bytes besides the version text
// and auth. A new field has to be added here, in EncodeHello and in ReadHello alike.
constexpr std::size_t HELLO_BYTES = HEADER_BYTES + 4 + 1 + NET_VERSION_CHARS + 8 + 4 + 4 + 8 + 1 +
                                    1 + 4 + 4 + 2 + 8 + 1 + 1 + 2 + NET_AUTH_BYTES;
// 17 bytes before the inputs, so a message with 2 inputs is 17 + 2 * 3 = 23 bytes long.
constexpr std::size_t INPUTS_FIXED_BYTES = HEADER_BYTES + 4 + 4 + 1 + 4 + 1;
constexpr std::size_t INPUT_BYTES = 3;
// Writer does not check its room, so these asserts are what keeps the longest messages within a
// buffer of NET_MAX_PACKET_BYTES.
static_assert(INPUTS_FIXED_BYTES + NET_MAX_INPUTS * INPUT_BYTES <= NET_MAX_PACKET_BYTES);
static_assert(HELLO_BYTES <= NET_MAX_PACKET_BYTES);
static_assert(NET_HELLO_PREFIX_BYTES == HEADER_BYTES + 4);

// Writes forward from a buffer known to be large enough (every message's length is fixed by
// its type and count, all below NET_MAX_PACKET_BYTES).
class Writer {
public:
    explicit Writer(std::uint8_t* out) : m_out(out) {}
    void U8(std::uint8_t v) { m_out[m_size++] = v; }
    // 0x1234 goes out as 0x34, 0x12, whatever the machine's own byte order.
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            U8(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    void U64(std::uint64_t v) {
        U32(static_cast<std::uint32_t>(v));
        U32(static_cast<std::uint32_t>(v >> 32));
    }
    void Header(std::uint8_t type) {
        U8(MAGIC0);
        U8(MAGIC1);
        U8(type);
    }
    std::size_t Size() const { return m_size; }

private:
    std::uint8_t* m_out;
    std::size_t m_size = 0;
};

// Reads forward, never past size: a read past the end gives 0 and marks the reader short.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t U8() {
        // The position stays at the end, so once one read is short, every later one gives 0 too
        // and the mark is never lost.
        if (m_pos >= m_size) {
            m_short = true;
            return 0;
        }
        return m_data[m_pos++];
    }
    std::uint16_t U16() {
        // The low byte is read in a statement of its own because C++ does not fix which side of |
        // runs first, and the two reads must happen in order. U64 does the same.
        const std::uint16_t low = U8();
        return static_cast<std::uint16_t>(low | (U8() << 8));
    }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            // The cast comes before the shift: a byte of 0x80 or more, promoted to int and shifted
            // by 24, would not fit a signed int.
            v |= static_cast<std::uint32_t>(U8()) << (8 * i);
        }
        return v;
    }
    std::uint64_t U64() {
        const std::uint64_t low = U32();
        return low | (static_cast<std::uint64_t>(U32()) << 32);
    }
    bool Short() const { return m_short; }
    bool AtEnd() const { return m_pos == m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_short = false;
};

NetDecodeResult Finish(const Reader& reader) {
    // Short is asked first, since a truncated message also stands at its end. A hash report is 15
    // bytes: 14 give TRUNCATED, 16 give MALFORMED.
    if (reader.Short()) {
        return NET_DECODE_TRUNCATED;
    }
    return reader.AtEnd() ? NET_DECODE_OK : NET_DECODE_MALFORMED;
}

NetDecodeResult ReadHello(Reader& reader, NetHello* hello) {
    hello->protocol = reader.U32();
    // Asked before the value is judged, or a cut protocol number that reads as 0 would be reported
    // as malformed.
    if (reader.Short()) {
        return NET_DECODE_TRUNCATED;
    }
    if (hello->protocol == 0) {
        return NET_DECODE_MALFORMED; // versions count from 1
    }
    if (hello->protocol != NET_PROTOCOL_VERSION) {
        // Another version's hello: its prefix is all that every version shares, so the rest,
        // of whatever length, is not read and the other fields keep their defaults. It is
        // taken only so that the session can refuse the match naming both versions.
        return NET_DECODE_OK;
    }
    const std::uint8_t length = reader.U8();
    if (length > NET_VERSION_CHARS) {
        return NET_DECODE_MALFORMED;
    }
    for (std::size_t i = 0; i < NET_VERSION_CHARS; ++i) {
        const std::uint8_t c = reader.U8();
        // Within the length only visible ASCII without spaces passes, and after it only zeros, so
        // a version has a single valid form: for 1.2 the length is 3 and the bytes from index 3 on
        // are 0.
        if (i < length ? (c < 0x21 || c > 0x7E) : c != 0) {
            // A read past the end gives 0, which fails the test for a character, so Short tells a
            // cut message from a bad one. If the bytes run out in the padding, the zeros pass here
            // and Finish reports it.
            return reader.Short() ? NET_DECODE_TRUNCATED : NET_DECODE_MALFORMED;
        }
        hello->gameVersion[i] = static_cast<char>(c);
    }
    hello->gameVersion[NET_VERSION_CHARS] = '\0';
    hello->enemyDataHash = reader.U64();
    hello->replayFormat = reader.U32();
    hello->stateLayout = reader.U32();
    hello->startHash = reader.U64();
    hello->role = reader.U8();
    hello->level = reader.U8();
    hello->sentMs = reader.U32();
    hello->echoMs = reader.U32();
    hello->echoHeldMs = reader.U16();
    hello->challenge = reader.U64();
    hello->flags = reader.U8();
    hello->delay = reader.U8();
    hello->roundTripMs = reader.U16();
    for (std::size_t i = 0; i < NET_AUTH_BYTES; ++i) {
        hello->auth[i] = reader.U8();
    }
    // The length is settled before the values are judged, since fields read past the end are only
    // zeros.
    const NetDecodeResult result = Finish(reader);
    if (result != NET_DECODE_OK) {
        return result;
    }
    // Role and level must agree: a host gives a level from 1 to 3, the joining side gives 0.
    if (hello->role > NET_ROLE_JOIN || hello->level > 3 ||
        (hello->role == NET_ROLE_HOST) != (hello->level != 0)) {
        return NET_DECODE_MALFORMED;
    }
    // Only the host starts the match, with a delay the session can play.
    const bool starts = (hello->flags & NET_HELLO_START) != 0;
    // Unknown flag bits are refused. A delay above NET_MAX_DELAY passes only as
    // NET_DELAY_WISH_AUTO, and not even so in a hello that starts the match.
    if ((hello->flags & ~NET_HELLO_FLAGS) != 0 || (starts && hello->role != NET_ROLE_HOST) ||
        (starts && hello->delay > NET_MAX_DELAY) ||
        (hello->delay > NET_MAX_DELAY && hello->delay != NET_DELAY_WISH_AUTO)) {
        return NET_DECODE_MALFORMED;
    }
    return NET_DECODE_OK;
}

NetDecodeResult ReadInputs(Reader& reader, NetInputs* inputs) {
    inputs->ack = reader.U32();
    inputs->frame = reader.U32();
    // The byte carries a signed value in two's complement: 0xFF is read as -1. EncodeInputs makes
    // the opposite cast.
    inputs->advantage = static_cast<std::int8_t>(reader.U8());
    inputs->start = reader.U32();
    inputs->count = reader.U8();
    if (reader.Short()) {
        return NET_DECODE_TRUNCATED;
    }
    // Must come before the loop, where count decides how far the array is written.
    if (inputs->count > NET_MAX_INPUTS) {
        return NET_DECODE_BAD_COUNT;
    }
    // With no inputs a start of 0 is accepted, so a message can carry just ack, frame and
    // advantage.
    if (inputs->count > 0 && inputs->start == 0) {
        return NET_DECODE_MALFORMED; // frames count from 1
    }
    // Bad keys are only remembered in the loop, so that a message of the wrong length is reported
    // as that first.
    bool keysGiven = true;
    for (int i = 0; i < inputs->count; ++i) {
        inputs->inputs[i].keys = reader.U8();
        inputs->inputs[i].joystick = reader.U8();
        inputs->inputs[i].spaceDowns = reader.U8();
        keysGiven = keysGiven && KeysTheGameCanGive(inputs->inputs[i].keys);
    }
    const NetDecodeResult result = Finish(reader);
    if (result == NET_DECODE_OK && !keysGiven) {
        // Keys no player can press: played, they would make a replay the game refuses.
        return NET_DECODE_MALFORMED;
    }
    return result;
}

} // namespace

std::size_t EncodeHello(const NetHello& hello, std::uint8_t* out) {
    Writer writer(out);
    writer.Header(NET_MSG_HELLO);
    writer.U32(hello.protocol);
    std::size_t length = 0;
    // Stops at the limit even if the text has no ending zero. The rest is padded with zeros, which
    // keeps every hello at HELLO_BYTES.
    while (length < NET_VERSION_CHARS && hello.gameVersion[length] != '\0') {
        ++length;
    }
    writer.U8(static_cast<std::uint8_t>(length));
    for (std::size_t i = 0; i < NET_VERSION_CHARS; ++i) {
        writer.U8(i < length ? static_cast<std::uint8_t>(hello.gameVersion[i]) : 0);
    }
    writer.U64(hello.enemyDataHash);
    writer.U32(hello.replayFormat);
    writer.U32(hello.stateLayout);
    writer.U64(hello.startHash);
    writer.U8(hello.role);
    writer.U8(hello.level);
    writer.U32(hello.sentMs);
    writer.U32(hello.echoMs);
    writer.U16(hello.echoHeldMs);
    writer.U64(hello.challenge);
    writer.U8(hello.flags);
    writer.U8(hello.delay);
    writer.U16(hello.roundTripMs);
    for (std::size_t i = 0; i < NET_AUTH_BYTES; ++i) {
        writer.U8(hello.auth[i]);
    }
    return writer.Size();
}

std::size_t EncodeInputs(const NetInputs& inputs, std::uint8_t* out) {
    Writer writer(out);
    writer.Header(NET_MSG_INPUTS);
    writer.U32(inputs.ack);
    writer.U32(inputs.frame);
    writer.U8(static_cast<std::uint8_t>(inputs.advantage));
    writer.U32(inputs.start);
    // Inputs past the limit are left out, and the count written is that of the inputs that follow.
    // A larger one would run past the buffer and be refused by ReadInputs.
    const int count = inputs.count > NET_MAX_INPUTS ? NET_MAX_INPUTS : inputs.count;
    writer.U8(static_cast<std::uint8_t>(count));
    for (int i = 0; i < count; ++i) {
        writer.U8(inputs.inputs[i].keys);
        writer.U8(inputs.inputs[i].joystick);
        writer.U8(inputs.inputs[i].spaceDowns);
    }
    return writer.Size();
}

std::size_t EncodeHash(const NetHashReport& hash, std::uint8_t* out) {
    Writer writer(out);
    writer.Header(NET_MSG_HASH);
    writer.U32(hash.frame);
    writer.U64(hash.hash);
    return writer.Size();
}

std::size_t EncodeQuit(const NetQuit& quit, std::uint8_t* out) {
    Writer writer(out);
    writer.Header(NET_MSG_QUIT);
    writer.U8(quit.reason);
    writer.U32(quit.frame);
    return writer.Size();
}

NetDecodeResult DecodeMessage(const std::uint8_t* data, std::size_t size, NetMessage* message) {
    if (size > NET_MAX_PACKET_BYTES) {
        return NET_DECODE_OVERSIZED;
    }
    Reader reader(data, size);
    const std::uint8_t m0 = reader.U8();
    const std::uint8_t m1 = reader.U8();
    const std::uint8_t type = reader.U8();
    // Asked before the fixed bytes are compared, so a message of 2 bytes is TRUNCATED, whatever it
    // holds.
    if (reader.Short()) {
        return NET_DECODE_TRUNCATED;
    }
    if (m0 != MAGIC0 || m1 != MAGIC1) {
        return NET_DECODE_MALFORMED;
    }
    // Decoded into a local, so the caller's message changes only on NET_DECODE_OK. Fields of the
    // other types keep their defaults.
    NetMessage decoded;
    decoded.type = type;
    // Stands for a type the switch does not know; the known types overwrite it.
    NetDecodeResult result = NET_DECODE_MALFORMED;
    switch (type) {
    case NET_MSG_HELLO:
        result = ReadHello(reader, &decoded.hello);
        break;
    case NET_MSG_INPUTS:
        result = ReadInputs(reader, &decoded.inputs);
        break;
    case NET_MSG_HASH:
        decoded.hash.frame = reader.U32();
        decoded.hash.hash = reader.U64();
        result = Finish(reader);
        break;
    case NET_MSG_QUIT:
        decoded.quit.reason = reader.U8();
        decoded.quit.frame = reader.U32();
        result = Finish(reader);
        // Reasons run from 1 to NET_QUIT_REASON_MAX, and the range is judged only on a message of
        // the right length.
        if (result == NET_DECODE_OK &&
            (decoded.quit.reason == 0 || decoded.quit.reason > NET_QUIT_REASON_MAX)) {
            result = NET_DECODE_MALFORMED;
        }
        break;
    default:
        break;
    }
    if (result == NET_DECODE_OK) {
        *message = decoded;
    }
    return result;
}

std::uint64_t NetDataHash(const std::uint8_t* data, std::size_t size) {
    // This is 64-bit FNV-1a: each byte is mixed in by XOR before the multiplication, which wraps
    // at 64 bits. The order of the bytes matters, and a block of no bytes gives the starting
    // value.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 0x100000001b3ull;
    }
    return hash;
}
