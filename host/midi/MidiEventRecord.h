#pragma once

#include "host/bytes/LittleEndian.h"
#include "host/midi/MidiTypes.h"

#include <cstdint>

namespace host {

// One record of a stream block: delta time, stream id, event word, each four bytes
// little-endian; a long event's parameter bytes follow, padded to a multiple of four. The
// stream, the song player and the generator's song writer all read and write records here.
struct MidiEventRecord {
    static constexpr std::uint32_t BYTES = 12;

    std::uint32_t delta = 0;
    std::uint32_t word = 0;
    const std::uint8_t* params = nullptr; // a long event's parameters, paramLength bytes
    std::uint32_t paramLength = 0;
    std::uint32_t size = 0; // the whole record with its padded parameters

    // The padded room a long event's parameters take after the record; 0 for other events.
    static std::uint32_t ParamRoom(std::uint32_t eventWord) {
        return (eventWord & MEVT_F_LONG) ? (MidiEventData(eventWord) + 3u) & ~3u : 0;
    }

    // Reads the record at offset of the length bytes of events. False when fewer than BYTES
    // are left there, or a long event's parameters run past the end: the block ends there.
    bool Read(const std::uint8_t* events, std::uint32_t length, std::uint32_t offset) {
        if (offset > length || length - offset < BYTES) {
            return false;
        }
        const std::uint8_t* p = events + offset;
        const std::uint32_t eventWord = ReadLe32(p + 8);
        const std::uint32_t room = ParamRoom(eventWord);
        if (room > length - offset - BYTES) {
            return false;
        }
        delta = ReadLe32(p);
        word = eventWord;
        params = p + BYTES;
        paramLength = (eventWord & MEVT_F_LONG) ? MidiEventData(eventWord) : 0;
        size = BYTES + room;
        return true;
    }

    // Writes a record without parameters at out (BYTES bytes), stream id 0.
    static void Write(std::uint8_t* out, std::uint32_t delta, std::uint32_t word) {
        PutLe32(out, delta);
        PutLe32(out + 4, 0);
        PutLe32(out + 8, word);
    }
};

} // namespace host
