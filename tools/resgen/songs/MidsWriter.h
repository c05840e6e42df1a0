#pragma once

#include "host/midi/MidiEventRecord.h"
#include "tools/resgen/songs/Score.h"

#include <cstdint>
#include <vector>

// Packs a song into the game's "MIDS" format: a RIFF form with a 12-byte fmt chunk (time
// division, maximum block size, flags 0) and a data chunk of blocks of 12-byte stream
// events (delta ticks, stream id 0, event). The events are shared out evenly over the
// number of blocks the player expects for the song.
class MidsWriter {
public:
    static constexpr std::uint32_t kMaxBlockBytes = 4096;
    static constexpr std::uint32_t kRecordBytes = host::MidiEventRecord::BYTES;

    // Throws when a block would not fit or a block would be empty.
    static std::vector<std::uint8_t> Write(const Score& score, int blockCount);
};
