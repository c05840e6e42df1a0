#include "host/riff/RiffReader.h"

#include "host/bytes/LittleEndian.h"

#include <cstring>

namespace host {

RiffReader::RiffReader(const std::uint8_t* data, std::size_t size) {
    if (data) {
        m_file.data = data;
        // Resources are far below 4 GB; anything larger is cut to what a RIFF size can name.
        m_file.size = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
    }
}

// Walks the chunks of one level. Sizes are compared with what is left, so no sum can wrap.
bool RiffReader::FindIn(RiffSpan area, const char* id, const char* formType, RiffSpan* body) {
    std::uint32_t offset = 0;
    while (area.size - offset >= 8) {
        const std::uint8_t* header = area.data + offset;
        const std::uint32_t size = ReadLe32(header + 4);
        const std::uint32_t left = area.size - offset - 8;
        const bool match = std::memcmp(header, id, 4) == 0;
        if (size > left) {
            // A chunk that runs past its parent ends the walk: the file is damaged.
            return false;
        }
        if (match) {
            if (!formType) {
                *body = RiffSpan{header + 8, size};
                return true;
            }
            if (size >= 4 && std::memcmp(header + 8, formType, 4) == 0) {
                *body = RiffSpan{header + 12, size - 4};
                return true;
            }
        }
        // Chunks are padded to an even length; a final pad byte may be missing.
        std::uint32_t step = size + (size & 1u);
        if (step > left) {
            return false;
        }
        offset += 8 + step;
    }
    return false;
}

bool RiffReader::FindForm(const char* formType) {
    m_form = RiffSpan{};
    m_chunk = RiffSpan{};
    m_position = 0;
    if (!m_file.data) {
        return false;
    }
    return FindIn(m_file, "RIFF", formType, &m_form);
}

bool RiffReader::FindChunk(const char* chunkId) {
    m_chunk = RiffSpan{};
    m_position = 0;
    if (!m_form.data) {
        return false;
    }
    return FindIn(m_form, chunkId, nullptr, &m_chunk);
}

bool RiffReader::FindList(const char* listType) {
    m_chunk = RiffSpan{};
    m_position = 0;
    if (!m_form.data) {
        return false;
    }
    RiffSpan list;
    if (!FindIn(m_form, "LIST", listType, &list)) {
        return false;
    }
    m_form = list;
    return true;
}

std::uint32_t RiffReader::Read(void* destination, std::uint32_t count) {
    if (!m_chunk.data || !destination) {
        return 0;
    }
    const std::uint32_t left = m_chunk.size - m_position;
    const std::uint32_t n = count < left ? count : left;
    if (n > 0) {
        std::memcpy(destination, m_chunk.data + m_position, n);
    }
    m_position += n;
    return n;
}

} // namespace host
