#include "enemies/CDataFile.h"

#include "enemies/EnemyDataFormat.h"

CDataFile::CDataFile() = default;

CDataFile::~CDataFile() {
    if (IsOpen()) {
        Close();
    }
}

int CDataFile::Open(const std::string& name, int mode) {
    if (IsOpen()) {
        Close();
    }
    m_mode = mode;
    m_ranOut = false;
    m_endedInsideValue = false;
    if (mode != MODE_READ) {
        return 0;
    }
    m_file = std::fopen(name.c_str(), "rb");
    if (m_file == nullptr) {
        return 0;
    }
    // Our own buffer stands in for the archive's; the stream's own would only copy twice.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    m_bufferFill = 0;
    m_bufferPos = 0;
    return 1;
}

int CDataFile::OpenMemory(const std::uint8_t* data, std::size_t size, int mode) {
    if (IsOpen()) {
        Close();
    }
    m_mode = mode;
    m_ranOut = false;
    m_endedInsideValue = false;
    if (mode != MODE_READ) {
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
    if (m_memory != nullptr) {
        if (m_memoryPos >= m_memorySize) {
            return false;
        }
        byte = m_memory[m_memoryPos++];
        return true;
    }
    if (m_file == nullptr) {
        return false;
    }
    if (m_bufferPos >= m_bufferFill) {
        m_bufferFill = std::fread(m_buffer, 1, BUFFER_SIZE, m_file);
        m_bufferPos = 0;
        if (m_bufferFill == 0) {
            return false;
        }
    }
    byte = m_buffer[m_bufferPos++];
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
        m_endedInsideValue = true;
        return 0;
    }
    const int high = b0 ^ m_key;
    const int low = b1 ^ m_key ^ ENEMY_DATA_FIXED;
    return high * 256 + low;
}

void CDataFile::Close() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_memory = nullptr;
    m_memorySize = 0;
    m_memoryPos = 0;
    m_bufferFill = 0;
    m_bufferPos = 0;
}

void CDataFile::SetKey(unsigned char key) {
    m_key = key;
}
