/*
 * Rebuilds a match's replay from the host's messages, going from CONNECTING through LOADING to
 * WATCHING, and from there to ENDED or, on any trouble, FAILED. Tick polls the transport and
 * passes each message to OnMessage, which takes it only if it fits the state and continues exactly
 * what is already held. ENDED and FAILED are final until the next Begin: Tick then returns without
 * polling.
 */
#include "net/CWatchReceiver.h"

#include "replay/CReplayRecorder.h"

namespace {

// Used for a failed connection and for silence before the start alike. The 8 is
// CWatchFeed::MAX_WATCHERS written out, so the two change together.
const char* const NO_ANSWER =
    "no answer at the host's UDP number for watchers (nobody hosts there, it is not open to "
    "this side, or all 8 watchers' places are taken)";

} // namespace

void CWatchReceiver::Begin(host::INetTransport* transport, std::int64_t nowMs) {
    m_transport = transport;
    m_state = WatchState::CONNECTING;
    m_heardMs = nowMs;
    // m_replay is not cleared here; OnMessage replaces it whole once the new match's start is
    // decoded.
    m_start.clear();
    m_startSize = 0;
    m_joined = 0;
    m_problem.clear();
}

void CWatchReceiver::Leave() {
    if (m_transport) {
        m_transport->Disconnect();
    }
    // A failure keeps its state and its Problem(). Reason() and LastFrame() are set only by the
    // host's end message, so leaving does not change them.
    if (m_state != WatchState::FAILED) {
        m_state = WatchState::ENDED;
    }
}

void CWatchReceiver::Fail(const std::string& problem) {
    // The first problem is the one kept. Calls come only from Tick and OnMessage, below Tick's own
    // check of m_transport, so it is not null here.
    if (m_state == WatchState::ENDED || m_state == WatchState::FAILED) {
        return;
    }
    m_state = WatchState::FAILED;
    m_problem = problem;
    m_transport->Disconnect();
}

void CWatchReceiver::Tick(std::int64_t nowMs) {
    if (!m_transport || m_state == WatchState::ENDED || m_state == WatchState::FAILED) {
        return;
    }
    host::NetEvent event;
    // The state is asked again before each Poll, because the event just handled may have ended the
    // feed; events behind it are then left unread.
    while (m_state != WatchState::ENDED && m_state != WatchState::FAILED &&
           m_transport->Poll(&event)) {
        switch (event.type) {
        case host::NetEventType::CONNECTED: {
            // The feed sends nothing to a peer that has not said hello. The state stays CONNECTING
            // until the start message comes, so a host that hangs up before that still counts as
            // no answer.
            std::uint8_t hello[WATCH_MAX_MESSAGE_BYTES];
            m_transport->Send(event.peer, host::NET_CHANNEL_RELIABLE, hello,
                              EncodeWatchHello(hello));
            m_transport->Flush();
            m_heardMs = nowMs;
            break;
        }
        case host::NetEventType::RECEIVED:
            m_heardMs = nowMs;
            OnMessage(event.data, event.size);
            break;
        case host::NetEventType::DISCONNECTED:
            Fail(m_state == WatchState::CONNECTING ? NO_ANSWER : "the host left");
            break;
        case host::NetEventType::NONE:
            break;
        }
    }
    // Judged after the polling, so messages that waited through a long gap between ticks count as
    // heard now. Last heard at 1000, the feed fails at the first tick after 16000.
    if ((m_state == WatchState::CONNECTING || m_state == WatchState::LOADING ||
         m_state == WatchState::WATCHING) &&
        nowMs - m_heardMs > SILENT_MS) {
        Fail(m_state == WatchState::CONNECTING
                 ? NO_ANSWER
                 : "nothing heard from the host for " + std::to_string(SILENT_MS / 1000) + " s");
    }
}

