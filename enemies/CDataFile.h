#pragma once

#include "host/system/FileAccess.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reader of the scrambled 16-bit values of the enemy data file, read byte by byte from the
// start. Open takes the file whole into a 4096-byte buffer of its own, at most the longest file
// the table can take (ENEMY_DATA_MAX_BYTES; the rest is never read), and only a plain file.
// It is read again at every round, so reading allocates nothing. It reads a file by name or,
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

    // Returns 1 on success, 0 if the file cannot be opened or read (OpenError says why).
    int Open(const std::string& name, int mode);
    // Reads the given bytes instead of a file; they must outlive the reading.
    int OpenMemory(const std::uint8_t* data, std::size_t size, int mode);
    int ReadValue();
    void Close();
    void SetKey(unsigned char key);

    bool IsOpen() const { return m_memory != nullptr; }
    const host::FileError& OpenError() const { return m_openError; }
    // A read found no byte at all, or only the first byte of a value.
    bool RanOut() const { return m_ranOut; }
    bool EndedInsideValue() const { return m_endedInsideValue; }

private:
    // What both opens do first: close what is open and start afresh in `mode`; false when
    // the mode is not one the file can be opened in.
    bool BeginOpen(int mode);
    bool ReadByte(std::uint8_t& byte);

    const std::uint8_t* m_memory = nullptr; // the bytes being read: the buffer or the caller's
    std::size_t m_memorySize = 0;
    std::size_t m_memoryPos = 0;
    std::uint8_t m_buffer[BUFFER_SIZE] = {};
    host::FileError m_openError;
    int m_mode = 0;
    unsigned char m_key = 0;
    bool m_ranOut = false;
    bool m_endedInsideValue = false;
};
