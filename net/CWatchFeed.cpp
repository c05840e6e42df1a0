/*
 * Streams one match to its watchers out of two growing arrays, the confirmed frames and their
 * periodic hashes; a watcher's slot holds only its state, a clock and its read positions in them.
 * Begin encodes the start and empties everything, Confirmed appends, and Tick takes in the
 * transport's events before it lets Feed send on to the watchers whose last batch arrived. A
 * watcher's stream has a fixed order: start message, start chunks, runs of frames with a hash
 * right behind its frame, then the end. Messages are built in the shared m_out, so one must be
 * handed to Send before the next is encoded.
 */
#include "net/CWatchFeed.h"

#include <algorithm>

CWatchFeed::CWatchFeed() {
    m_frames.reserve(MAX_FRAMES);
    m_checkpoints.reserve(MAX_FRAMES / REPLAY_HASH_PERIOD + 1);
}

void CWatchFeed::Begin(host::INetTransport* transport, const CReplay& start) {
    // What a replay of no frame holds: a watcher reads it with the replay's own reader, which
    // checks every part of it.
    CReplay head;
    head.m_gameVersion = start.m_gameVersion;
    std::copy(std::begin(start.m_settings), std::end(start.m_settings), head.m_settings);
    head.m_enemyData = start.m_enemyData;
    head.m_start = start.m_start;
    head.Encode(&m_start);
    m_transport = transport;
    m_frames.clear();
    m_checkpoints.clear();
    // m_reason, m_lastFrame and m_lastHash keep their old values: they are read only while
    // m_finished is set, and Finish writes them together with it.
    m_finished = false;
    for (Watcher& w : m_watchers) {
        w = Watcher();
    }
}

void CWatchFeed::Confirmed(std::uint32_t frame, const FrameInput& input, std::uint64_t hash) {
    // Frame n lies at m_frames[n - 1], so with 41 held only frame 42 is taken. A skipped frame
    // stops the record there, as no later number can match the size again.
    if (!On() || m_finished || frame != m_frames.size() + 1) {
        return;
    }
    m_frames.push_back(input);
    if (ReplayStoresHashAfter(m_frames.size())) {
        m_checkpoints.push_back({frame, hash});
    }
    if (m_frames.size() == MAX_FRAMES) {
        // An hour's frames are held, and no more: the watchers see that hour to its end.
        Finish(WATCH_END_TOO_LONG, frame, hash);
    }
}

std::uint32_t CWatchFeed::Available() const {
    if (m_finished) {
        return m_lastFrame;
    }
    const std::uint32_t frames = Frames();
    // The comparison guards an unsigned subtraction, which would wrap to a huge number while fewer
    // than HOLD_FRAMES are held. With HOLD_FRAMES + 5 frames held, the first 5 may go.
    return frames > HOLD_FRAMES ? frames - HOLD_FRAMES : 0;
}

void CWatchFeed::Finish(WatchEndReason reason, std::uint32_t lastFrame, std::uint64_t lastHash) {
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_reason = reason;
    // The first end given stands. A lastFrame below the held count keeps the frames after it from
    // being sent from now on; one above it is cut to what can be sent.
    m_lastFrame = std::min(lastFrame, Frames());
    m_lastHash = lastHash;
}

int CWatchFeed::Watchers() const {
    int count = 0;
    for (const Watcher& w : m_watchers) {
        count += w.state == FEEDING ? 1 : 0;
    }
    return count;
}

void CWatchFeed::Tick(std::int64_t nowMs) {
    if (!On()) {
        return;
    }
    host::NetEvent event;
    while (m_transport->Poll(&event)) {
        OnEvent(event, nowMs);
    }
    for (int peer = 0; peer < MAX_WATCHERS; ++peer) {
        Watcher& w = m_watchers[peer];
        if (w.state == GREETING && nowMs - w.sinceMs > HELLO_WAIT_MS) {
            m_transport->Drop(peer);
            w = Watcher();
            ++m_stats.garbage;
        } else if (w.state == FEEDING) {
            // The next batch goes once the last reached the watcher; one that takes too long
            // is let go, never waited for.
            if (!m_transport->Delivered(peer)) {
                if (nowMs - w.sinceMs > SLOW_MS) {
                    m_transport->Drop(peer);
                    w = Watcher();
                    ++m_stats.droppedSlow;
                }
                continue;
            }
            // Moved on at each tick that finds everything delivered, so SLOW_MS counts from the
            // last such tick: delivered at 1000, the watcher is dropped at the first tick after
            // 4000.
            w.sinceMs = nowMs;
            Feed(peer, TICK_BYTES, false);
        }
    }
    m_transport->Flush();
}

void CWatchFeed::Close(std::int64_t nowMs) {
    if (!On()) {
        return;
    }
    // Takes in waiting events first, so a hello that has just come is still served. The unbounded
    // Feed then skips the Delivered check; without an earlier Finish it still holds back
    // HOLD_FRAMES and sends no end.
    Tick(nowMs);
    for (int peer = 0; peer < MAX_WATCHERS; ++peer) {
        if (m_watchers[peer].state == FEEDING) {
            Feed(peer, 0, true);
        }
    }
    m_transport->Flush();
    m_transport->Disconnect();
    // On() is false from here, so Confirmed, Tick and a second Close do nothing until the next
    // Begin.
    m_transport = nullptr;
}

