/*
 * Reads plain files up to a byte limit and replaces files by way of a temporary neighbour,
 * reporting each failure as a problem kind plus an errno value. Reading goes to disk first and
 * turns to the table filled by HoldFileInMemory only when nothing is found at the path. Writing
 * runs in a fixed order: temporary file, flush, close, rename, folder flush. The table and the
 * write hook are plain globals without a lock, so neither may be changed while another thread
 * reads or writes files here.
 */
#include "host/system/FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

FileWriteHook g_writeHook = nullptr;

// The path is copied in but data is only borrowed. A slot is free exactly when data is null; its
// old path text may remain, so test data before comparing path.
struct MemoryFile {
    char path[256];
    const void* data;
    std::size_t size;
};
MemoryFile g_memoryFiles[MEMORY_FILES_MAX] = {};

const MemoryFile* FindMemoryFile(const char* path) {
    for (const MemoryFile& file : g_memoryFiles) {
        if (file.data && std::strcmp(file.path, path) == 0) {
            return &file;
        }
    }
    return nullptr;
}

constexpr const char* TEMPORARY_SUFFIX = ".tmp";

// Callers may pass a null error when they don't want the reason.
void Fail(FileError* error, FileProblem problem, int number) {
    if (error) {
        error->problem = problem;
        error->number = number;
    }
}

// A file that is there but is no plain file; a directory keeps its own error number so that
// the reason reads "Is a directory".
void FailNotRegular(FileError* error, mode_t mode) {
    Fail(error, FileProblem::NotRegular, S_ISDIR(mode) ? EISDIR : 0);
}

// The same at the temporary name of a safe write, which then cannot be made.
void FailNotRegularTemporary(FileError* error, mode_t mode) {
    Fail(error, FileProblem::CannotCreate, S_ISDIR(mode) ? EISDIR : 0);
}

// Opened without waiting, a plain file is then read and written the ordinary way.
void ClearNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
}

