#pragma once

// The messages between a game and the lobby (zanbit-lobby), and between lobby processes that
// share one Redis, with their one bounds-checked reader and writer. Every message starts with
// "ZL" and a type byte, is little-endian and has an exact length; a message that is shorter,
// longer, of an unknown type, whose code is not a room code or whose candidates are longer than
// LOBBY_MAX_CANDIDATE_BYTES is refused, and nothing of it is taken.
//
//   host   game -> lobby: open a room; the lobby protocol version and the host's candidates
//   join   game -> lobby: join the room of a code; the version and the joiner's candidates
//   room   lobby -> host: the room's code and how many seconds it stays open without a joiner
//   peer   lobby -> game: the other side's candidates; the lobby's work is done
//   fail   lobby -> game: why the lobby cannot help (below)
//   relay  lobby -> lobby (through Redis): a joiner's candidates for the host of a code
//   watch  game -> lobby: watch the match of a code; the version and the watcher's candidates
//   watcher lobby -> host: a watcher's ticket (1 to 8 in its room) and candidates
//   answer host -> lobby: the host's candidates for the watcher of a ticket (the path ICE
//          finds for that watcher alone), which the lobby hands the watcher as a peer
//
// The host of a match stays connected to the lobby while its match runs, so that watchers
// may come until it leaves; the joiner and each watcher leave once they have their peer.
//
// Candidates are the ways a side can be reached (addresses, or ICE's candidate lines), opaque
// to the lobby: it stores and hands them on and never reads them.

#include "lobby/RoomCode.h"

#include <cstddef>
#include <cstdint>

namespace lobby {

constexpr std::uint16_t LOBBY_PROTOCOL_VERSION = 2;
constexpr std::size_t LOBBY_MAX_CANDIDATE_BYTES = 1024;
// Watchers a room takes besides its joiner, each with its own path to the host.
constexpr std::uint16_t LOBBY_MAX_WATCHERS = 8;
constexpr std::size_t LOBBY_MAX_MESSAGE_BYTES =
    3 + 2 + ROOM_CODE_CHARS + 2 + LOBBY_MAX_CANDIDATE_BYTES;

enum LobbyMessageType : std::uint8_t {
    LOBBY_MSG_HOST = 1,
    LOBBY_MSG_JOIN = 2,
    LOBBY_MSG_ROOM = 3,
    LOBBY_MSG_PEER = 4,
    LOBBY_MSG_FAIL = 5,
    LOBBY_MSG_RELAY = 6,
    LOBBY_MSG_WATCH = 7,
    LOBBY_MSG_WATCHER = 8,
    LOBBY_MSG_ANSWER = 9,
    LOBBY_MSG_LAST = 9,
};

enum LobbyFailReason : std::uint8_t {
    LOBBY_FAIL_VERSION = 1,  // the game speaks another lobby protocol
    LOBBY_FAIL_NO_ROOM = 2,  // no room has that code (a typo, or it expired)
    LOBBY_FAIL_FULL = 3,     // the room already has its second player
    LOBBY_FAIL_BUSY = 4,     // the lobby cannot open another room now
    LOBBY_FAIL_BAD = 5,      // the lobby could not read what the game sent
    LOBBY_FAIL_EXPIRED = 6,  // nobody joined the room in time
    LOBBY_FAIL_WATCHERS = 7, // the room already has its LOBBY_MAX_WATCHERS watchers
    LOBBY_FAIL_SILENT = 8,   // the room's host gave a watcher no answer (or left meanwhile)
    LOBBY_FAIL_REASON_MAX = 8,
};

// How one side can be reached, as it says itself.
struct LobbyCandidates {
    std::uint16_t size = 0;
    std::uint8_t bytes[LOBBY_MAX_CANDIDATE_BYTES] = {};
};

struct LobbyMessage {
    LobbyMessageType type = LOBBY_MSG_HOST;
    std::uint16_t version = LOBBY_PROTOCOL_VERSION; // host, join, watch
    RoomCode code;                                  // join, room, relay, watch
    std::uint16_t ttlSeconds = 0;                   // room
    LobbyFailReason reason = LOBBY_FAIL_BAD;        // fail
    std::uint16_t ticket = 0;                       // watcher, answer
    LobbyCandidates candidates; // host, join, peer, relay, watch, watcher, answer
};

// The message's bytes into out (LOBBY_MAX_MESSAGE_BYTES at least); their count, or 0 when the
// message cannot be written (candidates too long, a code that is not one).
std::size_t EncodeLobbyMessage(const LobbyMessage& message, std::uint8_t* out);
// False, taking nothing, when the bytes are not exactly one message.
bool DecodeLobbyMessage(const std::uint8_t* data, std::size_t size, LobbyMessage* message);

// A fail's reason as a player reads it.
const char* LobbyFailText(LobbyFailReason reason);

} // namespace lobby
