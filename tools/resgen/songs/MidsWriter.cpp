/*
 * Turns a score's sorted events into the bytes of a RIFF file. The block payload is built first,
 * because the RIFF and data sizes written ahead of it depend on its length. Absolute ticks become
 * deltas from the event before, and that count runs on across block borders.
 */
#include "tools/resgen/songs/MidsWriter.h"

#include "host/bytes/LittleEndian.h"
#include "host/midi/MidiEventRecord.h"
#include "host/midi/MidiTypes.h"

#include <stdexcept>
#include <string>

std::vector<std::uint8_t> MidsWriter::Write(const Score& score, int blockCount) {
    std::vector<ScoreEvent> events = score.SortedEvents();
    const std::size_t total = events.size();
    const auto blocks = static_cast<std::size_t>(blockCount);
    // With at least one event per block, events[first] below always exists. A negative blockCount
    // becomes a huge unsigned value and is refused here too.
    if (blocks == 0 || total < blocks) {
        throw std::runtime_error("song has fewer events than blocks");
    }

    std::vector<std::uint8_t> data;
    host::AppendLe32(data, static_cast<std::uint32_t>(blocks));
    int previousTick = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        // Rounding down spreads the remainder without gaps or overlaps: 10 events in 3 blocks give
        // 0..3, 3..6 and 6..10.
        std::size_t first = b * total / blocks;
        std::size_t last = (b + 1) * total / blocks;
        std::uint32_t bytes = static_cast<std::uint32_t>(last - first) * kRecordBytes;
        if (bytes > kMaxBlockBytes) {
            throw std::runtime_error("block " + std::to_string(b) + " holds " +
                                     std::to_string(bytes) + " bytes");
        }
        host::AppendLe32(data, static_cast<std::uint32_t>(events[first].tick));
        host::AppendLe32(data, bytes);
        for (std::size_t i = first; i < last; ++i) {
            const ScoreEvent& e = events[i];
            std::uint8_t record[host::MidiEventRecord::BYTES];
            host::MidiEventRecord::Write(record, static_cast<std::uint32_t>(e.tick - previousTick),
                                         (static_cast<std::uint32_t>(e.kind) << 24) |
                                             host::MidiEventData(e.data));
            data.insert(data.end(), record, record + host::MidiEventRecord::BYTES);
            previousTick = e.tick;
        }
    }

    std::vector<std::uint8_t> out;
    host::AppendTag(out, "RIFF");
    // The size counts what follows this field: form type 4, fmt header 8, fmt body 12, data header
    // 8, then the payload.
    host::AppendLe32(out, static_cast<std::uint32_t>(4 + 8 + 12 + 8 + data.size()));
    host::AppendTag(out, "MIDS");
    host::AppendTag(out, "fmt ");
    host::AppendLe32(out, 12);
    host::AppendLe32(out, static_cast<std::uint32_t>(score.Division()));
    host::AppendLe32(out, kMaxBlockBytes);
    host::AppendLe32(out, 0); // flags: every record carries its stream id
    host::AppendTag(out, "data");
    host::AppendLe32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}
