#pragma once

#include <cstddef>
#include <string>

namespace host {

// What went wrong with a file.
enum class FileProblem {
    None,
    Missing,       // no file of that name
    CannotOpen,    // there, but it cannot be opened (permission, ...)
    NotRegular,    // a directory, a named pipe, a device, ...: never read
    CannotRead,    // opened, but a read failed
    CannotCreate,  // the temporary file of a safe write cannot be made (or is no plain file)
    CannotWrite,   // writing or flushing the temporary file failed
    CannotReplace, // the temporary file cannot be renamed over the file
};

struct FileError {
    FileProblem problem = FileProblem::None;
    int number = 0; // the system's error number, 0 when there is none (a named pipe, ...)
};

// The reason in words: the system's text for the error number, or "not a regular file".
const char* FileErrorReason(const FileError& error);

// "<file>: cannot read: Is a directory", naming the file the failing step worked on (the
// temporary file for a safe write's first steps).
std::string DescribeFileError(const char* path, const FileError& error);

// Reads a plain file from its start into buffer: at most maxBytes, anything beyond is left
// unread. Nothing but a regular file is read, and opening never waits (a named pipe with no
// writer, a device). Allocates nothing. False, with error filled, when nothing could be read.
bool ReadFileBounded(const char* path, std::size_t maxBytes, void* buffer, std::size_t* size,
                     FileError* error);
// The same into a string.
bool ReadFileBounded(const char* path, std::size_t maxBytes, std::string* out, FileError* error);

// Replaces the file whole or not at all: writes "<path>.tmp", flushes it to disk, renames it
// over path and flushes the folder. The temporary file must be a new or regular file; on
// failure it is removed and the file at path is the one that was there.
bool WriteFileSafely(const char* path, const void* data, std::size_t size, FileError* error);
bool WriteFileSafely(const char* path, const std::string& bytes, FileError* error);

// Removes the "<path>.tmp" a safe write cut short (a killed game) left behind: only a plain
// file of that name, never a link or a folder. True when one was removed.
bool RemoveLeftoverTemporary(const char* path);

// A file the game carries but could not put in its folder (a full disk, a folder it may not
// write) is read from memory instead: while nothing is at path, ReadFileBounded of exactly
// that path gives these bytes as a plain file's. The game reads its files by name from the
// current folder, so the name is the key. The bytes must outlive their use; null data
// forgets path. False when it cannot be held (a path longer than 255 bytes, no place left of
// MEMORY_FILES_MAX).
constexpr int MEMORY_FILES_MAX = 4;
bool HoldFileInMemory(const char* path, const void* data, std::size_t size);

// The current folder into out; "(不明)" when it cannot be told. Allocates nothing.
const char* CurrentFolder(char* out, std::size_t size);

// Tests make a write fail in the middle: the hook is called for every block instead of
// write(2) and returns what write would (bytes written, or -1 with errno set). Null restores.
using FileWriteHook = long (*)(int fd, const void* data, unsigned long size);
void SetFileWriteHook(FileWriteHook hook);

} // namespace host
