#include "net/NetPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

NetHello SampleHello() {
    NetHello hello;
    std::strcpy(hello.gameVersion, "1.0");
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
    std::vector<std::uint8_t> bytes(NET_MAX_PACKET_BYTES);
    bytes.resize(encode(inputs, bytes.data()));
    return bytes;
}

TEST(NetPacket, EveryMessageReadsBackAsWritten) {
    std::uint8_t buffer[NET_MAX_PACKET_BYTES];
    NetMessage message;

    const NetHello hello = SampleHello();
    ASSERT_EQ(DecodeMessage(buffer, EncodeHello(hello, buffer), &message), NET_DECODE_OK);
    EXPECT_EQ(message.type, NET_MSG_HELLO);
    EXPECT_STREQ(message.hello.gameVersion, "1.0");
    EXPECT_EQ(message.hello.enemyDataHash, hello.enemyDataHash);
    EXPECT_EQ(message.hello.startHash, hello.startHash);
    EXPECT_EQ(message.hello.protocol, NET_PROTOCOL_VERSION);
    EXPECT_EQ(message.hello.level, 2);

    NetInputs inputs;
    inputs.ack = 41;
    inputs.frame = 40;
    inputs.advantage = -3;
    inputs.start = 39;
    inputs.count = NET_MAX_INPUTS;
    for (int i = 0; i < NET_MAX_INPUTS; ++i) {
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
    message.type = 99;
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_EQ(DecodeMessage(bytes.data(), size, &message), NET_DECODE_TRUNCATED) << size;
    }
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(DecodeMessage(longer.data(), longer.size(), &message), NET_DECODE_MALFORMED);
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
    const std::vector<std::uint8_t> good = Encoded(EncodeInputs, inputs);
    // Offsets: magic 0-1, type 2, ack 3-6, frame 7-10, advantage 11, start 12-15, count 16.
    const Case cases[] = {
        {"magic", 0, 'X', NET_DECODE_MALFORMED},
        {"unknown type", 2, 77, NET_DECODE_MALFORMED},
        {"count past the limit", 16, NET_MAX_INPUTS + 1, NET_DECODE_BAD_COUNT},
        {"count 255", 16, 255, NET_DECODE_BAD_COUNT},
        {"count larger than the packet", 16, 3, NET_DECODE_TRUNCATED},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        bytes[c.offset] = c.value;
        NetMessage message;
        EXPECT_EQ(DecodeMessage(bytes.data(), bytes.size(), &message), c.want) << c.what;
    }
    // Inputs for frame 0 (frames count from 1).
    std::vector<std::uint8_t> zero = good;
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
    buffer[3 + 4 + 1 + 1] = ' '; // a space inside the version
    EXPECT_EQ(DecodeMessage(buffer, size, &message), NET_DECODE_MALFORMED);
    buffer[3 + 4] = NET_VERSION_CHARS + 1; // a version longer than its field
    EXPECT_EQ(DecodeMessage(buffer, size, &message), NET_DECODE_MALFORMED);
}

} // namespace
