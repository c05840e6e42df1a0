#include "tools/resgen/songs/MidsWriter.h"

#include <stdexcept>
#include <string>

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

std::vector<std::uint8_t> MidsWriter::Write(const Score& score, int blockCount) {
    std::vector<ScoreEvent> events = score.SortedEvents();
    const std::size_t total = events.size();
    const auto blocks = static_cast<std::size_t>(blockCount);
    if (blocks == 0 || total < blocks) {
        throw std::runtime_error("song has fewer events than blocks");
    }

    std::vector<std::uint8_t> data;
    PutU32(data, static_cast<std::uint32_t>(blocks));
    int previousTick = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        std::size_t first = b * total / blocks;
        std::size_t last = (b + 1) * total / blocks;
        std::uint32_t bytes = static_cast<std::uint32_t>(last - first) * kRecordBytes;
        if (bytes > kMaxBlockBytes) {
            throw std::runtime_error("block " + std::to_string(b) + " holds " +
                                     std::to_string(bytes) + " bytes");
        }
        PutU32(data, static_cast<std::uint32_t>(events[first].tick));
        PutU32(data, bytes);
        for (std::size_t i = first; i < last; ++i) {
            const ScoreEvent& e = events[i];
            PutU32(data, static_cast<std::uint32_t>(e.tick - previousTick));
            PutU32(data, 0); // stream id
            PutU32(data, (static_cast<std::uint32_t>(e.kind) << 24) | (e.data & 0xFFFFFFu));
            previousTick = e.tick;
        }
    }

    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    PutU32(out, static_cast<std::uint32_t>(4 + 8 + 12 + 8 + data.size()));
    PutTag(out, "MIDS");
    PutTag(out, "fmt ");
    PutU32(out, 12);
    PutU32(out, static_cast<std::uint32_t>(score.Division()));
    PutU32(out, kMaxBlockBytes);
    PutU32(out, 0); // flags: every record carries its stream id
    PutTag(out, "data");
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}