void CWatchFeed::OnEvent(const host::NetEvent& event, std::int64_t nowMs) {
    if (event.peer < 0 || event.peer >= MAX_WATCHERS) {
        return;
    }
    Watcher& w = m_watchers[event.peer];
    switch (event.type) {
    case host::NetEventType::CONNECTED:
        w = Watcher();
        w.state = GREETING;
        w.sinceMs = nowMs;
        break;
    case host::NetEventType::DISCONNECTED:
        w = Watcher();
        break;
    case host::NetEventType::RECEIVED: {
        WatchMessage message;
        const char* problem = nullptr;
        if (w.state != GREETING ||
            !DecodeWatchMessage(event.data, event.size, &message, &problem) ||
            message.type != WATCH_MSG_HELLO) {
            // A watcher says its hello and nothing more.
            m_transport->Drop(event.peer);
            w = Watcher();
            ++m_stats.garbage;
            break;
        }
        if (message.protocol != WATCH_PROTOCOL_VERSION) {
            Refuse(event.peer, WATCH_END_REFUSED);
            break;
        }
        // Only a feed cut at MAX_FRAMES turns newcomers away. One that finished for another reason
        // still gives them the whole record and its end.
        if (m_finished && m_reason == WATCH_END_TOO_LONG) {
            Refuse(event.peer, WATCH_END_TOO_LONG);
            break;
        }
        w.state = FEEDING;
        w.sinceMs = nowMs;
        ++m_stats.watchersTaken;
        break;
    }
    case host::NetEventType::NONE:
        break;
    }
}

void CWatchFeed::Refuse(int peer, WatchEndReason reason) {
    Send(peer, EncodeWatchEnd(reason, 0, 0, m_out));
    // The peer is not dropped, and Tick passes over a DONE slot. It is reset when the transport
    // reports the peer gone, or when the peer says anything more.
    m_watchers[peer].state = DONE;
    ++m_stats.refused;
}

bool CWatchFeed::Send(int peer, std::size_t size) {
    if (!m_transport->Send(peer, host::NET_CHANNEL_RELIABLE, m_out, size)) {
        return false;
    }
    m_stats.bytesSent += size;
    m_stats.messagesSent += 1;
    return true;
}

void CWatchFeed::Feed(int peer, std::size_t budget, bool unbounded) {
    Watcher& w = m_watchers[peer];
    std::size_t sent = 0;
    // Asked before a message, never after, so the last one may pass the budget by its own length.
    const auto room = [&]() { return unbounded || sent < budget; };
    if (!w.startSaid) {
        // The frames the feed holds now are the ones the watcher catches up on.
        sent += EncodeWatchStart(Frames(), static_cast<std::uint32_t>(m_start.size()), m_out);
        // startSaid is set only after a send that worked; otherwise the next Feed builds the
        // message again with the frame count of that time.
        if (!Send(peer, sent)) {
            return;
        }
        w.startSaid = true;
    }
    while (w.startSent < m_start.size() && room()) {
        const std::size_t size = std::min(WATCH_CHUNK_BYTES, m_start.size() - w.startSent);
        const std::size_t length = EncodeWatchChunk(static_cast<std::uint32_t>(w.startSent),
                                                    m_start.data() + w.startSent, size, m_out);
        if (!Send(peer, length)) {
            return;
        }
        w.startSent += size;
        sent += length;
    }
    const std::uint32_t available = Available();
    // No frame goes before the whole start, even if the budget ran out inside it. next <=
    // available also keeps the count below from wrapping.
    while (w.startSent == m_start.size() && w.next <= available && room()) {
        std::uint32_t count = available - w.next + 1;
        // With next at 21 and 25 available, the 5 frames wait until 30 are available. A finished
        // match or Close sends a short rest as it is.
        if (!m_finished && !unbounded && count < BATCH_FRAMES) {
            break;
        }
        count = std::min(count, static_cast<std::uint32_t>(WATCH_MAX_FRAMES));
        // A run ends on the frame of the next hash, which follows it.
        const bool hashDue = w.nextCheckpoint < m_checkpoints.size() &&
                             m_checkpoints[w.nextCheckpoint].frame < w.next + count;
        if (hashDue) {
            count = m_checkpoints[w.nextCheckpoint].frame - w.next + 1;
        }
        std::size_t length = EncodeWatchFrames(w.next, m_frames.data() + (w.next - 1),
                                               static_cast<int>(count), m_out);
        if (!Send(peer, length)) {
            return;
        }
        w.next += count;
        sent += length;
        if (hashDue) {
            const CReplay::Checkpoint& c = m_checkpoints[w.nextCheckpoint];
            length = EncodeWatchHash(c.frame, c.hash, m_out);
            if (!Send(peer, length)) {
                return;
            }
            ++w.nextCheckpoint;
            sent += length;
        }
    }
    // next starts at 1, so a match that ended with no frame gets its start and then its end at
    // once. If this send fails the state stays FEEDING and the end is tried again.
    if (m_finished && w.startSent == m_start.size() && w.next > m_lastFrame) {
        if (Send(peer, EncodeWatchEnd(m_reason, m_lastFrame, m_lastHash, m_out))) {
            w.state = DONE;
        }
    }
}
