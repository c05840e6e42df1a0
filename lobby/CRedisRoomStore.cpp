/*
 * Keeps rooms in Redis, where several lobby processes can share them. A room is one key holding
 * the owning process's name followed by the host's candidates; a second key, the first plus
 * :joined, marks its one place as taken. Each process has a random name and an inbox list under
 * it: Relay() pushes a joiner to the owner's inbox and TakeRelayed() pops from its own. Connect()
 * comes first, as it sets the address; later operations go through Usable(), which reconnects
 * after a connection error.
 */
#include "lobby/CRedisRoomStore.h"

#include <hiredis/hiredis.h>

#include <cstdlib>
#include <cstring>
#include <random>

namespace lobby {

namespace {

constexpr std::size_t OWNER_CHARS = 16;
constexpr int INBOX_TTL_SECONDS = 120;

// Takes the room's one place in one step: 0 no room, 1 taken already, else the room's value.
// The place lives as long as the room.
const char* const JOIN_SCRIPT = "local v = redis.call('GET', KEYS[1]) "
                                "if not v then return 0 end "
                                "local t = redis.call('TTL', KEYS[1]) "
                                "if t < 1 then t = 1 end "
                                "if redis.call('SET', KEYS[2], '1', 'NX', 'EX', t) then "
                                "return v end "
                                "return 1";

// Draws 16 hex digits of 4 random bits each; 64 bits make it very unlikely that two processes
// share a name and so an inbox.
std::string NewOwnerName() {
    std::random_device source;
    static const char hex[] = "0123456789abcdef";
    std::string name;
    for (std::size_t i = 0; i < OWNER_CHARS; ++i) {
        name += hex[source() % 16];
    }
    return name;
}

std::string RoomKey(const RoomCode& code) {
    return std::string("zanbit:room:") + code.text;
}

// Owns one hiredis reply and frees it on leaving scope. A failed connection gives a null reply,
// for which Is() is false whatever the type.
struct Reply {
    explicit Reply(void* r) : reply(static_cast<redisReply*>(r)) {}
    ~Reply() {
        if (reply) {
            freeReplyObject(reply);
        }
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    bool Is(int type) const { return reply && reply->type == type; }
    redisReply* reply;
};

} // namespace

CRedisRoomStore::CRedisRoomStore() : m_owner(NewOwnerName()) {}

CRedisRoomStore::~CRedisRoomStore() {
    if (m_context) {
        redisFree(m_context);
    }
}

bool CRedisRoomStore::Connect(const std::string& url, std::string* problem) {
    if (!SetAddress(url, problem)) {
        return false;
    }
    if (!Reconnect()) {
        *problem = "cannot reach Redis at " + url;
        return false;
    }
    return true;
}

bool CRedisRoomStore::SetAddress(const std::string& url, std::string* problem) {
    if (url.rfind("unix:", 0) == 0) {
        m_socketPath = url.substr(5);
        if (m_socketPath.rfind("//", 0) == 0) {
            m_socketPath = m_socketPath.substr(2);
        }
    } else if (url.rfind("redis://", 0) == 0) {
        std::string rest = url.substr(8);
        const std::size_t slash = rest.find('/');
        if (slash != std::string::npos) {
            const std::string db = rest.substr(slash + 1);
            char* end = nullptr;
            const long n = std::strtol(db.c_str(), &end, 10);
            // A number must reach the end of the text, so 3x is refused. Empty text would read as
            // 0, hence its own check.
            if (db.empty() || *end != '\0' || n < 0 || n > 15) {
                *problem = "the Redis address " + url + " names no database 0 to 15";
                return false;
            }
            m_database = static_cast<int>(n);
            rest = rest.substr(0, slash);
        }
        const std::size_t colon = rest.rfind(':');
        m_host = rest;
        if (colon != std::string::npos) {
            m_host = rest.substr(0, colon);
            char* end = nullptr;
            const long n = std::strtol(rest.c_str() + colon + 1, &end, 10);
            if (*end != '\0' || n < 1 || n > 65535) {
                *problem = "the Redis address " + url + " has no port 1 to 65535";
                return false;
            }
            m_port = static_cast<int>(n);
        }
        if (m_host.empty()) {
            *problem = "the Redis address " + url + " names no host";
            return false;
        }
    } else {
        *problem = "a Redis address is redis://HOST[:PORT][/DB] or unix:PATH, not " + url;
        return false;
    }
    return true;
}

bool CRedisRoomStore::Reconnect() {
    if (m_context) {
        redisFree(m_context);
        m_context = nullptr;
    }
    m_lastAttempt = std::chrono::steady_clock::now();
    const timeval timeout{1, 0};
    m_context = m_socketPath.empty() ? redisConnectWithTimeout(m_host.c_str(), m_port, timeout)
                                     : redisConnectUnixWithTimeout(m_socketPath.c_str(), timeout);
    // A context with an error is kept, not freed: Usable() sees the error, and the next attempt or
    // the destructor frees it.
    if (!m_context || m_context->err) {
        return false;
    }
    // A slow Redis must not hold every player waiting: no answer within a second is down.
    redisSetTimeout(m_context, timeout);
    if (m_database != 0) {
        Reply r(redisCommand(m_context, "SELECT %d", m_database));
        if (!r.Is(REDIS_REPLY_STATUS)) {
            return false;
        }
    }
    Reply r(redisCommand(m_context, "PING"));
    return r.Is(REDIS_REPLY_STATUS);
}

// After an error, a new connection is tried only when a second has passed since the last attempt
// began; until then calls fail at once.
bool CRedisRoomStore::Usable() {
    if (m_context && !m_context->err) {
        return true;
    }
    if (std::chrono::steady_clock::now() - m_lastAttempt < std::chrono::seconds(1)) {
        return false;
    }
    return Reconnect();
}

bool CRedisRoomStore::Open(const RoomCode& code, const LobbyCandidates& host, unsigned ttlSeconds) {
    if (!Usable()) {
        return false;
    }
    // The owner's name has a fixed length, so Join() can split the value again: 40 bytes of
    // candidates make a value of 56. The candidates are raw bytes, so they are sent with %b and a
    // length.
    std::string value = m_owner;
    value.append(reinterpret_cast<const char*>(host.bytes), host.size);
    const std::string key = RoomKey(code);
    // NX makes checking and claiming the code one step across all processes. A code in use gives a
    // nil reply, not a status, and the server draws another.
    Reply r(redisCommand(m_context, "SET %b %b NX EX %u", key.data(), key.size(), value.data(),
                         value.size(), ttlSeconds));
    if (!r.Is(REDIS_REPLY_STATUS)) {
        return false;
    }
    // A code used before may have left its taken place behind.
    const std::string joined = key + ":joined";
    Reply d(redisCommand(m_context, "DEL %b", joined.data(), joined.size()));
    return true;
}

JoinResult CRedisRoomStore::Join(const RoomCode& code, LobbyCandidates* host, std::string* owner) {
    if (!Usable()) {
        return JoinResult::STORE_DOWN;
    }
    const std::string key = RoomKey(code);
    const std::string joined = key + ":joined";
    Reply r(redisCommand(m_context, "EVAL %s 2 %b %b", JOIN_SCRIPT, key.data(), key.size(),
                         joined.data(), joined.size()));
    // The type of the reply carries the outcome: an integer is a refusal (0 no room, 1 taken), a
    // string is the room's value and means the place is now taken for this joiner. An error or
    // lost connection gives neither.
    if (r.Is(REDIS_REPLY_INTEGER)) {
        return r.reply->integer == 0 ? JoinResult::NO_ROOM : JoinResult::FULL;
    }
    if (!r.Is(REDIS_REPLY_STRING)) {
        return JoinResult::STORE_DOWN;
    }
    const std::size_t size = r.reply->len;
    // The short case is tested first, since the subtraction would wrap around below 16. The upper
    // limit bounds the copy into host->bytes.
    if (size < OWNER_CHARS || size - OWNER_CHARS > LOBBY_MAX_CANDIDATE_BYTES) {
        // Not a room this lobby wrote: as good as none.
        return JoinResult::NO_ROOM;
    }
    owner->assign(r.reply->str, OWNER_CHARS);
    host->size = static_cast<std::uint16_t>(size - OWNER_CHARS);
    std::memcpy(host->bytes, r.reply->str + OWNER_CHARS, host->size);
    return JoinResult::JOINED;
}

void CRedisRoomStore::Close(const RoomCode& code) {
    if (!Usable()) {
        return; // the room's time to live ends it
    }
    const std::string key = RoomKey(code);
    Reply r(redisCommand(m_context, "DEL %b", key.data(), key.size()));
}

bool CRedisRoomStore::Relay(const std::string& owner, const RoomCode& code,
                            const LobbyCandidates& joiner) {
    if (!Usable()) {
        return false;
    }
    LobbyMessage message;
    message.type = LOBBY_MSG_RELAY;
    message.code = code;
    message.candidates = joiner;
    std::uint8_t bytes[LOBBY_MAX_MESSAGE_BYTES];
    const std::size_t size = EncodeLobbyMessage(message, bytes);
    if (size == 0) {
        return false;
    }
    const std::string inbox = "zanbit:inbox:" + owner;
    // Pushed at the tail and popped from the head, so joiners come out in the order they went in.
    // Each push renews the inbox's 120 s.
    Reply r(redisCommand(m_context, "RPUSH %b %b", inbox.data(), inbox.size(), bytes, size));
    if (!r.Is(REDIS_REPLY_INTEGER)) {
        return false;
    }
    // An inbox whose owner has gone empties itself.
    Reply e(redisCommand(m_context, "EXPIRE %b %d", inbox.data(), inbox.size(), INBOX_TTL_SECONDS));
    return true;
}

bool CRedisRoomStore::TakeRelayed(RoomCode* code, LobbyCandidates* joiner) {
    if (!Usable()) {
        return false;
    }
    const std::string inbox = "zanbit:inbox:" + m_owner;
    // Each pop removes its entry, so a bad one cannot hold up those behind it. An empty inbox
    // gives nil and a failed connection null, and both end the loop.
    for (;;) {
        Reply r(redisCommand(m_context, "LPOP %b", inbox.data(), inbox.size()));
        if (!r.Is(REDIS_REPLY_STRING)) {
            return false;
        }
        LobbyMessage message;
        if (DecodeLobbyMessage(reinterpret_cast<const std::uint8_t*>(r.reply->str), r.reply->len,
                               &message) &&
            message.type == LOBBY_MSG_RELAY) {
            *code = message.code;
            *joiner = message.candidates;
            return true;
        }
        // Anything else in the inbox was not written by a lobby: skipped.
    }
}

} // namespace lobby
