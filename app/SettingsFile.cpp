/*
 * Reads and writes a fixed number of decimal settings as text, one a line. Load takes the whole
 * file into memory, cuts it with NextLine and turns each piece into a number with ParseValue;
 * without usable text it copies the defaults instead. Save builds the complete text first and
 * hands it over in one write. No state is kept between calls.
 */
#include "app/SettingsFile.h"

#include "host/system/Diagnostic.h"
#include "host/system/FileAccess.h"

#include <cstdio>
#include <string>

namespace {

// Comparing directly keeps the result independent of the locale and valid for negative char
// values.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The line that starts at *pos, without its line end; *pos moves to the next line. False
// when no line is left.
bool NextLine(const std::string& text, std::size_t* pos, std::string* line) {
    // The position can stand one past the size after a last line without '\n', hence >=. A final
    // '\n' adds no empty line: "1\n" gives one line.
    if (*pos >= text.size()) {
        // Load parses the line even after False, so it must be empty to read as 0.
        line->clear();
        return false;
    }
    std::size_t end = text.find('\n', *pos);
    if (end == std::string::npos) {
        end = text.size();
    }
    line->assign(text, *pos, end - *pos);
    *pos = end + 1;
    return true;
}

void Complain(const std::string& description) {
    host::Diagnostic("%s; the settings on disk are unchanged", description.c_str());
}

} // namespace

std::int32_t SettingsFile::ParseValue(const char* line) {
    const char* p = line;
    while (IsSpace(*p)) {
        ++p;
    }
    bool negative = false;
    // One sign at most: "+-5" stops at the '-' and gives 0.
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Counted in 64 bits and held at the edge of the 32-bit range once it is passed.
    constexpr std::int64_t LIMIT = 2147483648LL;
    std::int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        // Stopping here keeps the product small: the largest value reached is 2147483647 * 10 + 9.
        // Further digits are skipped.
        if (value < LIMIT) {
            value = value * 10 + (*p - '0');
        }
        ++p;
    }
    if (negative) {
        // "-2147483648" is exactly LIMIT and still fits; without the minus it becomes 2147483647.
        value = value > LIMIT ? -LIMIT : -value;
    } else if (value > LIMIT - 1) {
        value = LIMIT - 1;
    }
    return static_cast<std::int32_t>(value);
}

bool SettingsFile::Load(const char* path, std::int32_t (&values)[SETTINGS_COUNT]) {
    std::string text;
    host::FileError error;
    bool found = host::ReadFileBounded(path, SETTINGS_MAX_BYTES, &text, &error);
    if (!found && error.problem != host::FileProblem::Missing) {
        host::Diagnostic("%s; using the default settings",
                         host::DescribeFileError(path, error).c_str());
    } else if (found && text.empty()) {
        // What a full disk or another tool can leave behind: no line at all.
        host::Diagnostic("%s: the file is empty; using the default settings", path);
        // Otherwise the loop below would set every value to 0 instead of its default.
        found = false;
    }
    if (!found) {
        for (int i = 0; i < SETTINGS_COUNT; ++i) {
            values[i] = DEFAULT_SETTINGS[i];
        }
        return false;
    }
    std::size_t pos = 0;
    int lines = 0;
    std::string line;
    for (int i = 0; i < SETTINGS_COUNT; ++i) {
        if (NextLine(text, &pos, &line)) {
            ++lines;
        }
        values[i] = ParseValue(line.c_str());
    }
    if (lines < SETTINGS_COUNT) {
        host::Diagnostic("%s: %d of %d lines; the missing ones read as 0", path, lines,
                         SETTINGS_COUNT);
    }
    return true;
}

bool SettingsFile::Save(const char* path, const std::int32_t (&values)[SETTINGS_COUNT],
                        std::string* reason) {
    std::string text;
    for (int i = 0; i < SETTINGS_COUNT; ++i) {
        // The longest text, "-2147483648\n", takes 13 bytes with its end.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d\n", static_cast<int>(values[i]));
        text += buffer;
    }

    host::FileError error;
    if (!host::WriteFileSafely(path, text, &error)) {
        const std::string why = host::DescribeFileError(path, error);
        Complain(why);
        if (reason) {
            *reason = why;
        }
        return false;
    }
    return true;
}
