#pragma once

// A net match between two instances of the game: each runs its own player's input at once
// (delayed by D frames), predicts the other's as the last one it knows, and when the real one
// arrives and differs, restores the state before the first wrong frame and runs again to the
// present within the same tick. Ours, on a small transport interface (host/net). Its parts:
// an input queue per player (CNetInputQueue), the time sync (CNetTimeSync) and the protocol
// with the other side (CNetEndpoint, peer 0 of the transport); the session itself runs the
// rollback, the re-simulation and the confirmations.
//
//   session.Begin(&transport, &game, hello, delay, lastFrame, nowMs);
//   every tick (10 ms):  session.Tick(localInput, nowMs);   until session.Ended()
//
// The hellos are exchanged first (CNetStart: sent again until the match starts, the host
// hearing every peer until one answers): a different net protocol (read from the prefix every
// version's hello keeps), game version, "Enemy.dat", replay format or start state (the game's
// StartHash when Begin is called) ends the session on both sides at once (NET_END_MISMATCH), as
// does another room password on the joiner's side. Then both start at frame 1 with the delay
// the start agreed, the host's level applied at it. At most NET_MAX_PREDICTION frames run
// ahead of the other's input; past that the tick stalls. The side ahead skips a tick now and then
// so that neither stalls on a steady link. Every NET_HASH_PERIOD confirmed frames the two compare
// state hashes: a difference ends both with NET_END_DESYNC at that frame. No message for
// NET_STALL_MS shows as Waiting(); the match goes on when messages come again. No message for
// NET_TIMEOUT_MS, or the other side closing, ends it with NET_END_LOST; a silence that long
// ends both records on the last multiple of NET_HASH_PERIOD both sides had confirmed as far as
// each knows, so the two records end on the same frame unless the last messages each heard
// straddle such a frame.
//
// Everything a peer sends is checked before it is used: packets that do not decode, or whose
// frames are far outside the window, are dropped and counted in stats. Nothing is allocated.

#include "host/net/INetTransport.h"
#include "net/CNetEndpoint.h"
#include "net/CNetInputQueue.h"
#include "net/CNetStart.h"
#include "net/CNetTimeSync.h"
#include "net/INetGame.h"
#include "net/NetPacket.h"

#include <cstdint>

constexpr int NET_MAX_PREDICTION = 8;
constexpr int NET_STATE_SLOTS = 16; // states before the last frames, by frame % slots
constexpr int NET_WINDOW = 64;      // remote frames taken at most this far past ours
constexpr std::uint32_t NET_HASH_PERIOD = 60;
constexpr int NET_HASH_SLOTS = 8;
constexpr std::int64_t NET_TIMEOUT_MS = 15000;
constexpr std::int64_t NET_STALL_MS = 500;
// A side that finished waits this long at most for the other side's finish. As long as the
// timeout: on a very lossy link the resending transport backs off for seconds between tries,
// and the other side may still want this side's last hash; leaving sooner, it would give a
// match whose every frame was played up as lost.
constexpr std::int64_t NET_FINISH_WAIT_MS = NET_TIMEOUT_MS;
static_assert(NET_MAX_DELAY <= NET_STATE_SLOTS, "the delay is capped at the rollback's states");

enum NetEnd {
    NET_END_NONE = 0,
    NET_END_FINISHED, // both reached the last frame
    NET_END_DESYNC,   // the states differ at DesyncFrame()
    NET_END_LOST,     // no message for the timeout, or the other side went away
    NET_END_MISMATCH, // the hellos did not agree: Problem() says how
    NET_END_CLOSED,   // this side closed
};

struct NetStats {
    std::uint64_t frames = 0; // frames run for the first time
    std::uint64_t rollbacks = 0;
    std::uint64_t rolledBackFrames = 0;
    std::uint32_t maxRollback = 0;
    std::uint64_t stalls = 0;
    std::uint64_t skips = 0;                        // ticks given up by time sync
    std::uint64_t dropped[NET_DECODE_RESULTS] = {}; // by decode result
    std::uint64_t stale = 0;       // inputs packets with nothing new (late, duplicated, replayed)
    std::uint64_t gaps = 0;        // inputs that start past the next frame wanted
    std::uint64_t outOfWindow = 0; // frames far outside the window, acks of frames never sent
    std::uint64_t unexpected = 0;  // a message out of its place (inputs before the start, ...)
    std::uint64_t foreign = 0;     // datagrams from no peer of the match (the transport's count)
    std::uint64_t sentAway = 0;    // peers dropped at the start: silent, half-open, wrong password

    // Datagrams of the match's peer refused (they do not decode, or fall outside the window,
    // or leave a gap; not those a lossy link makes, late or ahead of the start), and datagrams
    // of anyone else (the transport counts them by address: the connections sent away at the
    // start, whatever else reached our UDP number): what the players are told at the end.
    std::uint64_t Dropped() const;
    std::uint64_t Forged() const { return foreign; }
};

