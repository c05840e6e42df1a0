#include "app/SettingsFile.h"

#include "host/system/FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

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

void Complain(const std::string& description) {
    std::fprintf(stderr, "%s; the settings on disk are unchanged\n", description.c_str());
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

    host::FileError error;
    if (!host::WriteFileSafely(path, text, &error)) {
        Complain(host::DescribeFileError(path, error));
        return false;
    }
    return true;
}
