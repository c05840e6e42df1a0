/*
 * Holds DecodeMessage to the wire format from both ends: messages written by the encoders must
 * read back field by field, and damaged ones must be refused with the right NetDecodeResult. The
 * refusal tests start from a packet that decodes and change a byte, a field or the length, so a
 * wrong answer points at that change. Key bytes also go through a replay's Encode and Decode,
 * which ties what the network accepts to what a recording can hold. The last test does the same
 * for hellos whose protocol number is not this build's.
 */
#include "net/NetPacket.h"

#include "MatchWorld.h"
#include "match/CMatchState.h"
#include "replay/CReplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Valid as it stands, but only as a host's hello: a host must name a level. A test that turns it
// into a joiner's has to set the level to 0 along with the role, as the table of start fields
// does.
NetHello SampleHello() {
    NetHello hello;
    std::strcpy(hello.gameVersion, "1.0");
    // All eight bytes differ, so a byte lost or swapped on the way changes the value read back.
    hello.enemyDataHash = 0x0123456789ABCDEFull;
    hello.replayFormat = 1;
    hello.stateLayout = 1;
    hello.startHash = 0x8877665544332211ull;
    hello.role = NET_ROLE_HOST;
    hello.level = 2;
    return hello;
}

std::vector<std::uint8_t> Encoded(std::size_t (*encode)(const NetInputs&, std::uint8_t*),
                                  const NetInputs& inputs) {
    // The encoder gets a bare pointer and no size, so the buffer must have room for the largest
    // packet before the call. Cutting it to the returned length afterwards matters too, since the
    // decoder judges a packet by its exact size.
    std::vector<std::uint8_t> bytes(NET_MAX_PACKET_BYTES);
    bytes.resize(encode(inputs, bytes.data()));
    return bytes;
}

