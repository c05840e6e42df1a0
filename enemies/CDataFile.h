#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reader of the scrambled 16-bit values of the enemy data file, read byte by byte from the
// start through a 4096-byte buffer of its own. It is read again at every round, so reading
// allocates nothing: the file is reached through its descriptor alone. It reads a file by name or,
// for tools and tests, a block of memory. A value that cannot be read comes back as 0 and is
// remembered in RanOut().
class CDataFile {
public:
    static constexpr int MODE_READ = 1;
    static constexpr int BUFFER_SIZE = 4096;

    CDataFile();
    virtual ~CDataFile();
    CDataFile(const CDataFile&) = delete;
    CDataFile& operator=(const CDataFile&) = delete;

    // Returns 1 on success, 0 if the file cannot be opened.
    int Open(const std::string& name, int mode);
    // Reads the given bytes instead of a file; they must outlive the reading.
    int OpenMemory(const std::uint8_t* data, std::size_t size, int mode);
    int ReadValue();
    void Close();
    void SetKey(unsigned char key);

    bool IsOpen() const { return m_file >= 0 || m_memory != nullptr; }
    // A read found no byte at all, or only the first byte of a value.
    bool RanOut() const { return m_ranOut; }
    bool EndedInsideValue() const { return m_endedInsideValue; }

private:
    // What both opens do first: close what is open and start afresh in `mode`; false when
    // the mode is not one the file can be opened in.
    bool BeginOpen(int mode);
    bool ReadByte(std::uint8_t& byte);

    int m_file = -1; // descriptor of the open file, -1 when none
    const std::uint8_t* m_memory = nullptr;
    std::size_t m_memorySize = 0;
    std::size_t m_memoryPos = 0;
    std::uint8_t m_buffer[BUFFER_SIZE] = {};
    std::size_t m_bufferFill = 0;
    std::size_t m_bufferPos = 0;
    int m_mode = 0;
    unsigned char m_key = 0;
    bool m_ranOut = false;
    bool m_endedInsideValue = false;
};
