/*
 * Checks how the bytes of a MIDS song become blocks that a stream can play, and which damaged
 * songs are refused. Songs are built in memory, registered with the rig under an id, then loaded
 * and played by that id, while one test calls the expansion step directly on its own buffer.
 * Results are read from the player's fields and, in the first test, from the messages the synth
 * recorded with their frames.
 */
#include "audio/AudioRig.h"
#include "host/midi/MidiStream.h"
#include "platform/CMidiPlayer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace audiotest;

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24));
}

// Six bytes is not a multiple of four, so every event carrying this message also exercises the
// padding to 8.
Bytes Sysex() {
    return Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
} // GM on, 6 bytes

} // namespace

TEST(MusicFormat, EventsWithoutStreamIdAreExpandedAndPlay) {
    AudioRig rig;
    const std::vector<Event> events = {
        {0, host::MEVT_F_LONG | (host::MEVT_LONGMSG << 24) | 6, Sysex()},
        {480, NoteOn(0, 60, 100), {}}};
    // Without stream ids the file holds 8 bytes per record plus padded parameters, 8 + 8 + 8 = 24
    // here, so loading has to make the block larger.
    rig.AddMids(1, Mids(480, 4096, MIDS_NOSTREAMID, {Block{EventBytes(events, false)}}));
    CMidiPlayer player;
    ASSERT_TRUE(player.Load(1));
    const host::MIDIHDR* header = player.Block(0);
    // 12 + 8 (six parameter bytes padded) + 12, laid out as the stream takes them.
    ASSERT_EQ(header->bytesRecorded, 32u);
    EXPECT_EQ(std::memcmp(header->data, EventBytes(events, true).data(), 32), 0);
    // The capacity stays the song's maximum buffer size, separate from the 32 bytes in use.
    EXPECT_EQ(header->bufferLength, 4096u);

    ASSERT_TRUE(player.Play(false));
    rig.PullInPieces(30000);
    auto messages = rig.synth.Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0].length, 6u); // the system-exclusive message, at once
    EXPECT_EQ(messages[0].frame, 0u);
    auto notes = rig.NoteOns();
    ASSERT_EQ(notes.size(), 1u);
    // 480 ticks at 480 per quarter note is one quarter, half a second at the default tempo, or
    // 22050 frames at 44100 Hz.
    EXPECT_EQ(notes[0].frame, 22050u);
}

TEST(MusicFormat, ExpandEventsRefusesWhatDoesNotFit) {
    struct Case {
        const char* name;
        Bytes events;
        std::uint32_t room;
        bool ok;
        std::uint32_t recorded;
    };
    // The low bits hold the unpadded parameter length, 6. Such an event takes 8 + 8 = 16 bytes in
    // the file and 12 + 8 = 20 once expanded.
    const std::uint32_t longEvent = host::MEVT_F_LONG | 6;
    Bytes twoShort = EventBytes({{1, NoteOn(0, 60, 1), {}}, {2, NoteOn(0, 61, 1), {}}}, false);
    Bytes longPastEnd = EventBytes({{0, longEvent, Sysex()}}, false);
    longPastEnd.resize(longPastEnd.size() - 4); // parameters cut short
    Bytes endsAfterDelta = twoShort;
    endsAfterDelta.resize(12); // one record and a lone delta time
    Bytes oddLength = twoShort;
    oddLength.resize(14);
    // Each short record grows from 8 to 12 bytes, so two fill a room of 24 exactly and 23 is one
    // byte too few. The recorded size is compared only for cases that succeed.
    const Case cases[] = {
        {"two short events", twoShort, 64, true, 24},
        {"exactly full", twoShort, 24, true, 24},
        {"no room for the second record", twoShort, 23, false, 0},
        {"long event with its parameters", EventBytes({{0, longEvent, Sysex()}}, false), 20, true,
         20},
        {"parameters past the room", EventBytes({{0, longEvent, Sysex()}}, false), 19, false, 0},
        {"parameters past the block's end", longPastEnd, 64, false, 0},
        {"block ends after a delta time", endsAfterDelta, 64, false, 0},
        {"length not a multiple of 4", oddLength, 64, false, 0},
        {"empty block", Bytes{}, 64, true, 0},
    };
    for (const Case& c : cases) {
        CMidiPlayer player;
        std::vector<std::uint8_t> buffer(c.room);
        host::MIDIHDR header;
        header.data = buffer.data();
        header.bufferLength = c.room;
        EXPECT_EQ(player.ExpandEvents(&header, c.events.data(),
                                      static_cast<std::uint32_t>(c.events.size())),
                  c.ok)
            << c.name;
        if (c.ok) {
            EXPECT_EQ(header.bytesRecorded, c.recorded) << c.name;
            if (c.recorded >= 12) {
                EXPECT_EQ(Le32(buffer.data() + 4), 0u) << c.name; // stream id written
            }
        }
    }
}

