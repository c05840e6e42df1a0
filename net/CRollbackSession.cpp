#include "net/CRollbackSession.h"

#include <cstdio>
#include <cstring>
#include <random>

namespace {

// The slot for a frame holds the state before that frame runs. Frame f + NET_STATE_SLOTS
// overwrites it, so a rollback must reach back less far than that.
int Slot(std::uint32_t frame) {
    return static_cast<int>(frame % NET_STATE_SLOTS);
}

// A challenge no one can guess, new for every start.
std::uint64_t NewChallenge() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace

void CRollbackSession::SetPassword(const char* password) {
    std::snprintf(m_password, sizeof(m_password), "%s", password ? password : "");
}

void CRollbackSession::Begin(host::INetTransport* transport, INetGame* game, const NetHello& hello,
                             int delay, std::uint32_t lastFrame, std::int64_t nowMs) {
    m_transport = transport;
    m_game = game;
    NetHello own = hello;
    // Called before the match's first frame: the state now is the one it starts from.
    own.startHash = game->StartHash();
    m_hello = own;
    m_peer.Begin(transport, 0, own);
    m_start.Begin(transport, own, m_password, delay, NewChallenge(), nowMs);
    m_localPlayer = hello.role == NET_ROLE_HOST ? 0 : 1;
    m_delay = 0; // until the start agrees on one
    m_lastFrame = lastFrame;
    m_playing = false;
    m_peerFinished = false;
    m_finishSent = false;
    m_finishSentMs = 0;
    m_endNamed = false;
    m_recordEnd = 0;
    m_end = NET_END_NONE;
    m_level = hello.role == NET_ROLE_HOST ? hello.level : 0;
    m_problem[0] = '\0';
    m_nextFrame = 1;
    m_remoteAck = 0;
    m_confirmed = 0;
    m_firstWrong = 0;
    m_desyncFrame = 0;
    m_lastHeardMs = nowMs;
    m_nowMs = nowMs;
    m_queues[0].Reset();
    m_queues[1].Reset();
    m_sync.Reset();
    std::memset(m_localHashes, 0, sizeof(m_localHashes));
    std::memset(m_remoteHashes, 0, sizeof(m_remoteHashes));
    m_stats = NetStats();
}

void CRollbackSession::Tick(const NetPlayerInput& local, std::int64_t nowMs) {
    if (m_end != NET_END_NONE || !m_transport) {
        return;
    }
    m_nowMs = nowMs;
    Receive(nowMs);
    if (m_end != NET_END_NONE) {
        return;
    }
    m_start.Tick(nowMs);
    if (!m_playing) {
        switch (m_start.State()) {
        case NET_START_READY:
            Started(nowMs);
            break;
        case NET_START_REFUSED:
        case NET_START_PASSWORD:
            SetProblem(m_start.Problem());
            End(NET_END_MISMATCH);
            break;
        case NET_START_TIMEOUT:
            SetProblem(m_start.Problem());
            End(NET_END_LOST);
            break;
        case NET_START_WAITING:
            break;
        }
        m_stats.sentAway = m_start.Dropped();
        m_stats.foreign = m_transport->Foreign();
        if (!m_playing) {
            m_transport->Flush();
            return;
        }
    }
    m_stats.foreign = m_transport->Foreign();
    if (!m_peerFinished && nowMs - m_lastHeardMs > NET_TIMEOUT_MS) {
        if (m_finishSent) {
            End(NET_END_FINISHED); // every frame is here, and the other side went quiet
        } else {
            EndLost("no message from the other side for 15 seconds");
        }
        return;
    }
    Rollback();
    Confirm();
    if (m_end != NET_END_NONE) {
        // A desync among the frames just confirmed: the tick stops here, and the state the
        // rollback left is the one shown and heard until the match is closed.
        m_game->TickDone(ConfirmedSlot());
        m_transport->Flush();
        return;
    }
    const bool running = m_lastFrame == 0 || m_nextFrame <= m_lastFrame;
    CNetInputQueue& own = m_queues[m_localPlayer];
    const std::uint32_t delayed = m_nextFrame + static_cast<std::uint32_t>(m_delay);
    if (running && own.Known() < delayed) {
        // The first frames, before the delayed input reaches them, run on no input at all.
        while (own.Known() + 1 < delayed) {
            own.Push(NetPlayerInput());
        }
        own.Push(local);
    }
    if (running) {
        if (m_nextFrame > m_queues[1 - m_localPlayer].Known() + NET_MAX_PREDICTION) {
            ++m_stats.stalls;
        } else if (m_sync.ShouldSkip(m_nextFrame - 1)) {
            ++m_stats.skips;
        } else {
            RunFrame(m_nextFrame);
            ++m_nextFrame;
            ++m_stats.frames;
            Confirm();
        }
    }
    m_game->TickDone(ConfirmedSlot());
    if (m_end != NET_END_NONE) {
        m_transport->Flush(); // the desync's quit; no inputs after it, and no finish over it
        return;
    }
    SendInputs();
    if (m_lastFrame != 0 && m_confirmed >= m_lastFrame &&
        (m_remoteAck >= m_lastFrame || m_peerFinished) && LastHashCompared()) {
        // Done: the finish goes out once, and this side goes on sending its inputs (their
        // acknowledgement lets the other side finish too) until the other's finish arrives,
        // or the transport says our last hash and our finish have reached the other side
        // (which then has all it needs to finish), so that leaving does not cut off a
        // message still being resent.
        if (!m_finishSent) {
            m_peer.SendQuit(NET_QUIT_FINISHED, m_lastFrame);
            m_finishSent = true;
            m_finishSentMs = nowMs;
        }
        if (m_peerFinished || m_transport->Delivered(m_peer.Peer()) ||
            nowMs - m_finishSentMs >= NET_FINISH_WAIT_MS) {
            End(NET_END_FINISHED);
        }
    }
    m_transport->Flush();
}

// With frame 7 confirmed and frame 10 next, the answer is the slot of frame 8. With frame 9
// confirmed it is the current state, as nothing has been saved after it yet.
int CRollbackSession::ConfirmedSlot() const {
    if (m_confirmed == 0) {
        return NET_CONFIRMED_NONE;
    }
    // As for the confirmed hashes: the state after a frame is the one saved before the next.
    return m_confirmed + 1 < m_nextFrame ? Slot(m_confirmed + 1) : NET_CONFIRMED_NOW;
}

void CRollbackSession::Started(std::int64_t nowMs) {
    m_peer.Begin(m_transport, m_start.Peer(), m_hello);
    m_delay = m_start.Delay();
    m_level = m_start.Level();
    m_playing = true;
    m_lastHeardMs = nowMs;
}

std::uint64_t NetStats::Dropped() const {
    std::uint64_t sum = outOfWindow + gaps;
    for (const std::uint64_t count : dropped) {
        sum += count;
    }
    return sum;
}

std::uint32_t CRollbackSession::RoundTripMs() const {
    return m_playing ? m_peer.RoundTripMs() : m_start.RoundTripMs();
}

void CRollbackSession::EndLost(const char* text) {
    // Neither side can tell the other where its record ends, so each takes the last frame
    // both had confirmed as far as it knows, down to a multiple of the hash period: the last
    // messages the two heard differ by a few frames at most, and seldom straddle one.
    const std::uint32_t remoteFrame = m_sync.RemoteFrame();
    std::uint32_t end = m_remoteAck < remoteFrame ? m_remoteAck : remoteFrame;
    if (end > m_confirmed) {
        end = m_confirmed;
    }
    if (!m_endNamed) {
        m_recordEnd = end - end % NET_HASH_PERIOD;
        m_endNamed = true;
    }
    SetProblem(text);
    End(NET_END_LOST);
}

void CRollbackSession::Close() {
    if (m_end != NET_END_NONE || !m_transport) {
        return;
    }
    // Both records end on a frame both sides have confirmed. The other side's last inputs
    // packet was sent right after it confirmed every frame up to both the frame it ran and
    // the last of our inputs it held, so it holds at least that many frames now.
    const std::uint32_t remoteFrame = m_sync.RemoteFrame();
    std::uint32_t end = m_remoteAck < remoteFrame ? m_remoteAck : remoteFrame;
    if (end > m_confirmed) {
        end = m_confirmed;
    }
    m_recordEnd = end;
    m_endNamed = true;
    m_peer.SendQuit(NET_QUIT_CLOSED, end);
    m_transport->Flush();
    End(NET_END_CLOSED);
}

void CRollbackSession::Receive(std::int64_t nowMs) {
    host::NetEvent event;
    while (m_end == NET_END_NONE && m_transport->Poll(&event)) {
        const bool fromPeer = m_playing && event.peer == m_peer.Peer();
        switch (event.type) {
        case host::NetEventType::CONNECTED:
            if (!m_playing) {
                m_start.Connected(event.peer, nowMs);
            }
            break;
        case host::NetEventType::DISCONNECTED:
            if (!m_playing) {
                // A start that has already ended (refused, say) is told as it ended: the
                // other side's goodbye that came with its refusal says nothing more.
                if (m_start.State() != NET_START_WAITING && m_start.State() != NET_START_READY) {
                    break;
                }
                if (!m_start.Disconnected(event.peer)) {
                    SetProblem("the connection could not be made");
                    End(NET_END_LOST);
                }
            } else if (fromPeer && m_finishSent) {
                End(NET_END_FINISHED); // it left after ours: every frame is here
            } else if (fromPeer && !m_peerFinished) {
                EndLost("the connection was closed");
            }
            break;
        case host::NetEventType::RECEIVED: {
            NetMessage message;
            if (!m_peer.Decode(event, &message, m_stats.dropped)) {
                break;
            }
            if (message.type == NET_MSG_HELLO) {
                if (!m_playing) {
                    m_start.Heard(event.peer, message.hello, nowMs);
                } else if (fromPeer) {
                    m_lastHeardMs = nowMs; // sent again before it heard the start: harmless
                }
                break;
            }
            if (!m_playing) {
                if (message.type == NET_MSG_QUIT && m_start.State() == NET_START_WAITING &&
                    m_hello.role == NET_ROLE_JOIN) {
                    OnMessage(message, nowMs); // the host refused us
                } else {
                    ++m_stats.unexpected; // inputs ahead of the start: sent again later
                }
                break;
            }
            if (!fromPeer) {
                ++m_stats.unexpected; // no other peer takes part in the match
                break;
            }
            m_lastHeardMs = nowMs;
            m_start.JoinerStarted();
            OnMessage(message, nowMs);
            break;
        }
        case host::NetEventType::NONE:
            break;
        }
    }
}

void CRollbackSession::OnMessage(const NetMessage& message, std::int64_t nowMs) {
    (void)nowMs;
    switch (message.type) {
    case NET_MSG_INPUTS:
        OnInputs(message.inputs);
        break;
    case NET_MSG_HASH:
        OnHash(message.hash);
        break;
    case NET_MSG_QUIT:
        switch (message.quit.reason) {
        case NET_QUIT_FINISHED:
            m_peerFinished = true;
            break;
        case NET_QUIT_DESYNC:
            m_desyncFrame = message.quit.frame;
            End(NET_END_DESYNC);
            break;
        case NET_QUIT_MISMATCH:
            if (m_problem[0] == '\0') {
                SetProblem("the other side refused the match: its game differs from this one");
            }
            End(NET_END_MISMATCH);
            break;
        case NET_QUIT_PASSWORD:
            SetProblem("the host refused the match: the room password differs");
            End(NET_END_MISMATCH);
            break;
        case NET_QUIT_CLOSED:
            // Its record ends on the frame it names; ours too (a frame we have not
            // confirmed cannot be ours: then ours ends where it is).
            m_recordEnd = message.quit.frame < m_confirmed ? message.quit.frame : m_confirmed;
            m_endNamed = true;
            SetProblem("the other side left the match");
            End(NET_END_LOST);
            break;
        default:
            SetProblem("the other side left the match");
            End(NET_END_LOST);
            break;
        }
        break;
    default:
        ++m_stats.unexpected;
        break;
    }
}

void CRollbackSession::OnInputs(const NetInputs& inputs) {
    if (!m_playing) {
        ++m_stats.unexpected; // ahead of the hello: sent again with the next packet
        return;
    }
    const std::uint64_t limit = static_cast<std::uint64_t>(m_nextFrame) + NET_WINDOW;
    const std::uint64_t last = static_cast<std::uint64_t>(inputs.start) + inputs.count - 1;
    CNetInputQueue& other = m_queues[1 - m_localPlayer];
    if (inputs.ack > m_queues[m_localPlayer].Known() || inputs.frame > limit ||
        (inputs.count > 0 && last > limit)) {
        ++m_stats.outOfWindow;
        return;
    }
    if (inputs.ack > m_remoteAck) {
        m_remoteAck = inputs.ack;
    }
    m_sync.Heard(inputs.frame, inputs.advantage);
    if (inputs.count == 0 || last <= other.Known()) {
        ++m_stats.stale;
        return;
    }
    if (inputs.start > other.Known() + 1) {
        ++m_stats.gaps;
        return;
    }
    while (other.Known() < last) {
        const std::uint32_t f = other.Known() + 1;
        other.Push(inputs.inputs[f - inputs.start]);
        if (other.RanOnOther(f, m_nextFrame) && (m_firstWrong == 0 || f < m_firstWrong)) {
            m_firstWrong = f;
        }
    }
}

void CRollbackSession::OnHash(const NetHashReport& hash) {
    if (!m_playing || hash.frame == 0 || hash.frame % NET_HASH_PERIOD != 0 ||
        hash.frame > m_nextFrame + NET_WINDOW) {
        ++m_stats.outOfWindow;
        return;
    }
    m_remoteHashes[(hash.frame / NET_HASH_PERIOD) % NET_HASH_SLOTS] = {hash.frame, hash.hash};
    CheckHash(hash.frame);
}

void CRollbackSession::CheckHash(std::uint32_t frame) {
    const int slot = static_cast<int>((frame / NET_HASH_PERIOD) % NET_HASH_SLOTS);
    const HashSlot& local = m_localHashes[slot];
    const HashSlot& remote = m_remoteHashes[slot];
    if (local.frame == frame && remote.frame == frame && local.hash != remote.hash) {
        m_desyncFrame = frame;
        m_peer.SendQuit(NET_QUIT_DESYNC, frame);
        m_transport->Flush();
        End(NET_END_DESYNC);
    }
}

void CRollbackSession::Rollback() {
    if (m_firstWrong == 0) {
        return;
    }
    const std::uint32_t first = m_firstWrong;
    m_firstWrong = 0;
    const std::uint32_t count = m_nextFrame - first;
    // With frame 10 next and frame 7 wrong, this restores the state before 7, then 7, 8 and 9 run
    // again. RunFrame also saves their states anew, replacing those built on the wrong input.
    m_game->LoadState(Slot(first));
    for (std::uint32_t f = first; f < m_nextFrame; ++f) {
        RunFrame(f);
    }
    ++m_stats.rollbacks;
    m_stats.rolledBackFrames += count;
    if (count > m_stats.maxRollback) {
        m_stats.maxRollback = count;
    }
}

void CRollbackSession::RunFrame(std::uint32_t frame) {
    // This side's input is known for every frame run; the other's may be the prediction.
    m_queues[0].RunOn(frame);
    m_queues[1].RunOn(frame);
    m_game->SaveState(Slot(frame));
    m_game->Step(frame, InputOf(frame));
}

FrameInput CRollbackSession::InputOf(std::uint32_t frame) const {
    const NetPlayerInput& first = m_queues[0].Used(frame);
    const NetPlayerInput& second = m_queues[1].Used(frame);
    FrameInput input;
    input.players[0] = {first.keys, first.joystick};
    input.players[1] = {second.keys, second.joystick};
    const int space = first.spaceDowns + second.spaceDowns;
    input.spaceDowns = static_cast<std::uint8_t>(space > 255 ? 255 : space);
    input.level = frame == 1 ? m_level : 0;
    return input;
}

void CRollbackSession::Confirm() {
    const std::uint32_t run = m_nextFrame - 1;
    const std::uint32_t remoteKnown = m_queues[1 - m_localPlayer].Known();
    const std::uint32_t limit = remoteKnown < run ? remoteKnown : run;
    while (m_confirmed < limit && (m_lastFrame == 0 || m_confirmed < m_lastFrame)) {
        const std::uint32_t frame = ++m_confirmed;
        // The state after the frame is the one saved before the next, or the state now.
        const std::uint64_t hash =
            frame + 1 < m_nextFrame ? m_game->SlotHash(Slot(frame + 1)) : m_game->StateHash();
        m_game->Confirmed(frame, InputOf(frame), hash);
        if (frame % NET_HASH_PERIOD == 0) {
            m_localHashes[(frame / NET_HASH_PERIOD) % NET_HASH_SLOTS] = {frame, hash};
            m_peer.SendHash({frame, hash});
            CheckHash(frame);
            if (m_end != NET_END_NONE) {
                return;
            }
        }
    }
}

bool CRollbackSession::LastHashCompared() const {
    // The other side sends the hash before its quit on the same ordered channel, so it is
    // here once that side finished, too.
    const std::uint32_t frame = m_lastFrame - m_lastFrame % NET_HASH_PERIOD;
    if (frame == 0) {
        return true;
    }
    // Finding the report is enough: had it differed from ours, CheckHash would have ended the
    // match already.
    return m_remoteHashes[(frame / NET_HASH_PERIOD) % NET_HASH_SLOTS].frame == frame;
}

void CRollbackSession::SendInputs() {
    NetInputs out;
    const CNetInputQueue& own = m_queues[m_localPlayer];
    out.ack = m_queues[1 - m_localPlayer].Known();
    out.frame = m_nextFrame - 1;
    out.advantage = m_sync.Advantage(out.frame);
    out.start = m_remoteAck + 1;
    std::uint32_t count = own.Known() > m_remoteAck ? own.Known() - m_remoteAck : 0;
    if (count > NET_MAX_INPUTS) {
        count = NET_MAX_INPUTS;
    }
    out.count = static_cast<std::uint8_t>(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        out.inputs[i] = own.At(out.start + i);
    }
    m_peer.SendInputs(out);
}

// Does not stop the caller: code that may reach this through Receive or CheckHash has to test
// m_end afterwards.
void CRollbackSession::End(NetEnd end) {
    m_end = end;
    m_playing = false;
}

void CRollbackSession::SetProblem(const char* text) {
    std::snprintf(m_problem, sizeof(m_problem), "%s", text);
}