TEST(NetPacket, EveryMessageReadsBackAsWritten) {
    std::uint8_t buffer[NET_MAX_PACKET_BYTES];
    NetMessage message;

    NetHello hello = SampleHello();
    // The top bit is set here and in echoHeldMs, so reading either back through a signed type
    // would show.
    hello.sentMs = 0xFEDCBA98u;
    hello.echoMs = 0x01020304u;
    hello.echoHeldMs = 0xABCD;
    hello.challenge = 0x1122334455667788ull;
    // The start flag is accepted only from a host and only with a delay up to NET_MAX_DELAY. The
    // sample's role and the delay set below keep this hello valid at the edge of that range.
    hello.flags = NET_HELLO_ECHO | NET_HELLO_ANSWER | NET_HELLO_START;
    hello.delay = NET_MAX_DELAY;
    hello.roundTripMs = 0x4321;
    // Neighbouring bytes differ (0xF0, 0xF1, 0xF2 and so on), so a copy shifted by one place fails
    // the memcmp.
    for (std::size_t i = 0; i < NET_AUTH_BYTES; ++i) {
        hello.auth[i] = static_cast<std::uint8_t>(0xF0 ^ i);
    }
    // EncodeHello runs as an argument, so the buffer is filled before DecodeMessage starts to read
    // it. The hash and quit checks further down rely on the same order.
    ASSERT_EQ(DecodeMessage(buffer, EncodeHello(hello, buffer), &message), NET_DECODE_OK);
    EXPECT_EQ(message.type, NET_MSG_HELLO);
    EXPECT_STREQ(message.hello.gameVersion, "1.0");
    EXPECT_EQ(message.hello.enemyDataHash, hello.enemyDataHash);
    EXPECT_EQ(message.hello.startHash, hello.startHash);
    // Nothing above sets the protocol, so this pins the version a hello carries by default.
    EXPECT_EQ(message.hello.protocol, NET_PROTOCOL_VERSION);
    EXPECT_EQ(message.hello.level, 2);
    EXPECT_EQ(message.hello.sentMs, hello.sentMs);
    EXPECT_EQ(message.hello.echoMs, hello.echoMs);
    EXPECT_EQ(message.hello.echoHeldMs, hello.echoHeldMs);
    EXPECT_EQ(message.hello.challenge, hello.challenge);
    EXPECT_EQ(message.hello.flags, hello.flags);
    EXPECT_EQ(message.hello.delay, hello.delay);
    EXPECT_EQ(message.hello.roundTripMs, hello.roundTripMs);
    EXPECT_EQ(std::memcmp(message.hello.auth, hello.auth, NET_AUTH_BYTES), 0);

    NetInputs inputs;
    inputs.ack = 41;
    inputs.frame = 40;
    // The advantage travels in a single byte: -3 goes out as 0xFD and must come back as -3, not
    // 253.
    inputs.advantage = -3;
    inputs.start = 39;
    // The fullest message there is, so the size check below covers every smaller count too.
    inputs.count = NET_MAX_INPUTS;
    for (int i = 0; i < NET_MAX_INPUTS; ++i) {
        // In order: keys, joystick, Space. Input 5 is {5, 250, 1}. The keys value must stay below
        // 128, because the decoder refuses bit 7, so this pattern works only while NET_MAX_INPUTS
        // is at most 128.
        inputs.inputs[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                            static_cast<std::uint8_t>(i & 3)};
    }
    const std::size_t size = EncodeInputs(inputs, buffer);
    EXPECT_LE(size, NET_MAX_PACKET_BYTES);
    ASSERT_EQ(DecodeMessage(buffer, size, &message), NET_DECODE_OK);
    EXPECT_EQ(message.inputs.ack, 41u);
    EXPECT_EQ(message.inputs.advantage, -3);
    EXPECT_EQ(message.inputs.count, NET_MAX_INPUTS);
    for (int i = 0; i < NET_MAX_INPUTS; ++i) {
        EXPECT_TRUE(message.inputs.inputs[i] == inputs.inputs[i]) << i;
    }

    ASSERT_EQ(DecodeMessage(buffer, EncodeHash({120, 0xFEDCBA9876543210ull}, buffer), &message),
              NET_DECODE_OK);
    EXPECT_EQ(message.hash.frame, 120u);
    EXPECT_EQ(message.hash.hash, 0xFEDCBA9876543210ull);

    ASSERT_EQ(DecodeMessage(buffer, EncodeQuit({NET_QUIT_DESYNC, 180}, buffer), &message),
              NET_DECODE_OK);
    EXPECT_EQ(message.quit.reason, NET_QUIT_DESYNC);
    EXPECT_EQ(message.quit.frame, 180u);
}

TEST(NetPacket, EveryShortenedOrLengthenedMessageIsRefused) {
    NetInputs inputs;
    inputs.start = 5;
    inputs.count = 3;
    const std::vector<std::uint8_t> bytes = Encoded(EncodeInputs, inputs);
    NetMessage message;
    // A marker no decode here should replace; the check at the end of the test covers all the
    // refusals before it.
    message.type = 99;
    // Three inputs make 17 + 3 * 3 = 26 bytes, so the lengths tried are 0 to 25. The empty packet
    // counts as truncated as well.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_EQ(DecodeMessage(bytes.data(), size, &message), NET_DECODE_TRUNCATED) << size;
    }
    std::vector<std::uint8_t> longer = bytes;
    // One spare zero byte is enough: a message must end exactly where its count says.
    longer.push_back(0);
    EXPECT_EQ(DecodeMessage(longer.data(), longer.size(), &message), NET_DECODE_MALFORMED);
    // Zeros have no valid magic either, so the answer OVERSIZED shows that the length is judged
    // before the contents.
    std::vector<std::uint8_t> huge(NET_MAX_PACKET_BYTES + 1, 0);
    EXPECT_EQ(DecodeMessage(huge.data(), huge.size(), &message), NET_DECODE_OVERSIZED);
    EXPECT_EQ(message.type, 99) << "a refused packet leaves the message alone";
}

