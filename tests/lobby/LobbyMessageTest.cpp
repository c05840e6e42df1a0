/*
 * Checks the lobby's messages as bytes, in both directions. Make builds a valid message and Encode
 * turns it into bytes cut to their length; the tests then read these back, or spoil a byte or a
 * field first. Both sides have to refuse what breaks the rules: the encoder by returning 0, the
 * decoder by returning false and leaving the caller's message as it was.
 */
#include "lobby/LobbyMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace lobby;

// Fills the fields whatever the type; the type decides which are written. The ticket is the
// highest one accepted, so the round trip tests that edge. A test that needs a bad value sets it
// afterwards.
LobbyMessage Make(LobbyMessageType type, const char* candidates = "") {
    LobbyMessage m;
    m.type = type;
    std::strcpy(m.code.text, "XY2345");
    m.ttlSeconds = 600;
    m.reason = LOBBY_FAIL_FULL;
    m.ticket = LOBBY_MAX_WATCHERS;
    m.candidates.size = static_cast<std::uint16_t>(std::strlen(candidates));
    std::memcpy(m.candidates.bytes, candidates, m.candidates.size);
    return m;
}

std::vector<std::uint8_t> Encode(const LobbyMessage& m) {
    std::vector<std::uint8_t> bytes(LOBBY_MAX_MESSAGE_BYTES);
    bytes.resize(EncodeLobbyMessage(m, bytes.data()));
    return bytes;
}

TEST(LobbyMessage, EveryTypeReadsBackAsWritten) {
    const LobbyMessageType types[] = {LOBBY_MSG_HOST,  LOBBY_MSG_JOIN,    LOBBY_MSG_ROOM,
                                      LOBBY_MSG_PEER,  LOBBY_MSG_FAIL,    LOBBY_MSG_RELAY,
                                      LOBBY_MSG_WATCH, LOBBY_MSG_WATCHER, LOBBY_MSG_ANSWER};
    for (const LobbyMessageType type : types) {
        const LobbyMessage sent = Make(type, "udp 192.0.2.7 47800");
        const std::vector<std::uint8_t> bytes = Encode(sent);
        ASSERT_FALSE(bytes.empty()) << int(type);
        LobbyMessage read;
        ASSERT_TRUE(DecodeLobbyMessage(bytes.data(), bytes.size(), &read)) << int(type);
        EXPECT_EQ(read.type, type);
        // Comparing bytes leaves out fields the type does not carry. A ticket lost in the encoder
        // would still give equal bytes, hence the check by value below.
        EXPECT_EQ(Encode(read), bytes) << int(type);
        if (type == LOBBY_MSG_WATCHER || type == LOBBY_MSG_ANSWER) {
            EXPECT_EQ(read.ticket, LOBBY_MAX_WATCHERS) << int(type);
        }
    }
}

TEST(LobbyMessage, RefusesWhatIsNotExactlyOneMessage) {
    const std::vector<std::uint8_t> join = Encode(Make(LOBBY_MSG_JOIN, "abc"));
    // The offsets used below follow from this sum: type at 2, code from 5 to 10, candidate count
    // at 11 and 12, low byte first, candidates from 13.
    ASSERT_EQ(join.size(), 3u + 2u + 6u + 2u + 3u);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"one short", std::vector<std::uint8_t>(join.begin(), join.end() - 1)});
    std::vector<std::uint8_t> longer = join;
    longer.push_back(0);
    cases.push_back({"one long", longer});
    std::vector<std::uint8_t> magic = join;
    magic[1] = 'N';
    cases.push_back({"another magic", magic});
    std::vector<std::uint8_t> type = join;
    type[2] = LOBBY_MSG_LAST + 1;
    cases.push_back({"unknown type", type});
    std::vector<std::uint8_t> code = join;
    code[5] = 'O';
    cases.push_back({"a code with a look-alike", code});
    std::vector<std::uint8_t> count = join;
    count[11] = 4;
    cases.push_back({"candidates longer than sent", count});
    std::vector<std::uint8_t> huge = join;
    huge[11] = 0xff;
    huge[12] = 0xff;
    cases.push_back({"candidates over the limit", huge});
    std::vector<std::uint8_t> fail = Encode(Make(LOBBY_MSG_FAIL));
    fail.back() = LOBBY_FAIL_REASON_MAX + 1;
    cases.push_back({"unknown fail reason", fail});
    const std::vector<std::uint8_t> answer = Encode(Make(LOBBY_MSG_ANSWER, "abc"));
    ASSERT_EQ(answer.size(), 3u + 2u + 2u + 3u);
    // One below the range, one above it, and 0x101, whose low byte alone would pass as ticket 1 if
    // the high byte were ignored.
    for (const int ticket : {0, LOBBY_MAX_WATCHERS + 1, 0x100 + 1}) {
        std::vector<std::uint8_t> bad = answer;
        bad[3] = static_cast<std::uint8_t>(ticket & 0xff);
        bad[4] = static_cast<std::uint8_t>(ticket >> 8);
        cases.push_back({"a ticket no room gives", bad});
    }
    for (const Case& c : cases) {
        // Type and candidate length differ from those in the spoiled messages, so even a partly
        // filled result would show.
        LobbyMessage read = Make(LOBBY_MSG_PEER, "kept");
        EXPECT_FALSE(DecodeLobbyMessage(c.bytes.data(), c.bytes.size(), &read)) << c.what;
        EXPECT_EQ(read.type, LOBBY_MSG_PEER) << c.what << ": something was taken";
        EXPECT_EQ(read.candidates.size, 4u) << c.what << ": something was taken";
    }
}

TEST(LobbyMessage, WritesNothingThatCouldNotBeRead) {
    LobbyMessage longCandidates = Make(LOBBY_MSG_HOST);
    longCandidates.candidates.size = LOBBY_MAX_CANDIDATE_BYTES + 1;
    LobbyMessage badCode = Make(LOBBY_MSG_JOIN);
    std::strcpy(badCode.code.text, "ABC");
    std::uint8_t out[LOBBY_MAX_MESSAGE_BYTES + 8];
    EXPECT_EQ(EncodeLobbyMessage(longCandidates, out), 0u);
    EXPECT_EQ(EncodeLobbyMessage(badCode, out), 0u);
    LobbyMessage badTicket = Make(LOBBY_MSG_WATCHER);
    badTicket.ticket = 0;
    EXPECT_EQ(EncodeLobbyMessage(badTicket, out), 0u);
    // A join carries both a code and candidates; with the candidates at their limit it must fill
    // the maximum exactly, 13 bytes more than LOBBY_MAX_CANDIDATE_BYTES.
    LobbyMessage largest = Make(LOBBY_MSG_JOIN);
    largest.candidates.size = LOBBY_MAX_CANDIDATE_BYTES;
    EXPECT_EQ(EncodeLobbyMessage(largest, out), LOBBY_MAX_MESSAGE_BYTES);
}

} // namespace
