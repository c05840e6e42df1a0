#pragma once

#include "host/audio/WaveFormat.h"

#include <cstdint>

// A WAVE resource of the program, read in place: its "fmt " and "data" chunks are found
// afresh by each read.
class CWaveResource {
public:
    CWaveResource() = default;
    explicit CWaveResource(int waveId);
    virtual ~CWaveResource();
    CWaveResource(const CWaveResource&) = delete;
    CWaveResource& operator=(const CWaveResource&) = delete;

    // Finds the WAVE resource; false when there is none.
    bool Load(int waveId);
    // Copies the first 18 bytes of the "fmt " chunk into `format`; false when empty or there is
    // no usable "fmt " chunk.
    bool ReadFormat(host::WaveFormat* format);
    // Bytes of the "data" chunk; 0 when empty or the file is damaged.
    std::uint32_t DataSize();
    // Copies the "data" chunk into `destination`, at most `maximum` bytes, and returns the
    // count. With a null destination it first allocates room for the whole chunk (new[]; the
    // caller deletes it).
    std::uint32_t ReadData(std::uint8_t*& destination, std::uint32_t maximum);
    // Forgets the data.
    void Free();

    const std::uint8_t* m_data = nullptr;
    std::uint32_t m_size = 0;
    bool m_fromResource = false; // the bytes belong to the resource and are never freed
};