TEST(NetPacket, BadValuesAreRefused) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
        NetDecodeResult want;
    };
    NetInputs inputs;
    inputs.start = 5;
    inputs.count = 2;
    // Two inputs make 23 bytes. A count of 3 would need 26, hence TRUNCATED, while 255 is over the
    // limit and gives BAD_COUNT although the bytes are missing there too: the limit is checked
    // first. Offset 20 is the second input's keys, 17 + 3.
    const std::vector<std::uint8_t> good = Encoded(EncodeInputs, inputs);
    // Offsets: magic 0-1, type 2, ack 3-6, frame 7-10, advantage 11, start 12-15, count 16,
    // then keys, joystick and Space of each input.
    const Case cases[] = {
        {"magic", 0, 'X', NET_DECODE_MALFORMED},
        {"unknown type", 2, 77, NET_DECODE_MALFORMED},
        {"count past the limit", 16, NET_MAX_INPUTS + 1, NET_DECODE_BAD_COUNT},
        {"count 255", 16, 255, NET_DECODE_BAD_COUNT},
        {"count larger than the packet", 16, 3, NET_DECODE_TRUNCATED},
        {"key bit 7 (no key of the game)", 17, 0x80, NET_DECODE_MALFORMED},
        {"every key bit, in the second input", 20, 0xFF, NET_DECODE_MALFORMED},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that the damage does not add up.
        std::vector<std::uint8_t> bytes = good;
        bytes[c.offset] = c.value;
        NetMessage message;
        EXPECT_EQ(DecodeMessage(bytes.data(), bytes.size(), &message), c.want) << c.what;
    }
    // Inputs for frame 0 (frames count from 1).
    std::vector<std::uint8_t> zero = good;
    // The start is 5 and its lowest byte comes first, so clearing this one byte makes the whole
    // number 0.
    zero[12] = 0;
    NetMessage message;
    EXPECT_EQ(DecodeMessage(zero.data(), zero.size(), &message), NET_DECODE_MALFORMED);

    std::uint8_t buffer[NET_MAX_PACKET_BYTES];
    EXPECT_EQ(DecodeMessage(buffer, EncodeQuit({0, 1}, buffer), &message), NET_DECODE_MALFORMED);
    NetHello hello = SampleHello();
    hello.level = 0; // a host always names its level
    EXPECT_EQ(DecodeMessage(buffer, EncodeHello(hello, buffer), &message), NET_DECODE_MALFORMED);
    hello = SampleHello();
    const std::size_t size = EncodeHello(hello, buffer);
    // Three bytes of magic and type, four of protocol, one for the text's length, then one
    // character: offset 9 is the dot of "1.0", which becomes "1 0".
    buffer[3 + 4 + 1 + 1] = ' '; // a space inside the version
    EXPECT_EQ(DecodeMessage(buffer, size, &message), NET_DECODE_MALFORMED);
    // Offset 7 is the length byte in front of the version's text.
    buffer[3 + 4] = NET_VERSION_CHARS + 1; // a version longer than its field
    EXPECT_EQ(DecodeMessage(buffer, size, &message), NET_DECODE_MALFORMED);

    // The start's fields: only the host starts, with a delay the session plays; a wish is
    // such a delay or "auto"; no flag past the known ones.
    const struct {
        const char* what;
        std::uint8_t role, flags, delay;
        NetDecodeResult want;
    } starts[] = {
        {"the host starts at the largest delay", NET_ROLE_HOST, NET_HELLO_START, NET_MAX_DELAY,
         NET_DECODE_OK},
        {"the host starts past it", NET_ROLE_HOST, NET_HELLO_START, NET_MAX_DELAY + 1,
         NET_DECODE_MALFORMED},
        {"the host starts on auto", NET_ROLE_HOST, NET_HELLO_START, NET_DELAY_WISH_AUTO,
         NET_DECODE_MALFORMED},
        {"the joiner starts", NET_ROLE_JOIN, NET_HELLO_START, 2, NET_DECODE_MALFORMED},
        {"the joiner wishes auto", NET_ROLE_JOIN, 0, NET_DELAY_WISH_AUTO, NET_DECODE_OK},
        {"the joiner wishes past the largest", NET_ROLE_JOIN, 0, NET_MAX_DELAY + 1,
         NET_DECODE_MALFORMED},
        {"an unknown flag", NET_ROLE_JOIN, NET_HELLO_FLAGS + 1, 2, NET_DECODE_MALFORMED},
    };
    for (const auto& c : starts) {
        SCOPED_TRACE(c.what);
        hello = SampleHello();
        hello.role = c.role;
        // The level follows the role, so that a refusal can only come from the flags or the delay
        // under test.
        hello.level = c.role == NET_ROLE_HOST ? 2 : 0;
        hello.flags = c.flags;
        hello.delay = c.delay;
        EXPECT_EQ(DecodeMessage(buffer, EncodeHello(hello, buffer), &message), c.want);
    }
}

