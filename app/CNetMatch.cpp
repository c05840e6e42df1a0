#include "app/CNetMatch.h"

#include "app/CDeviceInput.h"
#include "app/CMatchRecording.h"
#include "host/system/Diagnostic.h"

#include <chrono>
#include <string>

bool CNetMatch::Host(std::uint16_t port, std::string* problem) {
    m_hosting = true;
    m_port = port;
    m_beganMs = Now();
    m_began = std::time(nullptr);
    if (!m_transport.Host(port, problem)) {
        return false;
    }
    if (ByRoom()) {
        if (!m_rendezvous.StartHost(m_options.room.lobby, m_transport.Port(),
                                    m_options.room.servers)) {
            *problem = m_rendezvous.Problem();
            return false;
        }
        // What the joiner sends over the path waits in ENet's socket until the session begins.
        m_transport.CarryOver(&m_rendezvous.Bridge());
    }
    return true;
}

bool CNetMatch::Join(const std::string& hostName, std::uint16_t port, std::string* problem) {
    m_hosting = false;
    m_beganMs = Now();
    m_began = std::time(nullptr);
    if (ByRoom()) {
        // ENet connects once the path stands (Meet).
        if (!m_rendezvous.StartJoin(m_options.room.lobby, m_options.room.code,
                                    m_options.room.servers)) {
            *problem = m_rendezvous.Problem();
            return false;
        }
        return true;
    }
    return m_transport.Connect(hostName, port, problem);
}

const char* CNetMatch::RoomCode() const {
    const lobby::RendezvousState state = m_rendezvous.State();
    const bool open = state == lobby::RendezvousState::OPEN ||
                      state == lobby::RendezvousState::CHECKING ||
                      state == lobby::RendezvousState::CONNECTED;
    return ByRoom() && m_hosting && open ? m_rendezvous.Code().text : "";
}

std::int64_t CNetMatch::NowMs() {
    // The steady clock does not jump when the system time is changed.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CNetMatch::Start(CBattle* battle, CDeviceInput* devices, CMatchRecording* recording,
                      const std::int32_t (&settings)[SETTINGS_COUNT],
                      const std::vector<std::uint8_t>& enemyData, int gameLevel, int delay) {
    m_devices = devices;
    m_recording = recording;
    m_recording->BeginNet(m_began);
    const NetHello hello =
        CMatchNetGame::Hello(m_hosting, gameLevel, enemyData.data(), enemyData.size());
    m_game.Begin(battle, settings, enemyData.data(), enemyData.size());
    if (m_hosting) {
        StartFeed(battle, settings, enemyData);
    }
    m_hello = hello;
    m_delay = delay;
    if (!ByRoom()) {
        m_session.Begin(&m_transport, &m_game, hello, delay, m_options.lastFrame, Now());
        m_sessionBegun = true;
    }
}

bool CNetMatch::Meet(std::string* endMessage) {
    m_rendezvous.Tick();
    if (m_rendezvous.State() == lobby::RendezvousState::FAILED) {
        *endMessage = "ﾈｯﾄ対戦を始められません。\n" + m_rendezvous.Problem();
        return false;
    }
    if (m_rendezvous.State() != lobby::RendezvousState::CONNECTED) {
        return true;
    }
    if (!m_hosting) {
        std::string problem;
        if (!m_transport.Connect("127.0.0.1", m_rendezvous.LocalPort(), &problem)) {
            *endMessage = "ﾈｯﾄ対戦を始められません。\n" + problem;
            return false;
        }
        m_transport.CarryOver(&m_rendezvous.Bridge());
    }
    // The path stands: the start is a match by address's, its wait counted from now.
    m_beganMs = Now();
    m_session.Begin(&m_transport, &m_game, m_hello, m_delay, m_options.lastFrame, m_beganMs);
    m_sessionBegun = true;
    return true;
}

