/*
 * Decodes the record field by field at fixed offsets, so struct padding plays no part; the caller
 * must supply all 18 bytes.
 */
#include "host/audio/WaveFormat.h"

#include "host/bytes/LittleEndian.h"

namespace host {

WaveFormat WaveFormat::FromBytes(const std::uint8_t* bytes) {
    WaveFormat f;
    f.formatTag = ReadLe16(bytes);
    f.channels = ReadLe16(bytes + 2);
    f.samplesPerSec = ReadLe32(bytes + 4);
    f.avgBytesPerSec = ReadLe32(bytes + 8);
    f.blockAlign = ReadLe16(bytes + 12);
    f.bitsPerSample = ReadLe16(bytes + 14);
    f.extraSize = ReadLe16(bytes + 16);
    return f;
}

} // namespace host
