/*
 * Turns a file or a caller's block of memory into a run of decoded 16-bit values. Both opens go
 * through BeginOpen and end by pointing m_memory at the bytes, and that pointer doubles as the
 * open flag. ReadValue then takes two bytes at a time and decodes them with m_key, so SetKey has
 * to come before the reading; opening and closing leave the key alone.
 */
#include "enemies/CDataFile.h"

#include "enemies/EnemyDataFormat.h"

static_assert(ENEMY_DATA_MAX_BYTES <= CDataFile::BUFFER_SIZE, "the longest file fits the buffer");

CDataFile::CDataFile() = default;

CDataFile::~CDataFile() {
    if (IsOpen()) {
        Close();
    }
}

bool CDataFile::BeginOpen(int mode) {
    if (IsOpen()) {
        Close();
    }
    m_mode = mode;
    m_openError = {};
    m_ranOut = false;
    m_endedInsideValue = false;
    return mode == MODE_READ;
}

int CDataFile::Open(const std::string& name, int mode) {
    if (!BeginOpen(mode)) {
        return 0;
    }
    std::size_t size = 0;
    // m_memory is set only after this succeeds, so a failed open leaves the reader closed.
    if (!host::ReadFileBounded(name.c_str(), ENEMY_DATA_MAX_BYTES, m_buffer, &size, &m_openError)) {
        return 0;
    }
    m_memory = m_buffer;
    m_memorySize = size;
    m_memoryPos = 0;
    return 1;
}

int CDataFile::OpenMemory(const std::uint8_t* data, std::size_t size, int mode) {
    if (!BeginOpen(mode)) {
        return 0;
    }
    // An empty block still counts as an open, empty file.
    static const std::uint8_t empty = 0;
    m_memory = data != nullptr ? data : &empty;
    m_memorySize = data != nullptr ? size : 0;
    m_memoryPos = 0;
    return 1;
}

bool CDataFile::ReadByte(std::uint8_t& byte) {
    if (m_memory == nullptr || m_memoryPos >= m_memorySize) {
        return false;
    }
    byte = m_memory[m_memoryPos++];
    return true;
}

int CDataFile::ReadValue() {
    if (m_mode != MODE_READ) {
        return 0;
    }
    std::uint8_t b0 = 0;
    std::uint8_t b1 = 0;
    if (!ReadByte(b0)) {
        m_ranOut = true;
        return 0;
    }
    if (!ReadByte(b1)) {
        m_ranOut = true;
        // With five bytes, two values decode and the third read ends here.
        m_endedInsideValue = true;
        return 0;
    }
    return DecodeEnemyDataValue(b0, b1, m_key);
}

void CDataFile::Close() {
    m_memory = nullptr;
    m_memorySize = 0;
    m_memoryPos = 0;
}

void CDataFile::SetKey(unsigned char key) {
    m_key = key;
}
