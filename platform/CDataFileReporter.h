#pragma once

#include "host/system/FileAccess.h"

#include <cstddef>

// Tells the player about an enemy data file the game cannot use. Without a table the game
// cannot start: a box names the file, the folder it was looked for in and the problem, and the
// program ends with status 1. Once a table is in use the game keeps it, and the problem goes to
// standard error. Neither allocates when nothing is shown.
class CDataFileReporter {
public:
    explicit CDataFileReporter(const char* fileName);
    virtual ~CDataFileReporter();

    // The problem of a file that could not be opened or read, in the words the reports use.
    static void DescribeFileError(const host::FileError& error, char* out, std::size_t size);

    [[noreturn]] void ShowFatal(const char* problem);
    void ReportKept(const char* problem);

    const char* m_fileName;
};
