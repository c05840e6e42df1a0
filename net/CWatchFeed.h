#pragma once

// The watchers' feed of a net match, on the host: up to MAX_WATCHERS watchers connect to a
// transport of their own (the match's port + 1), at any time of the match, and each is sent
// what a replay of it holds, the match's start and every confirmed input so far, then the
// confirmed inputs as they come. The players never wait for it: it only reads the frames the
// match confirmed, never touches the players' transport or session, sends a watcher its next
// batch only once the last one reached it (at most TICK_BYTES a tick), and drops a watcher
// whose messages stay undelivered for SLOW_MS, one that says nothing the feed understands,
// and one that says no hello within HELLO_WAIT_MS.
//
// A frame goes out HOLD_FRAMES after it was confirmed, unless the match ended: a match that
// ends on a lost connection cuts its record back by fewer frames than that (CMatchNetGame), so
// a watcher never plays a frame the players' records do not hold.
//
//   feed.Begin(&transport, game.Part());  // once the match's start is set (CMatchNetGame)
//   feed.Confirmed(frame, input, hash);   // every confirmed frame, in order
//   feed.Tick(nowMs);                     // every tick: watchers come, go, and are sent to
//   feed.Finish(reason, last, hash, now); // the match ended: the rest goes out, then the end

#include "host/net/INetTransport.h"
#include "match/FrameInput.h"
#include "net/CNetInputQueue.h"
#include "net/WatchPacket.h"
#include "replay/CReplay.h"
#include "replay/CReplayRecorder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CWatchFeed {
public:
    static constexpr int MAX_WATCHERS = 8;
    static constexpr std::uint32_t HOLD_FRAMES = NET_INPUT_RING;
    static constexpr std::size_t TICK_BYTES = 16384;
    // Live frames go in runs of at least this many (a tenth of a second), not one a tick.
    static constexpr std::uint32_t BATCH_FRAMES = 10;
    static constexpr std::int64_t HELLO_WAIT_MS = 5000;
    static constexpr std::int64_t SLOW_MS = 3000;
    // The frames the feed holds: an hour, as a replay's part.
    static constexpr std::size_t MAX_FRAMES = CReplayRecorder::MAX_FRAMES;

    struct Stats {
        std::uint64_t bytesSent = 0; // the messages' bytes, without ENet's and UDP's headers
        std::uint64_t messagesSent = 0;
        std::uint64_t watchersTaken = 0;
        std::uint64_t droppedSlow = 0;
        std::uint64_t refused = 0; // another protocol, or every place taken
        std::uint64_t garbage = 0; // messages that did not decode, or not a hello (dropped)
    };

    // The room for every frame and hash is taken here, none while the match runs.
    CWatchFeed();

    // The match's start: the game's version, settings, enemy data and the state before the
    // first frame (start's frames are not read).
    void Begin(host::INetTransport* transport, const CReplay& start);
    bool On() const { return m_transport != nullptr; }
    void Confirmed(std::uint32_t frame, const FrameInput& input, std::uint64_t hash);
    void Tick(std::int64_t nowMs);
    // The match's record ends after lastFrame, with lastHash after it: every watcher is sent
    // what is left, up to it, then the end (over the next ticks, or Close).
    void Finish(WatchEndReason reason, std::uint32_t lastFrame, std::uint64_t lastHash);
    // Everything left goes out at once, unbounded, then the transport ends politely.
    void Close(std::int64_t nowMs);

    int Watchers() const;
    const Stats& GetStats() const { return m_stats; }
    // Frames confirmed, and the last one a watcher may be sent now.
    std::uint32_t Frames() const { return static_cast<std::uint32_t>(m_frames.size()); }
    std::uint32_t Available() const;

private:
    enum State { FREE, GREETING, FEEDING, DONE };
    struct Watcher {
        State state = FREE;
        std::int64_t sinceMs = 0;       // connected (GREETING); last all delivered (FEEDING)
        bool startSaid = false;         // the start message went
        std::size_t startSent = 0;      // bytes of the start sent
        std::uint32_t next = 1;         // the next frame to send
        std::size_t nextCheckpoint = 0; // the next of m_checkpoints to send
    };

    void OnEvent(const host::NetEvent& event, std::int64_t nowMs);
    // Sends what the watcher may have now, within budget bytes (none when unbounded).
    void Feed(int peer, std::size_t budget, bool unbounded);
    bool Send(int peer, std::size_t size);
    void Refuse(int peer, WatchEndReason reason);

    host::INetTransport* m_transport = nullptr;
    std::vector<std::uint8_t> m_start;
    std::vector<FrameInput> m_frames;
    std::vector<CReplay::Checkpoint> m_checkpoints;
    Watcher m_watchers[MAX_WATCHERS];
    bool m_finished = false;
    WatchEndReason m_reason = WATCH_END_MATCH_OVER;
    std::uint32_t m_lastFrame = 0;
    std::uint64_t m_lastHash = 0;
    std::uint8_t m_out[WATCH_MAX_MESSAGE_BYTES];
    Stats m_stats;
};
