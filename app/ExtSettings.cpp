#include "app/ExtSettings.h"

#include "app/SettingsFile.h"
#include "cpu/CpuLevel.h"
#include "host/system/Diagnostic.h"
#include "host/system/FileAccess.h"
#include "net/CRollbackSession.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The file is a dozen short lines; a larger one is read this far and the rest taken as absent,
// so no file can make the game wait or fill its memory.
constexpr std::size_t READ_LIMIT = 64 * 1024;

struct IntKey {
    const char* name;
    std::int32_t ExtSettings::*field;
    std::int32_t low;
    std::int32_t high;
};

// The keys in the order the file is written.
const IntKey INT_KEYS[] = {
    {"fullscreen", &ExtSettings::m_fullscreen, 0, 1},
    {"keepAspect", &ExtSettings::m_keepAspect, 0, 1},
    {"integerScale", &ExtSettings::m_integerScale, 0, 1},
    {"language", &ExtSettings::m_language, LANGUAGE_JAPANESE, LANGUAGE_ENGLISH},
    {"effectsVolume", &ExtSettings::m_effectsVolume, 0, 100},
    {"musicVolume", &ExtSettings::m_musicVolume, 0, 100},
    {"mode", &ExtSettings::m_mode, MODE_TWO_PLAYERS, MODE_CPU_WATCH},
    {"cpuLevel", &ExtSettings::m_cpuLevel, CPU_LEVEL_MIN, CPU_LEVEL_MAX},
    {"cpuLevel1", &ExtSettings::m_cpuLevel1, CPU_LEVEL_MIN, CPU_LEVEL_MAX},
    {"matchLength", &ExtSettings::m_matchLength, 0, 7},
    {"cpuMatchLength", &ExtSettings::m_cpuMatchLength, 0, 7},
    {"watchMatchLength", &ExtSettings::m_watchMatchLength, 0, 7},
    {"netDelay", &ExtSettings::m_netDelay, NET_DELAY_AUTO, NET_MAX_DELAY},
    {"netPort", &ExtSettings::m_netPort, 1, 65535},
};
// The text keys, written after the numbers in this order.
struct TextKey {
    const char* name;
    char (ExtSettings::*field)[EXT_NET_HOST_MAX + 1];
};
const TextKey TEXT_KEYS[] = {
    {"netHost", &ExtSettings::m_netHost},
    {"netLobby", &ExtSettings::m_netLobby},
    {"netStun", &ExtSettings::m_netStun},
    {"netTurn", &ExtSettings::m_netTurn},
    {"netTurnUser", &ExtSettings::m_netTurnUser},
    {"netTurnPassword", &ExtSettings::m_netTurnPassword},
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// [begin, end) without the white space around it.
void Trim(const char** begin, const char** end) {
    while (*begin < *end && IsSpace(**begin)) {
        ++*begin;
    }
    while (*end > *begin && IsSpace((*end)[-1])) {
        --*end;
    }
}

bool SameKey(const char* begin, const char* end, const char* name) {
    const std::size_t length = std::strlen(name);
    return static_cast<std::size_t>(end - begin) == length && std::memcmp(begin, name, length) == 0;
}

// A host name or address: printable ASCII without spaces, of a usable length.
bool UsableHost(const char* begin, const char* end) {
    if (end - begin > EXT_NET_HOST_MAX) {
        return false;
    }
    for (const char* p = begin; p < end; ++p) {
        if (*p <= ' ' || *p > '~') {
            return false;
        }
    }
    return true;
}

// A match length is a choice too: one not listed is the default, never a near one.
std::int32_t UsableLength(std::int32_t ExtSettings::*field, std::int32_t value) {
    if (field == &ExtSettings::m_matchLength && !MatchLengthUsable(value)) {
        return MATCH_LENGTH_DEFAULT_TWO_PLAYERS;
    }
    if (field == &ExtSettings::m_cpuMatchLength && !MatchLengthUsable(value)) {
        return MATCH_LENGTH_DEFAULT_CPU;
    }
    if (field == &ExtSettings::m_watchMatchLength && !MatchLengthUsable(value)) {
        return MATCH_ENDLESS;
    }
    return value;
}

} // namespace

void ExtSettings::Reset() {
    *this = ExtSettings();
}

std::int32_t* ExtSettings::MatchLengthField(std::int32_t mode) {
    if (mode == MODE_VERSUS_CPU) {
        return &m_cpuMatchLength;
    }
    return mode == MODE_CPU_WATCH ? &m_watchMatchLength : &m_matchLength;
}

