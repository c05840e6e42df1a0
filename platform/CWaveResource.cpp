/*
 * Reads the format and samples of a WAVE resource straight from the program's own bytes, without
 * copying the resource. Load keeps only a pointer and a size; each read then starts a new
 * RiffReader over them, so the reads share no position and may come in any order. While nothing is
 * loaded, they return false or 0.
 */
#include "platform/CWaveResource.h"

#include "host/resources/ResourceTable.h"
#include "host/riff/RiffReader.h"

#include <cstring>
#include <new>

CWaveResource::CWaveResource(int waveId) {
    Load(waveId);
}

CWaveResource::~CWaveResource() {
    Free();
}

bool CWaveResource::Load(int waveId) {
    // Forgetting the old wave first means a failed search leaves the object empty instead of still
    // holding the earlier one.
    Free();
    host::ResourceData found;
    if (!host::FindResource(host::ResourceType::Wave, waveId, &found) || !found.data) {
        return false;
    }
    m_data = found.data;
    // Sizes are kept in 32 bits; a larger one is capped, since a plain cast would wrap 0x100000001
    // to 1.
    m_size = found.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(found.size);
    m_fromResource = true;
    return true;
}

bool CWaveResource::ReadFormat(host::WaveFormat* format) {
    if (!m_data || !format) {
        return false;
    }
    host::RiffReader file(m_data, m_size);
    if (!file.FindForm("WAVE") || !file.FindChunk("fmt ")) {
        return false;
    }
    // Plain PCM files often store only 16 bytes; the two missing ones (the extra-size
    // count) are not used for PCM and read as 0. Never read past the chunk.
    if (file.ChunkSize() < 16) {
        return false;
    }
    std::uint8_t bytes[host::WAVE_FORMAT_BYTES] = {};
    file.Read(bytes, host::WAVE_FORMAT_BYTES);
    *format = host::WaveFormat::FromBytes(bytes);
    return true;
}

std::uint32_t CWaveResource::DataSize() {
    if (!m_data) {
        return 0;
    }
    host::RiffReader file(m_data, m_size);
    if (!file.FindForm("WAVE") || !file.FindChunk("data")) {
        return 0;
    }
    return file.ChunkSize();
}

std::uint32_t CWaveResource::ReadData(std::uint8_t*& destination, std::uint32_t maximum) {
    if (!m_data) {
        return 0;
    }
    host::RiffReader file(m_data, m_size);
    if (!file.FindForm("WAVE") || !file.FindChunk("data")) {
        return 0;
    }
    if (!destination) {
        // An empty chunk still gets one byte.
        destination = new (std::nothrow) std::uint8_t[file.ChunkSize() ? file.ChunkSize() : 1];
        if (!destination) {
            return 0;
        }
    }
    return file.Read(destination, maximum);
}

void CWaveResource::Free() {
    // Resource bytes belong to the program image; only forget them.
    m_data = nullptr;
    m_size = 0;
    m_fromResource = false;
}
