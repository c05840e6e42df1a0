#include "app/CNetMatch.h"

#include "app/CDeviceInput.h"
#include "app/CMatchRecording.h"
#include "host/system/Diagnostic.h"

#include <chrono>
#include <string>

bool CNetMatch::Host(std::uint16_t port, std::string* problem) {
    m_hosting = true;
    m_port = port;
    m_beganMs = NowMs();
    m_began = std::time(nullptr);
    return m_transport.Host(port, problem);
}

bool CNetMatch::Join(const std::string& hostName, std::uint16_t port, std::string* problem) {
    m_hosting = false;
    m_beganMs = NowMs();
    m_began = std::time(nullptr);
    return m_transport.Connect(hostName, port, problem);
}

std::int64_t CNetMatch::NowMs() {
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
    m_session.Begin(&m_transport, &m_game, hello, delay, m_options.lastFrame, NowMs());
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
    m_feed.Tick(NowMs());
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
    m_feedTransport.Linger(m_options.lingerMs > NET_WATCH_LINGER_MS ? m_options.lingerMs
                                                                    : NET_WATCH_LINGER_MS);
    if (m_options.watcher) {
        m_options.watcher->Ended(m_session);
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
    const std::int64_t now = NowMs();
    if (!m_session.Playing() && !m_hosting && now - m_beganMs > NET_JOIN_WAIT_MS) {
        m_session.Close();
        *endMessage = "ﾎｽﾄに接続できませんでした。\n" + std::to_string(NET_JOIN_WAIT_MS / 1000) +
                      " 秒待っても応答がありません。";
        return false;
    }
    NetPlayerInput local;
    if (m_session.Playing()) {
        local.keys = devices.players[0].keys;
        local.joystick = devices.players[0].joystick;
        local.spaceDowns = spaceDowns;
    }
    m_session.Tick(local, now);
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
    std::string problem = "no port after " + std::to_string(m_port);
    if (m_port == 0 || m_port > 65535 - NET_WATCH_PORT_OFFSET ||
        !m_feedTransport.Host(static_cast<std::uint16_t>(m_port + NET_WATCH_PORT_OFFSET),
                              &problem)) {
        host::Diagnostic("nobody can watch this net match: %s", problem.c_str());
        return;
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
    m_feed.Close(NowMs());
}

void CNetMatch::StartFeed(CBattle* battle, const std::int32_t (&settings)[SETTINGS_COUNT],
                          const std::vector<std::uint8_t>& enemyData) {
    // Watchers come on a port of their own, so that none can take the joiner's place; the
    // match is played without them when it cannot be opened.
    if (m_port == 0) {
        return; // a match by room code: its port is any free one, and no watcher knows it
    }
    std::string problem = "no port after " + std::to_string(m_port);
    if (m_port > 65535 - NET_WATCH_PORT_OFFSET ||
        !m_feedTransport.Host(static_cast<std::uint16_t>(m_port + NET_WATCH_PORT_OFFSET),
                              &problem)) {
        host::Diagnostic("nobody can watch this net match: %s", problem.c_str());
        return;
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
    m_feed.Close(NowMs());
}
