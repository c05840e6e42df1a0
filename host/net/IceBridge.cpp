#include "host/net/IceBridge.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <nice/agent.h>
#include <sys/socket.h>

#include <cstring>

namespace host {

namespace {

constexpr unsigned COMPONENT = 1;

// libnice takes servers by address: a name is looked up here first. Empty when it has none.
std::string NumericAddress(const std::string& name) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) {
        return std::string();
    }
    char text[INET6_ADDRSTRLEN] = {};
    const void* at = found->ai_family == AF_INET6
                         ? static_cast<const void*>(
                               &reinterpret_cast<const sockaddr_in6*>(found->ai_addr)->sin6_addr)
                         : static_cast<const void*>(
                               &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr);
    const bool ok = inet_ntop(found->ai_family, at, text, sizeof(text)) != nullptr;
    freeaddrinfo(found);
    return ok ? std::string(text) : std::string();
}

} // namespace

IceBridge::~IceBridge() {
    Close();
}

void IceBridge::Close() {
    if (m_agent) {
        if (m_stream != 0) {
            nice_agent_attach_recv(m_agent, m_stream, COMPONENT, m_context, nullptr, nullptr);
        }
        // A relay's allocation is given back to the TURN server first (for up to 0.2 s), as
        // libnice asks.
        bool closed = false;
        nice_agent_close_async(
            m_agent,
            [](GObject*, GAsyncResult*, gpointer done) { *static_cast<bool*>(done) = true; },
            &closed);
        for (int i = 0; i < 200 && !closed; ++i) {
            if (!g_main_context_iteration(m_context, FALSE)) {
                g_usleep(1000);
            }
        }
        g_object_unref(m_agent);
        m_agent = nullptr;
    }
    if (m_context) {
        g_main_context_unref(m_context);
        m_context = nullptr;
    }
    m_loop.Close();
    m_stream = 0;
    m_state = IceState::IDLE;
    m_relayed = false;
}

bool IceBridge::Start(bool hosting, std::uint16_t enetPort, const IceServers& servers,
                      std::string* problem) {
    Close();
    if (!m_loop.Open(hosting ? enetPort : 0)) {
        *problem = "cannot open a local socket for the match";
        Close();
        return false;
    }

    // The agent's events come from a context of its own, run by Pump on the game's thread.
    m_context = g_main_context_new();
    m_agent = nice_agent_new(m_context, NICE_COMPATIBILITY_RFC5245);
    if (!m_agent) {
        *problem = "the network's path finder (ICE) could not be started";
        Close();
        return false;
    }
    // UDP alone: the match is datagrams, and ICE over TCP would only slow the checks.
    g_object_set(G_OBJECT(m_agent), "controlling-mode", hosting ? TRUE : FALSE, "ice-tcp", FALSE,
                 "force-relay", servers.relayOnly ? TRUE : FALSE, nullptr);
    // A TURN server's allocation tells the router's outside address as STUN would; asked both
    // on one port, libnice takes the STUN answer for the relay's and waits it out (2 s).
    const bool stunIsTurn =
        servers.stunHost == servers.turnHost && servers.stunPort == servers.turnPort;
    if (!servers.stunHost.empty() && !stunIsTurn) {
        const std::string stun = NumericAddress(servers.stunHost);
        if (stun.empty()) {
            *problem = "cannot find the STUN server " + servers.stunHost;
            Close();
            return false;
        }
        g_object_set(G_OBJECT(m_agent), "stun-server", stun.c_str(), "stun-server-port",
                     static_cast<guint>(servers.stunPort), nullptr);
    }
    if (!servers.localAddress.empty()) {
        NiceAddress local;
        nice_address_init(&local);
        if (!nice_address_set_from_string(&local, servers.localAddress.c_str()) ||
            !nice_agent_add_local_address(m_agent, &local)) {
            *problem = servers.localAddress + " is not an address of this machine";
            Close();
            return false;
        }
    }
    g_signal_connect(G_OBJECT(m_agent), "candidate-gathering-done", G_CALLBACK(OnGathered), this);
    g_signal_connect(G_OBJECT(m_agent), "component-state-changed", G_CALLBACK(OnState), this);
    g_signal_connect(G_OBJECT(m_agent), "new-selected-pair-full", G_CALLBACK(OnPair), this);
    m_stream = nice_agent_add_stream(m_agent, 1);
    if (m_stream == 0) {
        *problem = "the network's path finder (ICE) could not open a stream";
        Close();
        return false;
    }
    nice_agent_set_stream_name(m_agent, m_stream, "application");
    if (!servers.turnHost.empty()) {
        const std::string turn = NumericAddress(servers.turnHost);
        if (turn.empty() ||
            !nice_agent_set_relay_info(m_agent, m_stream, COMPONENT, turn.c_str(), servers.turnPort,
                                       servers.turnUser.c_str(), servers.turnPassword.c_str(),
                                       NICE_RELAY_TYPE_TURN_UDP)) {
            *problem = "cannot find the relay (TURN) server " + servers.turnHost;
            Close();
            return false;
        }
    }
    nice_agent_attach_recv(m_agent, m_stream, COMPONENT, m_context,
                           reinterpret_cast<NiceAgentRecvFunc>(OnReceive), this);
    m_state = IceState::GATHERING;
    if (!nice_agent_gather_candidates(m_agent, m_stream)) {
        *problem = "the network's path finder (ICE) found no address of this machine";
        Close();
        return false;
    }
    return true;
}

