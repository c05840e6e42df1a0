#include "app/SettingsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

SettingsFile::WriteHook g_writeHook = nullptr;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One line without its line end; at the end of the file an empty string. A line of any
// length is read whole, so white space in front of a number never hides it.
bool ReadLine(std::FILE* file, std::string* line) {
    line->clear();
    int c = std::getc(file);
    if (c == EOF) {
        return false;
    }
    while (c != EOF && c != '\n') {
        line->push_back(static_cast<char>(c));
        c = std::getc(file);
    }
    return true;
}

long WriteBlock(int fd, const void* data, unsigned long size) {
    if (g_writeHook) {
        return g_writeHook(fd, data, size);
    }
    return static_cast<long>(::write(fd, data, size));
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const long written = WriteBlock(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The folder that holds path, so the rename itself can be made to last.
std::string FolderOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        return ".";
    }
    if (slash == path) {
        return "/";
    }
    return std::string(path, slash);
}

void Complain(const char* path, const char* what, int error) {
    std::fprintf(stderr, "%s: %s: %s; the settings on disk are unchanged\n", path, what,
                 std::strerror(error));
}

} // namespace

std::int32_t SettingsFile::ParseValue(const char* line) {
    const char* p = line;
    while (IsSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Counted in 64 bits and held at the edge of the 32-bit range once it is passed.
    constexpr std::int64_t LIMIT = 2147483648LL;
    std::int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value < LIMIT) {
            value = value * 10 + (*p - '0');
        }
        ++p;
    }
    if (negative) {
        value = value > LIMIT ? -LIMIT : -value;
    } else if (value > LIMIT - 1) {
        value = LIMIT - 1;
    }
    return static_cast<std::int32_t>(value);
}

bool SettingsFile::Load(const char* path, std::int32_t (&values)[SETTINGS_COUNT]) {
    std::FILE* file = std::fopen(path, "r");
    if (!file) {
        if (errno != ENOENT) {
            std::fprintf(stderr, "%s: %s; using the default settings\n", path,
                         std::strerror(errno));
        }
        for (int i = 0; i < SETTINGS_COUNT; ++i) {
            values[i] = DEFAULT_SETTINGS[i];
        }
        return false;
    }
    std::string line;
    for (int i = 0; i < SETTINGS_COUNT; ++i) {
        if (!ReadLine(file, &line)) {
            line.clear();
        }
        values[i] = ParseValue(line.c_str());
    }
    std::fclose(file);
    return true;
}

bool SettingsFile::Save(const char* path, const std::int32_t (&values)[SETTINGS_COUNT]) {
    std::string text;
    for (int i = 0; i < SETTINGS_COUNT; ++i) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d\n", static_cast<int>(values[i]));
        text += buffer;
    }

    const std::string temporary = std::string(path) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        Complain(temporary.c_str(), "cannot create", errno);
        return false;
    }
    if (!WriteAll(fd, text.data(), text.size()) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        Complain(temporary.c_str(), "cannot write", error);
        return false;
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Complain(temporary.c_str(), "cannot write", error);
        return false;
    }
    if (::rename(temporary.c_str(), path) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Complain(path, "cannot replace", error);
        return false;
    }
    // The new name is only safe once the folder's entry is on disk too.
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void SettingsFile::SetWriteHook(WriteHook hook) {
    g_writeHook = hook;
}
