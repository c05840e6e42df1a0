/*
 * Opens net matches and watchings and puts them on the frame's screen. The host, join and watch
 * calls make a session object, try to open it and pass it with the outcome to BeginNet or
 * BeginWatch. These either show the reason and leave the running session alone, or quit that
 * session and switch to the new one. When a session is over, Left takes its end message and lets
 * it go, and TakeNetMessage hands that text out once.
 */
#include "app/CNetCommands.h"

#include "app/CGameSettings.h"
#include "app/CMatchRecording.h"
#include "app/IScreenSwitch.h"
#include "host/ui/MessageBox.h"
#include "lobby/LobbyPort.h"
#include "match/CMatchState.h"
#include "platform/CMidiPlayer.h"
#include "replay/CReplayRecorder.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void SayCannot(const std::string& text) {
    host::GetMessageBox().Show(text, "Zanbit", host::MessageBoxButtons::Ok,
                               host::MessageBoxIcon::Exclamation);
}

} // namespace

CNetCommands::~CNetCommands() = default;

// The delay goes through Clamp, and BeginNet reads it back from the settings. The password is kept
// in a member instead, outside what SaveExt is called on.
void CNetCommands::SetNetOptions(int delay, const std::string& password) {
    ExtSettings& ext = m_context.settings->m_ext;
    ext.m_netDelay = delay;
    ext.Clamp();
    m_netPassword = password;
}

bool CNetCommands::OnNetHost(int port) {
    ExtSettings& ext = m_context.settings->m_ext;
    ext.m_netPort = port;
    ext.Clamp();
    m_context.settings->SaveExt();
    // The port is read back after Clamp, so the match opens on the same value that was saved.
    return HostNet(ext.m_netPort, RoomStart(nullptr));
}

NetMatchOptions CNetCommands::RoomStart(const lobby::RoomCode* code) const {
    const ExtSettings& ext = m_context.settings->m_ext;
    NetMatchOptions options;
    // With no lobby the default options go back: their empty room.lobby makes CNetMatch::ByRoom
    // false, a match by address.
    if (ext.m_netLobby[0] == '\0') {
        return options;
    }
    options.room.lobby = ext.m_netLobby;
    if (code) {
        options.room.code = *code;
    }
    host::IceServers& servers = options.room.servers;
    // A server that is not HOST:PORT is left out, as if unset.
    if (!lobby::SplitLobbyAddress(ext.m_netStun, &servers.stunHost, &servers.stunPort) ||
        std::strchr(ext.m_netStun, ':') == nullptr) {
        servers.stunHost.clear();
    }
    // A lobby may be a bare HOST, so the split alone is not enough here: the search for ':' is
    // what demands a port.
    if (!lobby::SplitLobbyAddress(ext.m_netTurn, &servers.turnHost, &servers.turnPort) ||
        std::strchr(ext.m_netTurn, ':') == nullptr) {
        servers.turnHost.clear();
    }
    servers.turnUser = ext.m_netTurnUser;
    servers.turnPassword = ext.m_netTurnPassword;
    return options;
}

void CNetCommands::SetNetServers(const std::string& lobby, const std::string& stun,
                                 const std::string& turn, const std::string& turnUser,
                                 const std::string& turnPassword) {
    ExtSettings& ext = m_context.settings->m_ext;
    // snprintf cuts a value too long for its field and still ends it with a null. Clamp comes
    // after the copies, so it sees the text as it will be saved.
    std::snprintf(ext.m_netLobby, sizeof(ext.m_netLobby), "%s", lobby.c_str());
    std::snprintf(ext.m_netStun, sizeof(ext.m_netStun), "%s", stun.c_str());
    std::snprintf(ext.m_netTurn, sizeof(ext.m_netTurn), "%s", turn.c_str());
    std::snprintf(ext.m_netTurnUser, sizeof(ext.m_netTurnUser), "%s", turnUser.c_str());
    std::snprintf(ext.m_netTurnPassword, sizeof(ext.m_netTurnPassword), "%s", turnPassword.c_str());
    ext.Clamp();
    m_context.settings->SaveExt();
}

bool CNetCommands::OnNetJoin(const std::string& hostName, int port) {
    ExtSettings& ext = m_context.settings->m_ext;
    lobby::RoomCode code;
    // With a lobby set, a host name that parses as a code is taken as one. The saved host and port
    // then stay as they were, and CNetMatch::Join ignores the port.
    if (ext.m_netLobby[0] != '\0' && lobby::ParseRoomCode(hostName.c_str(), &code)) {
        return JoinNet(std::string(), port, RoomStart(&code));
    }
    std::snprintf(ext.m_netHost, sizeof(ext.m_netHost), "%s", hostName.c_str());
    ext.m_netPort = port;
    ext.Clamp();
    m_context.settings->SaveExt();
    return JoinNet(hostName, port, {});
}

bool CNetCommands::HostNet(int port, const NetMatchOptions& options) {
    auto net = std::make_unique<CNetMatch>(
        options.framesPerPart ? options.framesPerPart : m_context.recording->FramesPerPart(),
        options);
    std::string problem;
    // Opened in a statement of its own, because the next call moves net away and the order in
    // which arguments are evaluated is not fixed.
    const bool opened = net->Host(static_cast<std::uint16_t>(port), &problem);
    return BeginNet(std::move(net), problem, opened);
}