std::string IceBridge::LocalDescription() const {
    if (!m_agent || m_state == IceState::GATHERING) {
        return std::string();
    }
    gchar* sdp = nice_agent_generate_local_sdp(m_agent);
    std::string text = sdp ? sdp : "";
    g_free(sdp);
    return text;
}

bool IceBridge::SetRemoteDescription(const std::string& description, std::string* problem) {
    if (!m_agent || m_state != IceState::GATHERED) {
        *problem = "the path finder is not ready for the other side's candidates";
        return false;
    }
    if (nice_agent_parse_remote_sdp(m_agent, description.c_str()) <= 0) {
        *problem = "the other side's candidates cannot be read";
        return false;
    }
    m_state = IceState::CHECKING;
    return true;
}

void IceBridge::OnGathered(_NiceAgent*, unsigned, void* self) {
    IceBridge* bridge = static_cast<IceBridge*>(self);
    if (bridge->m_state == IceState::GATHERING) {
        bridge->m_state = IceState::GATHERED;
    }
}

void IceBridge::OnState(_NiceAgent* agent, unsigned stream, unsigned, unsigned state, void* self) {
    IceBridge* bridge = static_cast<IceBridge*>(self);
    if (state == NICE_COMPONENT_STATE_FAILED) {
        bridge->m_state = IceState::FAILED;
        return;
    }
    // A pair that works is enough to play on: ICE goes on trying the better pairs (the two
    // homes' private addresses, say) for seconds before it calls itself ready, and moves the
    // match to a better pair if one answers (OnPair).
    if ((state == NICE_COMPONENT_STATE_CONNECTED || state == NICE_COMPONENT_STATE_READY) &&
        bridge->m_state != IceState::CONNECTED) {
        bridge->m_state = IceState::CONNECTED;
        NiceCandidate* local = nullptr;
        NiceCandidate* remote = nullptr;
        if (nice_agent_get_selected_pair(agent, stream, COMPONENT, &local, &remote)) {
            OnPair(agent, stream, COMPONENT, local, remote, self);
        }
    }
}

void IceBridge::OnPair(_NiceAgent*, unsigned, unsigned, void* local, void* remote, void* self) {
    const auto* l = static_cast<const NiceCandidate*>(local);
    const auto* r = static_cast<const NiceCandidate*>(remote);
    static_cast<IceBridge*>(self)->m_relayed =
        l->type == NICE_CANDIDATE_TYPE_RELAYED || r->type == NICE_CANDIDATE_TYPE_RELAYED;
}

void IceBridge::OnReceive(_NiceAgent*, unsigned, unsigned, unsigned length, char* data,
                          void* self) {
    static_cast<IceBridge*>(self)->m_loop.Give(data, length);
}

void IceBridge::Pump() {
    if (!m_context) {
        return;
    }
    // libnice's timers, checks and what arrived (OnReceive hands it to ENet).
    while (g_main_context_iteration(m_context, FALSE)) {
    }
    // ENet -> the other side, once a path stands.
    long n = 0;
    while ((n = m_loop.Take(m_buffer, sizeof(m_buffer))) >= 0) {
        if (m_state == IceState::CONNECTED) {
            nice_agent_send(m_agent, m_stream, COMPONENT, static_cast<guint>(n),
                            reinterpret_cast<const gchar*>(m_buffer));
        }
    }
}

} // namespace host