class CRollbackSession {
public:
    // The room password both sides must know (empty: none), kept for the next Begin.
    void SetPassword(const char* password);
    // delay: frames (0 to NET_MAX_DELAY) or NET_DELAY_AUTO, this side's wish; the two sides
    // play with the one the start agrees (Delay()).
    void Begin(host::INetTransport* transport, INetGame* game, const NetHello& hello, int delay,
               std::uint32_t lastFrame, std::int64_t nowMs);
    // One tick: the network is read, a rollback done if one is due, and the next frame run
    // unless the tick stalls or is skipped. local is this side's controls for frame
    // NextFrame() + delay.
    void Tick(const NetPlayerInput& local, std::int64_t nowMs);
    // This side leaves (the window closed, the match abandoned).
    void Close();

    bool Playing() const { return m_playing; }
    // This side has every frame of the run and said so; it waits for the other's finish.
    bool Finishing() const { return m_finishSent; }
    // Playing, but nothing heard from the other side for NET_STALL_MS.
    bool Waiting() const { return m_playing && m_nowMs - m_lastHeardMs > NET_STALL_MS; }
    // How long nothing has been heard, in milliseconds (while playing).
    std::int64_t SilentMs() const { return m_playing ? m_nowMs - m_lastHeardMs : 0; }
    int Delay() const { return m_delay; }
    NetEnd Ended() const { return m_end; }
    int LocalPlayer() const { return m_localPlayer; }
    std::uint32_t NextFrame() const { return m_nextFrame; }
    // The frame whose local input Tick takes next.
    std::uint32_t LocalInputFrame() const { return m_queues[m_localPlayer].Known() + 1; }
    std::uint32_t ConfirmedFrame() const { return m_confirmed; }
    // Where the state after the confirmed frame is (INetGame::TickDone).
    int ConfirmedSlot() const;
    // The last frame this side's record of the match keeps: every confirmed frame, or, once
    // a side closed the match, the frame the closing side named, which both sides have
    // confirmed. So both records of a closed match end on the same frame.
    std::uint32_t RecordEnd() const { return m_endNamed ? m_recordEnd : m_confirmed; }
    std::uint32_t DesyncFrame() const { return m_desyncFrame; }
    std::uint8_t Level() const { return m_level; }
    const char* Problem() const { return m_problem; }
    const NetStats& Stats() const { return m_stats; }
    std::uint64_t Dropped() const { return m_stats.Dropped(); }
    std::uint64_t Forged() const { return m_stats.Forged(); }
    // The transport's measure while playing, the start's before.
    std::uint32_t RoundTripMs() const;
    std::uint32_t StartRoundTripMs() const { return m_start.RoundTripMs(); }

private:
    void Receive(std::int64_t nowMs);
    void OnMessage(const NetMessage& message, std::int64_t nowMs);
    void Started(std::int64_t nowMs);
    void EndLost(const char* text);
    void OnInputs(const NetInputs& inputs);
    void OnHash(const NetHashReport& hash);
    void CheckHash(std::uint32_t frame);
    void Rollback();
    void RunFrame(std::uint32_t frame);
    FrameInput InputOf(std::uint32_t frame) const;
    void Confirm();
    // Whether the other side's hash of the last frame with one has arrived (and so was
    // compared): a run with an end waits for it, so that a difference there is not missed.
    bool LastHashCompared() const;
    void SendInputs();
    void End(NetEnd end);
    void SetProblem(const char* text);

    host::INetTransport* m_transport = nullptr;
    INetGame* m_game = nullptr;
    // The other player, the transport's peer the start chose.
    CNetEndpoint m_peer;
    CNetStart m_start;
    NetHello m_hello;
    char m_password[NET_PASSWORD_CHARS + 1] = {};
    int m_localPlayer = 0;
    int m_delay = 2;
    std::uint32_t m_lastFrame = 0; // 0: no end
    bool m_playing = false;
    bool m_peerFinished = false;
    bool m_finishSent = false; // this side has every frame; it waits for the other's finish
    std::int64_t m_finishSentMs = 0;
    bool m_endNamed = false; // a side closed the match at m_recordEnd
    std::uint32_t m_recordEnd = 0;
    NetEnd m_end = NET_END_NONE;
    std::uint8_t m_level = 0;
    char m_problem[160] = {};

    std::uint32_t m_nextFrame = 1;
    std::uint32_t m_remoteAck = 0; // the peer holds our inputs up to this frame
    std::uint32_t m_confirmed = 0;
    std::uint32_t m_firstWrong = 0; // 0: no wrong prediction
    std::uint32_t m_desyncFrame = 0;
    std::int64_t m_lastHeardMs = 0;
    std::int64_t m_nowMs = 0;

    // Each player's inputs, by player (this side's is m_localPlayer's), and the time sync.
    CNetInputQueue m_queues[2];
    CNetTimeSync m_sync;

    struct HashSlot {
        std::uint32_t frame;
        std::uint64_t hash;
    };
    HashSlot m_localHashes[NET_HASH_SLOTS] = {};
    HashSlot m_remoteHashes[NET_HASH_SLOTS] = {};
    NetStats m_stats;
};
