#pragma once

// The messages two game instances exchange in a net match, and the one bounds-checked reader
// and writer for them. Every message is little-endian, starts with the two bytes "ZN" and a
// type byte, and has an exact length (but a hello of another version, below): a datagram that is
// shorter, longer, over NET_MAX_PACKET_BYTES, of an unknown type, or whose counts or strings are
// out of range, or whose keys are not ones the game can give (match/InputRules.h, the replay
// reader's rule), is refused with its reason, and nothing of it is taken.
//
// The hello of every version, past and future, begins with the same seven bytes: "ZN", the
// type byte 1 and the net protocol version (32 bits). A hello of another version is taken
// from those alone, whatever its length, with protocol set and every other field left at its
// default (protocol 0 is refused), so that the session can refuse the match at once naming
// both versions; nothing after the prefix is read, and the datagram is still refused when it
// is over NET_MAX_PACKET_BYTES or shorter than the prefix. Only a hello of
// NET_PROTOCOL_VERSION is read whole and to its exact length.
//
//   hello   the sender's game version, its "Enemy.dat" hash, the replay format and match state
//           layout, the hash of the state its match starts from, its role and, from the host,
//           the level the match is played at; then the start's own fields: the sender's
//           clock and the other's clock last heard (with how long it was held) for the round
//           trip, the sender's challenge, its answer to the other's (a keyed hash with the room
//           password), what it has heard, the input delay it wants or (from the host, once
//           the match starts) the one both play with, and the round trip it measured
//   inputs  the sender's ack (the last of our frames it holds, all before it too), the frame it
//           runs now, its frame advantage, and its controls for frames start .. start+count-1
//   hash    the state hash of a confirmed frame (every NET_HASH_PERIOD frames)
//   quit    the sender ends the session: why, and at which frame

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t NET_PROTOCOL_VERSION = 3;
constexpr std::size_t NET_HELLO_PREFIX_BYTES = 7; // "ZN", type, protocol: kept by every version
constexpr int NET_MAX_INPUTS = 78;                // inputs one packet carries at most
constexpr std::size_t NET_VERSION_CHARS = 15;     // the game version's text, at most
constexpr std::size_t NET_MAX_PACKET_BYTES = 256;
constexpr std::size_t NET_AUTH_BYTES = 32;        // HMAC-SHA256
constexpr std::uint8_t NET_DELAY_WISH_AUTO = 255; // the hello's delay: chosen from the ping
// The input delay, in frames, at most: as many as the rollback keeps states for.
constexpr int NET_MAX_DELAY = 16;

enum NetMessageType : std::uint8_t {
    NET_MSG_HELLO = 1,
    NET_MSG_INPUTS = 2,
    NET_MSG_HASH = 3,
    NET_MSG_QUIT = 4,
};

enum NetQuitReason : std::uint8_t {
    NET_QUIT_FINISHED = 1, // the run reached its last frame
    NET_QUIT_CLOSED = 2,   // the player left
    NET_QUIT_DESYNC = 3,   // the states differ at the frame given
    NET_QUIT_MISMATCH = 4, // the hellos did not agree
    NET_QUIT_PASSWORD = 5, // the answer to the challenge was wrong: another room password
    NET_QUIT_REASON_MAX = 5,
};

enum NetRole : std::uint8_t {
    NET_ROLE_HOST = 0, // player 1
    NET_ROLE_JOIN = 1, // player 2
};

// One player's controls of one frame.
struct NetPlayerInput {
    std::uint8_t keys = 0;
    std::uint8_t joystick = 0;
    std::uint8_t spaceDowns = 0;
};

inline bool operator==(const NetPlayerInput& a, const NetPlayerInput& b) {
    return a.keys == b.keys && a.joystick == b.joystick && a.spaceDowns == b.spaceDowns;
}

struct NetHello {
    std::uint32_t protocol = NET_PROTOCOL_VERSION;
    char gameVersion[NET_VERSION_CHARS + 1] = {};
    std::uint64_t enemyDataHash = 0;
    std::uint32_t replayFormat = 0;
    std::uint32_t stateLayout = 0;
    std::uint64_t startHash = 0; // INetGame::StartHash (CRollbackSession::Begin fills it in)
    std::uint8_t role = NET_ROLE_HOST;
    std::uint8_t level = 0; // 1 to 3 from the host, 0 from the joiner
    // The start (CNetStart): filled in by each hello sent.
    std::uint32_t sentMs = 0;                 // the sender's clock
    std::uint32_t echoMs = 0;                 // the other's sentMs last heard (with NET_HELLO_ECHO)
    std::uint16_t echoHeldMs = 0;             // how long the sender held it before this hello
    std::uint64_t challenge = 0;              // the sender's, new for every start
    std::uint8_t flags = 0;                   // NET_HELLO_...
    std::uint8_t delay = NET_DELAY_WISH_AUTO; // wished, or with NET_HELLO_START the one played
    std::uint16_t roundTripMs = 0;            // the sender's measure so far (0: none)
    std::uint8_t auth[NET_AUTH_BYTES] = {};   // the answer to the other's challenge
};

enum NetHelloFlag : std::uint8_t {
    NET_HELLO_ECHO = 1,   // echoMs holds the other's clock
    NET_HELLO_ANSWER = 2, // auth answers the other's challenge
    NET_HELLO_START = 4,  // from the host: the match starts, with the delay given
    NET_HELLO_FLAGS = 7,
};

struct NetInputs {
    std::uint32_t ack = 0;
    std::uint32_t frame = 0;
    std::int8_t advantage = 0;
    std::uint32_t start = 0;
    std::uint8_t count = 0;
    NetPlayerInput inputs[NET_MAX_INPUTS];
};

struct NetHashReport {
    std::uint32_t frame = 0;
    std::uint64_t hash = 0;
};

struct NetQuit {
    std::uint8_t reason = NET_QUIT_CLOSED;
    std::uint32_t frame = 0;
};

// A decoded message: type says which of the members holds it.
struct NetMessage {
    std::uint8_t type = 0;
    NetHello hello;
    NetInputs inputs;
    NetHashReport hash;
    NetQuit quit;
};

enum NetDecodeResult {
    NET_DECODE_OK = 0,
    NET_DECODE_OVERSIZED,
    NET_DECODE_TRUNCATED, // shorter than its type needs
    NET_DECODE_MALFORMED, // not ours, an unknown type, trailing bytes, a bad value
    NET_DECODE_BAD_COUNT, // more inputs than NET_MAX_INPUTS
    NET_DECODE_RESULTS,
};

// Each writes the message into out (at least NET_MAX_PACKET_BYTES) and returns its length.
std::size_t EncodeHello(const NetHello& hello, std::uint8_t* out);
std::size_t EncodeInputs(const NetInputs& inputs, std::uint8_t* out);
std::size_t EncodeHash(const NetHashReport& hash, std::uint8_t* out);
std::size_t EncodeQuit(const NetQuit& quit, std::uint8_t* out);

// Reads one datagram. On anything but NET_DECODE_OK, message is left as it was.
NetDecodeResult DecodeMessage(const std::uint8_t* data, std::size_t size, NetMessage* message);

// 64-bit FNV-1a of a block ("Enemy.dat" in the hello).
std::uint64_t NetDataHash(const std::uint8_t* data, std::size_t size);
