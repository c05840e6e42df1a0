#pragma once

#include "platform/SettingsFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>

// "Zanbit.ini": one decimal value a line, in the order of platform/SettingsFormat.h.
constexpr const char* SETTINGS_FILE_NAME = "Zanbit.ini";
// 22 short lines take a few hundred bytes; a file is read no further than this, whatever it
// holds beyond.
constexpr std::size_t SETTINGS_MAX_BYTES = 64 * 1024;

// The settings file on disk. Reading never fails and never waits: a missing file, one that
// cannot be read (a directory, a named pipe, ...) and an empty one give the defaults, a short
// file leaves its missing lines at 0; all but the missing file say so in one line on standard
// error. Writing goes to a new file beside the old one that is then renamed over it, so the old
// file stays whole until the new one is.
class SettingsFile {
public:
    // The C library's atoi: leading white space, an optional sign, the digits that follow;
    // no digits give 0. Values beyond 32 bits stop at the nearest end of the range.
    static std::int32_t ParseValue(const char* line);

    // Fills values from the file. False when there was no file to read (values = defaults).
    static bool Load(const char* path, std::int32_t (&values)[SETTINGS_COUNT]);

    // Writes the 22 values as "%d\n" lines. False, with the reason on standard error and in
    // reason, when the file could not be written; the file on disk is then the one that was there.
    static bool Save(const char* path, const std::int32_t (&values)[SETTINGS_COUNT],
                     std::string* reason = nullptr);
};
