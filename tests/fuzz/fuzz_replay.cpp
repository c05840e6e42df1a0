// Feeds arbitrary bytes to the replay reader: as a whole file, and as the payload of a file
// whose header and check sum are right, so that the mutations reach the payload's own checks.
// A replay that is taken must say nothing, write back to the same bytes and read again; one
// that is refused must say why.

#include "replay/CReplay.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int b = 0; b < 4; ++b) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    }
}

std::uint32_t Crc(const std::uint8_t* data, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
}

// A file around the payload: magic, format 1 or 2, version "1.0", (format 2) the facts with
// their right check sum, sizes, CRC, packed bytes. Format 2 takes its facts' 22 bytes from the
// front of the payload.
std::vector<std::uint8_t> Wrap(const std::uint8_t* payload, std::size_t size, bool format2) {
    std::vector<std::uint8_t> file = {'Z', 'A', 'N', 'B', 'I', 'T', 'R', 'P'};
    Put32(file, format2 ? 2 : 1);
    file.push_back(3);
    file.push_back(0);
    file.insert(file.end(), {'1', '.', '0'});
    if (format2) {
        std::uint8_t facts[22] = {};
        const std::size_t taken = size < sizeof facts ? size : sizeof facts;
        if (taken > 0) {
            std::memcpy(facts, payload, taken);
        }
        payload += taken;
        size -= taken;
        file.push_back(26);
        file.push_back(0);
        file.insert(file.end(), facts, facts + sizeof facts);
        Put32(file, Crc(facts, sizeof facts));
    }
    uLongf packedSize = compressBound(static_cast<uLong>(size));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, payload, static_cast<uLong>(size), 1);
    Put32(file, static_cast<std::uint32_t>(size));
    Put32(file, static_cast<std::uint32_t>(packedSize));
    Put32(file, Crc(payload, size));
    file.insert(file.end(), packed.begin(), packed.begin() + static_cast<long>(packedSize));
    return file;
}

void Read(const std::uint8_t* data, std::size_t size) {
    CReplay replay;
    std::string problem;
    if (!replay.Decode(data, size, &problem)) {
        if (problem.empty() || !replay.m_frames.empty() || !replay.m_enemyData.empty()) {
            std::abort(); // a refusal says why and takes nothing
        }
        return;
    }
    if (!problem.empty()) {
        std::abort();
    }
    std::vector<std::uint8_t> again;
    replay.Encode(&again);
    CReplay back;
    if (!back.Decode(again.data(), again.size(), &problem) ||
        back.m_frames.size() != replay.m_frames.size() ||
        back.m_hashes.size() != replay.m_hashes.size() || back.m_enemyData != replay.m_enemyData ||
        std::memcmp(&back.m_start, &replay.m_start, sizeof back.m_start) != 0) {
        std::abort();
    }
    // Facts read are written back as they were; a file of format 1 writes its unknown ones
    // as format 2's empty facts, with the replay's frames.
    const CReplay::Facts& a = replay.m_facts;
    const CReplay::Facts& b = back.m_facts;
    if (!b.known || b.frames != replay.m_frames.size() ||
        (a.known && (a.began != b.began || a.mode != b.mode || a.cpuLevel[0] != b.cpuLevel[0] ||
                     a.cpuLevel[1] != b.cpuLevel[1] || a.gameLevel != b.gameLevel ||
                     a.wins[0] != b.wins[0] || a.wins[1] != b.wins[1] || a.winner != b.winner))) {
        std::abort();
    }
    for (std::size_t i = 0; i < replay.m_frames.size(); ++i) {
        if (!(back.m_frames[i] == replay.m_frames[i])) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the route; the rest is the file or the payload (format 2's facts
    // first).
    if (data[0] & 1) {
        const std::vector<std::uint8_t> file = Wrap(data + 1, size - 1, (data[0] & 2) != 0);
        Read(file.data(), file.size());
    } else {
        Read(data + 1, size - 1);
    }
    return 0;
}
