#pragma once

// The messages of the watchers' feed: a net match's host hands each watcher what a replay of
// the match holds, on a port of its own (the match's port + 1), so that a watcher never
// touches the players' connection. Every message is little-endian, starts with "ZW" and a type
// byte, and has an exact length (a chunk and a run of frames: as their counts say); anything
// else, and any input the game cannot give (match/InputRules.h), is refused and nothing of it
// is taken. All of them travel on the reliable channel, in order.
//
//   hello   watcher → host: the watch protocol it speaks
//   start   host → watcher: the protocol, the frames the feed held when the watcher was taken
//           (it joined on the frame after them), and the size of the match's start: a replay
//           file of no frame (replay/CReplay.h: the game's version, the settings, "Enemy.dat",
//           the state before the first frame), which follows in chunks
//   chunk   host → watcher: bytes of the start, from an offset
//   frames  host → watcher: the confirmed inputs of the match's frames first .. first+count-1
//   hash    host → watcher: the state's hash after a frame (every REPLAY_HASH_PERIOD frames)
//   end     host → watcher: the feed ends: why, the match's last frame and the hash after it

#include "match/FrameInput.h"

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t WATCH_PROTOCOL_VERSION = 1;
constexpr std::size_t WATCH_CHUNK_BYTES = 1024; // start bytes one chunk carries at most
constexpr int WATCH_MAX_FRAMES = 128;           // frames one message carries at most
constexpr std::size_t WATCH_FRAME_BYTES = 6;    // both players' keys and joysticks, Space, level
// The longest message: a chunk ("ZW", type, offset, size, bytes); a run of frames is shorter.
constexpr std::size_t WATCH_MAX_MESSAGE_BYTES = 3 + 4 + 2 + WATCH_CHUNK_BYTES;
static_assert(3 + 4 + 1 + WATCH_MAX_FRAMES * WATCH_FRAME_BYTES <= WATCH_MAX_MESSAGE_BYTES,
              "a run of frames fits the longest message");
constexpr std::uint32_t WATCH_MAX_START_BYTES = 1u << 20; // a start is some tens of KiB

enum WatchMessageType : std::uint8_t {
    WATCH_MSG_HELLO = 1,
    WATCH_MSG_START = 2,
    WATCH_MSG_CHUNK = 3,
    WATCH_MSG_FRAMES = 4,
    WATCH_MSG_HASH = 5,
    WATCH_MSG_END = 6,
};

enum WatchEndReason : std::uint8_t {
    WATCH_END_MATCH_OVER = 1, // the match ended: the last frame is the players' records' last
    WATCH_END_DESYNC = 2,     // the players' states differed: the match stopped there
    WATCH_END_LOST = 3,       // the players' connection was lost
    WATCH_END_REFUSED = 4,    // another watch protocol
    WATCH_END_FULL = 5,       // every watcher's place is taken
    WATCH_END_TOO_LONG = 6,   // past the frames the feed holds
    WATCH_END_REASON_MAX = 6,
};

struct WatchMessage {
    WatchMessageType type = WATCH_MSG_HELLO;
    std::uint32_t protocol = 0;  // hello, start
    std::uint32_t joined = 0;    // start
    std::uint32_t startSize = 0; // start
    std::uint32_t offset = 0;    // chunk
    std::size_t chunkSize = 0;   // chunk
    const std::uint8_t* chunk = nullptr;
    std::uint32_t first = 0; // frames
    int count = 0;
    FrameInput frames[WATCH_MAX_FRAMES];
    std::uint32_t frame = 0; // hash, end
    std::uint64_t hash = 0;  // hash, end
    WatchEndReason reason = WATCH_END_MATCH_OVER;
};

// Each writes the message into out (WATCH_MAX_MESSAGE_BYTES of room) and returns its length.
std::size_t EncodeWatchHello(std::uint8_t* out);
std::size_t EncodeWatchStart(std::uint32_t joined, std::uint32_t startSize, std::uint8_t* out);
std::size_t EncodeWatchChunk(std::uint32_t offset, const std::uint8_t* bytes, std::size_t size,
                             std::uint8_t* out);
std::size_t EncodeWatchFrames(std::uint32_t first, const FrameInput* frames, int count,
                              std::uint8_t* out);
std::size_t EncodeWatchHash(std::uint32_t frame, std::uint64_t hash, std::uint8_t* out);
std::size_t EncodeWatchEnd(WatchEndReason reason, std::uint32_t frame, std::uint64_t hash,
                           std::uint8_t* out);

// False with the reason for anything that is not one whole message as above. A chunk's bytes
// point into data. A hello or start of another protocol is taken from its first seven bytes
// ("ZW", the type, the protocol) whatever follows, so that either side can say which it speaks.
bool DecodeWatchMessage(const std::uint8_t* data, std::size_t size, WatchMessage* message,
                        const char** problem);