void CWatchReceiver::OnMessage(const std::uint8_t* data, std::size_t size) {
    WatchMessage m;
    const char* problem = nullptr;
    if (!DecodeWatchMessage(data, size, &m, &problem)) {
        Fail(std::string("the host sent a message that does not read: ") + problem);
        return;
    }
    if ((m.type == WATCH_MSG_START || m.type == WATCH_MSG_HELLO) &&
        m.protocol != WATCH_PROTOCOL_VERSION) {
        Fail("the host speaks watch protocol " + std::to_string(m.protocol) + ", this side " +
             std::to_string(WATCH_PROTOCOL_VERSION));
        return;
    }
    // Frames count from 1, so this is also the number of the last frame held.
    const std::uint32_t have = static_cast<std::uint32_t>(m_replay.m_frames.size());
    switch (m.type) {
    case WATCH_MSG_START:
        if (m_state != WatchState::CONNECTING) {
            Fail("the host started the feed twice");
            return;
        }
        m_state = WatchState::LOADING;
        m_joined = m.joined;
        m_startSize = m.startSize;
        m_start.clear();
        m_start.reserve(m_startSize);
        return;
    case WATCH_MSG_CHUNK: {
        // Chunks must join without gap or overlap: with 1000 of 1200 bytes held, the next must
        // have offset 1000 and at most 200 bytes.
        if (m_state != WatchState::LOADING || m.offset != m_start.size() ||
            m_start.size() + m.chunkSize > m_startSize) {
            Fail("the host sent the match's start out of order");
            return;
        }
        m_start.insert(m_start.end(), m.chunk, m.chunk + m.chunkSize);
        if (m_start.size() < m_startSize) {
            return;
        }
        // Decoded into a local first, so a start that does not read leaves m_replay as it was. It
        // must hold no frames, since the first run is expected to begin at frame 1.
        CReplay start;
        std::string why;
        if (!start.Decode(m_start.data(), m_start.size(), &why)) {
            Fail("the match's start does not read: " + why);
            return;
        }
        if (!start.m_frames.empty() || start.m_gameVersion != CReplay::GameVersion()) {
            Fail("the match is of game version " + start.m_gameVersion + ", this one " +
                 CReplay::GameVersion());
            return;
        }
        m_replay = std::move(start);
        // Room for every frame the feed can send, taken once.
        m_replay.m_frames.reserve(CReplayRecorder::MAX_FRAMES);
        m_replay.m_hashes.reserve(CReplayRecorder::MAX_FRAMES / REPLAY_HASH_PERIOD + 2);
        m_state = WatchState::WATCHING;
        return;
    }
    case WATCH_MSG_FRAMES:
        // With 60 frames held a run must begin at 61. The upper limit is the capacity reserved
        // above, so the insert never has to reallocate.
        if (m_state != WatchState::WATCHING || m.first != have + 1 ||
            have + static_cast<std::uint32_t>(m.count) > CReplayRecorder::MAX_FRAMES) {
            Fail("the host sent frames out of order");
            return;
        }
        m_replay.m_frames.insert(m_replay.m_frames.end(), m.frames, m.frames + m.count);
        return;
    case WATCH_MSG_HASH:
        // The hash must belong to the last frame held, be one a replay stores, and be later than
        // the last hash, which rules out a repeat.
        if (m_state != WatchState::WATCHING || m.frame != have || !ReplayStoresHashAfter(m.frame) ||
            (!m_replay.m_hashes.empty() && m_replay.m_hashes.back().frame >= m.frame)) {
            Fail("the host sent a hash out of order");
            return;
        }
        m_replay.m_hashes.push_back({m.frame, m.hash});
        return;
    case WATCH_MSG_END:
        // Too long is a refusal only before the start was read. To a watcher already in WATCHING
        // it is an ordinary end, after the last frame the feed held.
        if (m.reason == WATCH_END_REFUSED || m.reason == WATCH_END_FULL ||
            (m.reason == WATCH_END_TOO_LONG && m_state != WatchState::WATCHING)) {
            Fail(m.reason == WATCH_END_FULL ? "every watcher's place is taken"
                 : m.reason == WATCH_END_REFUSED
                     ? "the host speaks another watch protocol"
                     : "the match is longer than the host's feed holds");
            return;
        }
        if (m_state != WatchState::WATCHING || m.frame != have) {
            Fail("the host ended the feed on a frame it had not sent");
            return;
        }
        m_reason = m.reason;
        m_lastFrame = m.frame;
        // The record's last frame with the hash after it, as the players' replays end.
        if (have > 0 && (m_replay.m_hashes.empty() || m_replay.m_hashes.back().frame != have)) {
            m_replay.m_hashes.push_back({have, m.hash});
        }
        m_state = WatchState::ENDED;
        // The feed keeps its slot for this watcher after sending the end; the disconnect is what
        // frees it.
        m_transport->Disconnect();
        return;
    case WATCH_MSG_HELLO:
        Fail("the host sent a watcher's hello");
        return;
    }
}