bool CNetCommands::JoinNet(const std::string& hostName, int port, const NetMatchOptions& options) {
    auto net = std::make_unique<CNetMatch>(
        options.framesPerPart ? options.framesPerPart : m_context.recording->FramesPerPart(),
        options);
    std::string problem;
    const bool opened = net->Join(hostName, static_cast<std::uint16_t>(port), &problem);
    return BeginNet(std::move(net), problem, opened);
}

bool CNetCommands::BeginNet(std::unique_ptr<CNetMatch> net, const std::string& problem,
                            bool opened) {
    std::vector<std::uint8_t> enemyData;
    std::string reason = problem;
    // Read before anything is torn down: a failure here still leaves the running session in place,
    // and its reason replaces the empty problem.
    if (opened && !CReplayRecorder::ReadEnemyDataInUse(&enemyData, &reason)) {
        opened = false;
    }
    if (!opened) {
        SayCannot("ﾈｯﾄ対戦を始められません。\n" + reason);
        m_context.frame->StartTimer();
        return false;
    }
    // A playback or another net match is left for the title first.
    m_context.frame->QuitSession();
    // Only after QuitSession: Left knows the old match by comparing it with m_net, so an earlier
    // assignment would destroy that match before it was left.
    m_net = std::move(net);
    m_context.frame->SwitchScreen(m_net.get());
    // Both sides start from the match's first frame, as a replay plays.
    m_context.freshMatch->Restore(*m_context.battle);
    m_context.music->Stop();
    const CGameSettings& settings = *m_context.settings;
    std::int32_t values[SETTINGS_COUNT];
    settings.Current(values);
    // Set before Start, which begins the session at once for a match by address; by room it begins
    // later, in CNetMatch::Meet.
    m_net->Session().SetPassword(m_netPassword.c_str());
    m_net->Start(m_context.battle, m_context.devices, m_context.recording, values, enemyData,
                 settings.m_gameLevel, settings.m_ext.m_netDelay);
    // Leaving the previous session may have stored its end message through Left; it must not be
    // told as this match's.
    m_netMessage.clear();
    m_context.frame->Resume();
    return true;
}

bool CNetCommands::WatchNet(const std::string& hostName, int port, IWatchObserver* observer) {
    lobby::RoomCode code;
    if (m_context.settings->m_ext.m_netLobby[0] != '\0' &&
        lobby::ParseRoomCode(hostName.c_str(), &code)) {
        return WatchRoom(RoomStart(&code).room, observer);
    }
    auto watch = std::make_unique<CWatchSession>(m_context.battle, m_context.step, m_context.music,
                                                 m_context.host, observer);
    std::string problem;
    // The range is tested first, so the cast cannot lose bits. Port 70000 never reaches Open,
    // problem stays empty, and the text becomes "no such port".
    const bool opened = port > 0 && port <= 65535 &&
                        watch->Open(hostName, static_cast<std::uint16_t>(port), &problem);
    return BeginWatch(std::move(watch), problem.empty() ? "no such port" : problem, opened);
}

bool CNetCommands::WatchRoom(const NetRoomStart& room, IWatchObserver* observer) {
    auto watch = std::make_unique<CWatchSession>(m_context.battle, m_context.step, m_context.music,
                                                 m_context.host, observer);
    std::string problem;
    const bool opened = watch->OpenRoom(room.lobby, room.code, room.servers, &problem);
    return BeginWatch(std::move(watch), problem, opened);
}

bool CNetCommands::BeginWatch(std::unique_ptr<CWatchSession> watch, const std::string& problem,
                              bool opened) {
    if (!opened) {
        SayCannot("観戦を始められません。\n" + problem);
        m_context.frame->StartTimer();
        return false;
    }
    // A playback or a net match is left for the title first.
    m_context.frame->QuitSession();
    // As in BeginNet, the members change only after QuitSession: Left still needs the old watching
    // and its m_watchBegan to write that replay.
    m_watch = std::move(watch);
    m_watchBegan = std::time(nullptr);
    m_context.frame->SwitchScreen(m_watch.get());
    m_context.music->Stop();
    m_netMessage.clear();
    m_context.frame->Resume();
    return true;
}

// Ends a net match only; a watching is not touched.
void CNetCommands::CancelNet() {
    if (!m_net) {
        return;
    }
    m_context.frame->QuitSession();
    m_context.frame->StartTimer();
}

// A session that is neither m_net nor m_watch, such as a playback, changes nothing. The message is
// copied before the reset, since it lives inside the session.
void CNetCommands::Left(const ISession* from) {
    if (m_net && from == m_net.get()) {
        m_netMessage = m_net->EndMessage();
        m_net.reset();
    }
    if (m_watch && from == m_watch.get()) {
        m_netMessage = m_watch->EndMessage();
        // A watcher keeps the match it saw among its replays, as the players do theirs: the
        // match's start and every frame that came, also those before it joined.
        if (!m_watch->Replay().m_frames.empty()) {
            // BeginNet sets the time the part is stamped with, so it comes before WriteNetPart.
            m_context.recording->BeginNet(m_watchBegan);
            m_context.recording->WriteNetPart(m_watch->Replay(), true);
        }
        m_watch.reset();
    }
}

std::string CNetCommands::NetStatus() const {
    return m_net ? m_net->Status() : m_watch ? m_watch->Status() : "";
}

bool CNetCommands::TakeNetMessage(std::string* text) {
    if (m_netMessage.empty()) {
        return false;
    }
    *text = std::move(m_netMessage);
    // A moved-from string has no specified content; clearing it makes the next call return false.
    m_netMessage.clear();
    return true;
}