SessionNext CNetMatch::Tick() {
    // The devices and Space are this side's input once the match is on; until then Space
    // waits for it.
    FrameInput devices;
    std::uint8_t spaceDowns = 0;
    if (m_session.Playing()) {
        devices = m_devices->Devices();
        spaceDowns = m_devices->TakeSpaceDowns();
    }
    const bool playing = Run(devices, spaceDowns, &m_endMessage);
    if (m_hosting && ByRoom()) {
        // The lobby hands over watchers while the match runs, each served on a path of its own.
        if (m_sessionBegun) {
            m_rendezvous.Tick();
        }
        m_roomWatchers.Tick(&m_rendezvous.Lobby());
    }
    m_feed.Tick(Now());
    // An hour of a net match is a part of its own, as offline; the next part began now.
    if (const CReplay* part = m_game.TakeFullPart()) {
        WritePart(*part, false);
    }
    return playing ? SESSION_GOES_ON : SESSION_TO_TITLE;
}

bool CNetMatch::OnKeyDown(int key, SessionNext*) {
    // Space goes to both sides' match with this side's input; Escape pauses nothing.
    if (key == VK_SPACE) {
        m_devices->AddSpaceDown();
    }
    return true;
}

bool CNetMatch::Quit() {
    m_session.Close();
    m_endMessage.clear();
    return true;
}

void CNetMatch::End() {
    const CReplay& replay = m_game.Finish(m_session.RecordEnd());
    if (m_game.Recorded() > 0) {
        WritePart(replay, true);
    }
    m_transport.Disconnect();
    EndFeed(replay);
    m_transport.Linger(m_options.lingerMs);
    const std::uint32_t feedLingerMs =
        m_options.lingerMs > NET_WATCH_LINGER_MS ? m_options.lingerMs : NET_WATCH_LINGER_MS;
    if (m_roomWatchers.Taken() == 0) {
        m_feedTransport.Linger(feedLingerMs);
    } else {
        // The feed's last messages reach the watchers by room only through their paths.
        for (std::uint32_t waited = 0; waited < feedLingerMs; waited += 10) {
            m_feedTransport.Linger(10);
            m_roomWatchers.Pump();
        }
    }
    if (m_options.watcher) {
        m_options.watcher->Ended(m_session);
    } else {
        // The window's own log of the match (the headless side says it in its net: line).
        host::Diagnostic("net match ended: frames %u, delay %d, rtt %u ms, rollbacks %llu, "
                         "stalls %llu, dropped %llu, forged %llu",
                         m_session.ConfirmedFrame(), m_session.Delay(), m_lastRoundTripMs,
                         static_cast<unsigned long long>(m_session.Stats().rollbacks),
                         static_cast<unsigned long long>(m_session.Stats().stalls),
                         static_cast<unsigned long long>(m_session.Dropped()),
                         static_cast<unsigned long long>(m_session.Forged()));
    }
}

void CNetMatch::WritePart(const CReplay& part, bool last) {
    m_recording->WriteNetPart(part, last);
    if (m_options.watcher) {
        m_options.watcher->Part(part, last);
    }
}

void CNetMatch::WatchedGame::Step(std::uint32_t frame, const FrameInput& input) {
    CMatchNetGame::Step(frame, input);
    if (m_watcher) {
        m_watcher->Ran(frame);
    }
}

void CNetMatch::WatchedGame::Confirmed(std::uint32_t frame, const FrameInput& input,
                                       std::uint64_t hash) {
    CMatchNetGame::Confirmed(frame, input, hash);
    m_feed->Confirmed(frame, input, hash);
    if (m_watcher) {
        m_watcher->Confirmed(frame);
    }
}

