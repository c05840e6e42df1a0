#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// A run of bytes inside a RIFF file held in memory.
struct RiffSpan {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
};

// Reads the chunks of a RIFF file held in memory, the way the game's resources are stored:
// find the form, descend into one of its chunks, read from it. Every size in the file is
// checked against the bytes really there: a chunk that claims to run past the end is an
// error, never a read outside the data.
class RiffReader {
public:
    RiffReader(const std::uint8_t* data, std::size_t size);

    // Finds the "RIFF" form of the given type (four characters) among the top-level chunks and
    // makes it the current form. False when there is none or its size runs past the data.
    bool FindForm(const char* formType);
    // Finds the first chunk with the given id inside the current form and makes it the current
    // chunk, positioned at its start. False when there is none or it runs past the form.
    bool FindChunk(const char* chunkId);
    // Finds the first "LIST" chunk of the given type inside the current form and makes it the
    // current form, so that FindChunk looks inside it. False when there is none.
    bool FindList(const char* listType);

    // The current form's body, after its type.
    RiffSpan Form() const { return m_form; }

    // The current chunk's body (empty when no chunk was found).
    RiffSpan Chunk() const { return m_chunk; }
    std::uint32_t ChunkSize() const { return m_chunk.size; }
    // Copies up to count bytes from the current position in the chunk; returns the count
    // copied, which is less than asked at the chunk's end.
    std::uint32_t Read(void* destination, std::uint32_t count);

private:
    static bool FindIn(RiffSpan area, const char* id, const char* formType, RiffSpan* body);

    RiffSpan m_file;
    RiffSpan m_form;
    RiffSpan m_chunk;
    std::uint32_t m_position = 0;
};

} // namespace host