TEST(MusicFormat, DamagedSongsAreNotLoaded) {
    const Bytes note = EventBytes({{0, NoteOn(0, 60, 100), {}}});
    const Bytes good = Mids(480, 4096, 0, {Block{note}, Block{note}});
    // Overwrites four bytes, lowest first, in a copy, so each case has one wrong field and the
    // intact song stays usable.
    auto patched = [&](std::size_t at, std::uint32_t value) {
        Bytes file = good;
        for (int i = 0; i < 4; ++i) {
            file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        }
        return file;
    };
    // Layout: RIFF header 12, fmt chunk at 12 (body 20..31), data chunk at 32 (size at 36,
    // body at 40: count, then block 0's start tick at 44 and byte count at 48).
    Bytes shortFormat = Riff("MIDS", Chunk("fmt ", Bytes(8, 0)));
    // One whole 8-byte record followed by two stray bytes: the container is well formed, so the
    // refusal has to come from expanding the block.
    Bytes oddExpanded =
        Mids(480, 4096, MIDS_NOSTREAMID, {Block{Bytes{1, 0, 0, 0, 0x90, 60, 100, 0, 5, 0}}});
    struct Case {
        const char* name;
        Bytes file;
        bool loads;
    };
    // The wrapping byte count 0xFFFFFFF8 plus the 8-byte block header is 0 in 32 bits, so a bounds
    // check on that sum would let it through. The budget case holds only 12 bytes per block, but
    // its 200 buffers of 65536 bytes come to 13107200.
    const Case cases[] = {
        {"intact", good, true},
        {"truncated", Bytes(good.begin(), good.end() - 5), false},
        {"data chunk past the end", patched(36, 0x1000), false},
        {"block count larger than the blocks", patched(40, 3), false},
        {"block count that overflows the allocation", patched(40, 0xFFFFFFFFu), false},
        {"block count zero", patched(40, 0), false},
        {"byte count past the chunk", patched(48, 0x100), false},
        {"byte count wraps", patched(48, 0xFFFFFFF8u), false},
        {"byte count past the buffer", Mids(480, 8, 0, {Block{note}}), false},
        {"maximum buffer 0", patched(24, 0), false},
        {"maximum buffer too large", patched(24, 0x10000000u), false},
        {"blocks beyond the memory budget",
         Mids(480, 65536, 0, std::vector<Block>(200, Block{note})), false},
        {"fmt chunk too short", shortFormat, false},
        {"expanded block with a cut record", oddExpanded, false},
    };
    AudioRig rig;
    int id = 10;
    for (const Case& c : cases) {
        rig.AddMids(id, c.file);
        // A new player per case, so no blocks from an earlier song can hide a failed load.
        CMidiPlayer player;
        EXPECT_EQ(player.Load(id), c.loads) << c.name;
        EXPECT_EQ(player.m_blocks != nullptr, c.loads) << c.name;
        EXPECT_EQ(player.Play(false), c.loads) << c.name;
        ++id;
    }
    CMidiPlayer missing;
    EXPECT_FALSE(missing.Load(999));
    EXPECT_FALSE(missing.Play(false));
}

TEST(MusicFormat, FailedLoadLeavesNoSongEvenAfterAGoodOne) {
    AudioRig rig;
    rig.AddMids(1, Mids(480, 4096, 0, {Block{EventBytes({{0, NoteOn(0, 60, 100), {}}})}}));
    // A maximum buffer of 4 cannot hold the 12-byte record, which makes this load fail.
    rig.AddMids(2, Mids(480, 4, 0, {Block{EventBytes({{0, NoteOn(0, 60, 100), {}}})}}));
    CMidiPlayer player;
    ASSERT_TRUE(player.Load(1));
    ASSERT_TRUE(player.Play(true));
    // The first song is still looping here, so the failing load must also have stopped it and
    // closed its stream.
    EXPECT_FALSE(player.Load(2));
    EXPECT_EQ(player.m_blocks, nullptr);
    EXPECT_EQ(player.m_stream, nullptr);
    EXPECT_FALSE(player.Play(true));
}