bool CNetMatch::Run(const FrameInput& devices, std::uint8_t spaceDowns, std::string* endMessage) {
    if (!m_sessionBegun) {
        if (!Meet(endMessage)) {
            return false;
        }
        if (!m_sessionBegun) {
            return true;
        }
    }
    const std::int64_t now = Now();
    // A joiner that hears nothing from the host gives up when the start does: its hello is
    // sent again until then (net/CNetStart), and a lossy link may need all of that time.
    if (!m_session.Playing() && !m_hosting && now - m_beganMs > NET_START_TIMEOUT_MS) {
        m_session.Close();
        *endMessage = "ﾎｽﾄに接続できませんでした。\n" +
                      std::to_string(NET_START_TIMEOUT_MS / 1000) + " 秒待っても応答がありません。";
        return false;
    }
    NetPlayerInput local;
    if (m_session.Playing()) {
        local.keys = devices.players[0].keys;
        local.joystick = devices.players[0].joystick;
        local.spaceDowns = spaceDowns;
    }
    m_session.Tick(local, now);
    if (m_session.Playing()) {
        m_lastRoundTripMs = m_session.RoundTripMs();
    }
    switch (m_session.Ended()) {
    case NET_END_NONE:
        return true;
    case NET_END_DESYNC:
        *endMessage = "ﾈｯﾄ対戦が終わりました: 同期がずれました (desync at frame " +
                      std::to_string(m_session.DesyncFrame()) + ")。";
        return false;
    case NET_END_MISMATCH:
        *endMessage = std::string("ﾈｯﾄ対戦を断られました。\n") + m_session.Problem();
        return false;
    case NET_END_LOST:
        *endMessage = std::string(m_session.NextFrame() == 1 && !m_session.Playing()
                                      ? "ﾎｽﾄに接続できませんでした。\n"
                                      : "ﾈｯﾄ対戦の接続が切れました。\n") +
                      m_session.Problem();
        return false;
    default:
        *endMessage = "ﾈｯﾄ対戦が終わりました。";
        return false;
    }
}

std::string CNetMatch::Status() const {
    if (!m_session.Playing() && RoomCode()[0] != '\0' && !m_sessionBegun) {
        return std::string("ﾈｯﾄ対戦 ﾙｰﾑ ") + RoomCode() + " 接続を待っています";
    }
    if (!m_session.Playing()) {
        return m_hosting ? "ﾈｯﾄ対戦 接続を待っています" : "ﾈｯﾄ対戦 接続中";
    }
    return "ﾈｯﾄ対戦 RTT " + std::to_string(m_session.RoundTripMs()) + " ms ﾛｰﾙﾊﾞｯｸ " +
           std::to_string(m_session.Stats().rollbacks);
}

void CNetMatch::StartFeed(CBattle* battle, const std::int32_t (&settings)[SETTINGS_COUNT],
                          const std::vector<std::uint8_t>& enemyData) {
    // Watchers come on a port of their own, so that none can take the joiner's place; the
    // match is played without them when it cannot be opened.
    // By room code, watchers reach the feed over paths of their own (CRoomWatchers), so it
    // takes any free port; by address, the one after the match's, which they know.
    const bool byRoom = ByRoom();
    if (!byRoom && m_port == 0) {
        return;
    }
    std::string problem = "no port after " + std::to_string(m_port);
    if ((!byRoom && m_port > 65535 - NET_WATCH_PORT_OFFSET) ||
        !m_feedTransport.Host(
            byRoom ? 0 : static_cast<std::uint16_t>(m_port + NET_WATCH_PORT_OFFSET), &problem)) {
        host::Diagnostic("nobody can watch this net match: %s", problem.c_str());
        return;
    }
    if (byRoom) {
        m_roomWatchers.Begin(m_feedTransport.Port(), m_options.room.servers);
    }
    CReplay start;
    start.BeginRecording(settings, enemyData.data(), enemyData.size());
    start.m_start.Save(*battle);
    m_feed.Begin(&m_feedTransport, start);
}

void CNetMatch::EndFeed(const CReplay& record) {
    // The watchers get the match to the last frame of its record, and why it ended.
    WatchEndReason reason = WATCH_END_MATCH_OVER;
    if (m_session.Ended() == NET_END_DESYNC) {
        reason = WATCH_END_DESYNC;
    } else if (m_session.Ended() == NET_END_LOST) {
        reason = WATCH_END_LOST;
    }
    m_feed.Finish(reason, m_game.RecordedTo(), record.m_hashes.back().hash);
    m_feed.Close(Now());
}