// A replay of one frame whose keys for both players are the given byte.
bool ReplayTakesKeys(std::uint8_t keys, std::string* problem) {
    // Built on the first call and kept: the caller asks 256 times, and setting up a whole match
    // world for each would be slow. It is const, so each replay starts from the same state.
    static const CMatchState start = [] {
        match_test::MatchWorld world;
        CMatchState state;
        state.Save(world.Battle());
        return state;
    }();
    CReplay replay;
    replay.m_enemyData = match_test::EnemyData();
    replay.m_start = start;
    replay.m_frames.resize(1);
    replay.m_frames[0].players[0].keys = keys;
    replay.m_frames[0].players[1].keys = keys;
    // The 0 is not the hash of a played frame, so a true result depends on Decode reading the
    // record without running the match.
    replay.m_hashes.push_back({1, 0});
    std::vector<std::uint8_t> bytes;
    replay.Encode(&bytes);
    CReplay back;
    return back.Decode(bytes.data(), bytes.size(), problem);
}

TEST(NetPacket, InputsAreTakenExactlyWhenTheirReplayWouldBe) {
    // What a peer sends is played and recorded: the replay reader must take it back.
    for (int value = 0; value < 256; ++value) {
        const auto keys = static_cast<std::uint8_t>(value);
        NetInputs inputs;
        inputs.start = 1;
        inputs.count = 1;
        // Joystick and Space keep the same accepted values throughout, which leaves the keys byte
        // to decide alone.
        inputs.inputs[0] = {keys, 0xFF, 1};
        const std::vector<std::uint8_t> bytes = Encoded(EncodeInputs, inputs);
        NetMessage message;
        const bool taken = DecodeMessage(bytes.data(), bytes.size(), &message) == NET_DECODE_OK;
        std::string problem;
        EXPECT_EQ(taken, ReplayTakesKeys(keys, &problem)) << "keys " << value << ": " << problem;
        // Agreement alone would also hold if both readers refused everything, so the limit itself
        // is checked: 127 is taken, 128 sets bit 7 and is not.
        EXPECT_EQ(taken, value < 128) << "keys " << value;
    }
}

// The hello an older or newer build sends: the shared prefix ("ZN", type 1, the protocol),
// then bytes of its own layout (here the sample's, cut or padded to the length given).
std::vector<std::uint8_t> OtherHello(std::uint32_t protocol, std::size_t size, std::uint8_t fill) {
    // The eight bytes beyond the limit let a case ask for an oversized packet while the resize
    // below still only cuts. Growing there would add zeros instead of the fill.
    std::vector<std::uint8_t> bytes(NET_MAX_PACKET_BYTES + 8, fill);
    EncodeHello(SampleHello(), bytes.data());
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first, at offsets 3 to 6: protocol 7 becomes 07 00 00 00.
        bytes[3 + i] = static_cast<std::uint8_t>(protocol >> (8 * i));
    }
    bytes.resize(size);
    return bytes;
}