std::int32_t ExtSettings::MatchLengthOf(std::int32_t mode) const {
    return *const_cast<ExtSettings*>(this)->MatchLengthField(mode);
}

void ExtSettings::Clamp() {
    // The mode is a choice, not an amount: one the game does not know is the default (two
    // players), never the nearest mode (a watch mode that leaves the title by itself).
    if (m_mode < MODE_TWO_PLAYERS || m_mode > MODE_CPU_WATCH) {
        m_mode = MODE_TWO_PLAYERS;
    }
    for (const IntKey& key : INT_KEYS) {
        std::int32_t& value = this->*key.field;
        value = UsableLength(key.field, value);
        if (value < key.low) {
            value = key.low;
        } else if (value > key.high) {
            value = key.high;
        }
    }
    for (const TextKey& key : TEXT_KEYS) {
        char* text = this->*key.field;
        text[EXT_NET_HOST_MAX] = '\0';
        if (!UsableHost(text, text + std::strlen(text))) {
            text[0] = '\0';
        }
    }
}

bool ExtSettings::ParseLine(const char* line) {
    const char* begin = line;
    const char* end = line + std::strlen(line);
    Trim(&begin, &end);
    if (begin == end || *begin == '#' || *begin == ';') {
        return false;
    }
    const char* equals = static_cast<const char*>(std::memchr(begin, '=', end - begin));
    if (!equals) {
        return false;
    }
    const char* keyEnd = equals;
    const char* value = equals + 1;
    const char* valueEnd = end;
    Trim(&begin, &keyEnd);
    Trim(&value, &valueEnd);
    for (const IntKey& key : INT_KEYS) {
        if (SameKey(begin, keyEnd, key.name)) {
            const std::string text(value, valueEnd);
            std::int32_t number = UsableLength(key.field, SettingsFile::ParseValue(text.c_str()));
            if (key.field == &ExtSettings::m_mode && (number < key.low || number > key.high)) {
                number = MODE_TWO_PLAYERS; // a choice, not an amount: see Clamp
            } else if (number < key.low) {
                number = key.low;
            } else if (number > key.high) {
                number = key.high;
            }
            this->*key.field = number;
            return true;
        }
    }
    for (const TextKey& key : TEXT_KEYS) {
        if (SameKey(begin, keyEnd, key.name)) {
            char* text = this->*key.field;
            // A name that cannot be a host is dropped whole: a shortened one would name another.
            if (!UsableHost(value, valueEnd)) {
                text[0] = '\0';
                return false;
            }
            std::memcpy(text, value, static_cast<std::size_t>(valueEnd - value));
            text[valueEnd - value] = '\0';
            return true;
        }
    }
    return false;
}

bool ExtSettings::Load(const char* path) {
    Reset();
    std::string text;
    host::FileError error;
    // One byte past the limit tells a file that ends there from one that goes on.
    if (!host::ReadFileBounded(path, READ_LIMIT + 1, &text, &error)) {
        if (error.problem != host::FileProblem::Missing) {
            host::Diagnostic("%s; using the default settings",
                             host::DescribeFileError(path, error).c_str());
        }
        return false;
    }
    const bool cut = text.size() > READ_LIMIT;
    if (cut) {
        host::Diagnostic("%s: longer than %zu KiB; the lines past it are not read", path,
                         READ_LIMIT / 1024);
        text.resize(READ_LIMIT);
    }
    // A line cut by the read limit is not taken: it may have lost part of its value.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        if (newline == std::string::npos && cut) {
            break;
        }
        const std::size_t stop = newline == std::string::npos ? text.size() : newline;
        ParseLine(text.substr(start, stop - start).c_str());
        start = stop + 1;
    }
    return true;
}

bool ExtSettings::Save(const char* path, std::string* reason) const {
    ExtSettings held = *this;
    held.Clamp();
    std::string text;
    for (const IntKey& key : INT_KEYS) {
        text += key.name;
        text += '=';
        text += std::to_string(held.*key.field);
        text += '\n';
    }
    for (const TextKey& key : TEXT_KEYS) {
        text += key.name;
        text += '=';
        text += held.*key.field;
        text += '\n';
    }
    host::FileError error;
    if (!host::WriteFileSafely(path, text, &error)) {
        const std::string why = host::DescribeFileError(path, error);
        host::Diagnostic("%s; the settings on disk are unchanged", why.c_str());
        if (reason) {
            *reason = why;
        }
        return false;
    }
    return true;
}