// close may overwrite errno, so the value of the call that failed is put back for whoever looks at
// it next.
void CloseKeepingErrno(int fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

long WriteBlock(int fd, const void* data, unsigned long size) {
    if (g_writeHook) {
        return g_writeHook(fd, data, size);
    }
    return static_cast<long>(::write(fd, data, size));
}

// write may take only part of a block: of 10 bytes it may accept 4, and the loop goes on with the
// remaining 6. A size of 0 succeeds without any write.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const long written = WriteBlock(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // No progress and no error would repeat for ever, so it is turned into a failure with an
        // errno of its own.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// "<path>.tmp" without allocating; false when it does not fit.
bool TemporaryName(const char* path, char* out, std::size_t size) {
    // snprintf returns the length it needed, not what it stored. With 4096 bytes, a path of 4091
    // characters plus the suffix makes 4095 and fits; one character more leaves no room for the
    // terminator and is refused.
    const int n = std::snprintf(out, size, "%s%s", path, TEMPORARY_SUFFIX);
    return n > 0 && static_cast<std::size_t>(n) < size;
}

// Flushes the folder that holds path, so that a rename in it lasts too.
void SyncFolderOf(const char* path) {
    // "save/a.dat" gives "save", "/a.dat" gives "/", and "a.dat" gives ".". Failures are ignored
    // because the rename has already taken place.
    const char* slash = std::strrchr(path, '/');
    std::string folder = ".";
    if (slash == path) {
        folder = "/";
    } else if (slash) {
        folder.assign(path, slash);
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

const char* FileErrorReason(const FileError& error) {
    if (error.problem == FileProblem::None) {
        return "no error";
    }
    if (error.number == 0) {
        return "not a regular file";
    }
    return std::strerror(error.number);
}

std::string DescribeFileError(const char* path, const FileError& error) {
    const char* what = "";
    bool temporary = false;
    switch (error.problem) {
    case FileProblem::None:
        what = "no error";
        break;
    case FileProblem::Missing:
    case FileProblem::CannotOpen:
        what = "cannot open";
        break;
    case FileProblem::NotRegular:
    case FileProblem::CannotRead:
        what = "cannot read";
        break;
    case FileProblem::CannotCreate:
        what = "cannot create";
        temporary = true;
        break;
    case FileProblem::CannotWrite:
        what = "cannot write";
        temporary = true;
        break;
    case FileProblem::CannotReplace:
        what = "cannot replace";
        break;
    }
    std::string text = path;
    if (temporary) {
        text += TEMPORARY_SUFFIX;
    }
    return text + ": " + what + ": " + FileErrorReason(error);
}

bool ReadFileBounded(const char* path, std::size_t maxBytes, void* buffer, std::size_t* size,
                     FileError* error) {
    *size = 0;
    Fail(error, FileProblem::None, 0);
    // Without O_NONBLOCK a named pipe would wait for a writer for ever; it is refused below.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Only ENOENT leads to the held bytes: a file that exists but cannot be opened is
        // reported, not hidden behind the copy in memory.
        const MemoryFile* held = errno == ENOENT ? FindMemoryFile(path) : nullptr;
        if (held) {
            *size = held->size < maxBytes ? held->size : maxBytes;
            std::memcpy(buffer, held->data, *size);
            return true;
        }
        Fail(error, errno == ENOENT ? FileProblem::Missing : FileProblem::CannotOpen, errno);
        return false;
    }
    // The open descriptor is examined rather than the path, so the answer concerns the very file
    // that will be read.
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        Fail(error, FileProblem::CannotRead, errno);
        CloseKeepingErrno(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        FailNotRegular(error, info.st_mode);
        ::close(fd);
        return false;
    }
    ClearNonBlocking(fd);
    char* out = static_cast<char*>(buffer);
    std::size_t got = 0;
    // A read may return less than asked, so it repeats until the limit or the end of the file (0).
    // A file longer than maxBytes also succeeds, and the size alone does not tell the caller it
    // was cut.
    while (got < maxBytes) {
        const ssize_t n = ::read(fd, out + got, maxBytes - got);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // The size stays 0 here, even if earlier rounds already put bytes into the buffer.
            Fail(error, FileProblem::CannotRead, errno);
            CloseKeepingErrno(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    *size = got;
    return true;
}

bool ReadFileBounded(const char* path, std::size_t maxBytes, std::string* out, FileError* error) {
    // The string takes its full maxBytes before the read, so the limit is also the memory used
    // meanwhile; a failed read leaves it empty.
    out->assign(maxBytes, '\0');
    std::size_t size = 0;
    const bool read = ReadFileBounded(path, maxBytes, out->data(), &size, error);
    out->resize(size);
    return read;
}

bool WriteFileSafely(const char* path, const void* data, std::size_t size, FileError* error) {
    Fail(error, FileProblem::None, 0);
    char temporary[4096];
    if (!TemporaryName(path, temporary, sizeof temporary)) {
        Fail(error, FileProblem::CannotCreate, ENAMETOOLONG);
        return false;
    }
    // Neither waits on a named pipe nor writes through a link: what is not a plain file at the
    // temporary name is refused.
    const int fd =
        ::open(temporary,
               O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Saved first, since lstat may change errno. lstat looks at a link itself, so a link at
        // the temporary name counts as not regular.
        const int number = errno;
        struct stat info = {};
        if (::lstat(temporary, &info) == 0 && !S_ISREG(info.st_mode)) {
            FailNotRegularTemporary(error, info.st_mode);
        } else {
            Fail(error, FileProblem::CannotCreate, number);
        }
        return false;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        Fail(error, FileProblem::CannotCreate, errno);
        CloseKeepingErrno(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        // A named pipe that has a reader opens; it is still neither written to nor removed.
        FailNotRegularTemporary(error, info.st_mode);
        ::close(fd);
        return false;
    }
    ClearNonBlocking(fd);
    // The data must reach the disk before the rename; otherwise a crash could leave the real name
    // on an incomplete file. The || stops at the first failure, so errno belongs to that step.
    if (!WriteAll(fd, static_cast<const char*>(data), size) || ::fsync(fd) != 0) {
        Fail(error, FileProblem::CannotWrite, errno);
        CloseKeepingErrno(fd);
        ::unlink(temporary);
        return false;
    }
    // close can still report a failed write, so the rename waits for its result.
    if (::close(fd) != 0) {
        Fail(error, FileProblem::CannotWrite, errno);
        ::unlink(temporary);
        return false;
    }
    // rename swaps the name in one step: anyone opening path gets the old file or the complete new
    // one.
    if (::rename(temporary, path) != 0) {
        Fail(error, FileProblem::CannotReplace, errno);
        ::unlink(temporary);
        return false;
    }
    SyncFolderOf(path);
    return true;
}

bool WriteFileSafely(const char* path, const std::string& bytes, FileError* error) {
    return WriteFileSafely(path, bytes.data(), bytes.size(), error);
}

bool RemoveLeftoverTemporary(const char* path) {
    char temporary[4096];
    if (!TemporaryName(path, temporary, sizeof temporary)) {
        return false;
    }
    struct stat info = {};
    return ::lstat(temporary, &info) == 0 && S_ISREG(info.st_mode) && ::unlink(temporary) == 0;
}

bool HoldFileInMemory(const char* path, const void* data, std::size_t size) {
    // The array needs room for the terminator: 255 characters fit, 256 do not.
    if (std::strlen(path) >= sizeof g_memoryFiles[0].path) {
        return false;
    }
    MemoryFile* place = nullptr;
    // The first free slot is only remembered while the search goes on, because the same path may
    // sit in a later slot; stopping early would hold it twice.
    for (MemoryFile& file : g_memoryFiles) {
        if (file.data && std::strcmp(file.path, path) == 0) {
            place = &file;
            break;
        }
        if (!file.data && !place) {
            place = &file;
        }
    }
    if (!data) {
        // place may be just a free slot here, so data tells whether the path was found. Forgetting
        // an unknown path still counts as success.
        if (place && place->data) {
            place->data = nullptr;
            place->size = 0;
        }
        return true;
    }
    if (!place) {
        return false;
    }
    std::snprintf(place->path, sizeof place->path, "%s", path);
    place->data = data;
    place->size = size;
    return true;
}

const char* CurrentFolder(char* out, std::size_t size) {
    // getcwd also fails when the buffer is too small for the path.
    if (::getcwd(out, size) == nullptr) {
        std::snprintf(out, size, "(不明)");
    }
    return out;
}

void SetFileWriteHook(FileWriteHook hook) {
    g_writeHook = hook;
}

} // namespace host