TEST(NetPacket, AHelloOfAnotherVersionIsKnownByItsPrefixAlone) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        NetDecodeResult want;
        std::uint32_t protocol; // the hello's protocol, when it is taken
    };
    // Measured by encoding rather than written as a number, so the cases around our own length
    // follow a change of layout.
    const std::size_t ours = [] {
        std::uint8_t buffer[NET_MAX_PACKET_BYTES];
        return EncodeHello(SampleHello(), buffer);
    }();
    // Right version and right length, so only the contents after the prefix can get it refused.
    std::vector<std::uint8_t> garbage = OtherHello(NET_PROTOCOL_VERSION, ours, 0);
    for (std::size_t i = NET_HELLO_PREFIX_BYTES; i < garbage.size(); ++i) {
        garbage[i] = 0xEE;
    }
    // Version 1 at 41 bytes is accepted in the first case below, which leaves the changed magic as
    // the only reason to refuse this one.
    std::vector<std::uint8_t> badMagic = OtherHello(1, 41, 0);
    badMagic[1] = 'X';
    const Case cases[] = {
        // Version 1's hello had no start state hash: 41 bytes.
        {"version 1, shorter", OtherHello(1, 41, 0), NET_DECODE_OK, 1},
        {"a later version, longer", OtherHello(NET_PROTOCOL_VERSION + 1, ours + 30, 0xEE),
         NET_DECODE_OK, NET_PROTOCOL_VERSION + 1},
        {"a later version, as long as ours", OtherHello(7, ours, 0xEE), NET_DECODE_OK, 7},
        // Version 2's hello had none of the start's fields: 49 bytes.
        {"version 2, shorter", OtherHello(2, 49, 0), NET_DECODE_OK, 2},
        {"a later version, the prefix alone",
         OtherHello(NET_PROTOCOL_VERSION + 1, NET_HELLO_PREFIX_BYTES, 0), NET_DECODE_OK,
         NET_PROTOCOL_VERSION + 1},
        {"a later version, up to the packet limit",
         OtherHello(NET_PROTOCOL_VERSION + 1, NET_MAX_PACKET_BYTES, 0xFF), NET_DECODE_OK,
         NET_PROTOCOL_VERSION + 1},
        {"the largest version", OtherHello(0xFFFFFFFFu, 20, 0x41), NET_DECODE_OK, 0xFFFFFFFFu},
        {"over the packet limit", OtherHello(NET_PROTOCOL_VERSION + 1, NET_MAX_PACKET_BYTES + 1, 0),
         NET_DECODE_OVERSIZED, 0},
        {"the prefix cut in its version", OtherHello(1, NET_HELLO_PREFIX_BYTES - 1, 0),
         NET_DECODE_TRUNCATED, 0},
        {"the type byte alone", OtherHello(1, 3, 0), NET_DECODE_TRUNCATED, 0},
        {"version 0 is no version", OtherHello(0, 41, 0), NET_DECODE_MALFORMED, 0},
        {"not ours", badMagic, NET_DECODE_MALFORMED, 0},
        // Our own version is read whole and to its exact length.
        {"ours, shorter", OtherHello(NET_PROTOCOL_VERSION, 41, 0), NET_DECODE_TRUNCATED, 0},
        {"ours, longer", OtherHello(NET_PROTOCOL_VERSION, ours + 1, 0), NET_DECODE_MALFORMED, 0},
        {"ours, garbage after the prefix", garbage, NET_DECODE_MALFORMED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetMessage message;
        message.type = 99;
        ASSERT_EQ(DecodeMessage(c.bytes.data(), c.bytes.size(), &message), c.want);
        if (c.want != NET_DECODE_OK) {
            // A refused hello must leave the caller's message untouched, and there are no fields
            // to compare.
            EXPECT_EQ(message.type, 99);
            continue;
        }
        EXPECT_EQ(message.type, NET_MSG_HELLO);
        EXPECT_EQ(message.hello.protocol, c.protocol);
        // Nothing past the prefix is taken: every other field is as a fresh hello has it.
        NetHello fresh;
        // Version 1's 41 bytes do carry the sample's "1.0" right after the prefix, so a decoder
        // that read on would be caught here.
        EXPECT_STREQ(message.hello.gameVersion, "");
        EXPECT_EQ(message.hello.enemyDataHash, fresh.enemyDataHash);
        EXPECT_EQ(message.hello.replayFormat, fresh.replayFormat);
        EXPECT_EQ(message.hello.stateLayout, fresh.stateLayout);
        EXPECT_EQ(message.hello.startHash, fresh.startHash);
        EXPECT_EQ(message.hello.role, fresh.role);
        EXPECT_EQ(message.hello.level, fresh.level);
    }
}

} // namespace
