/*
 * Keeps the best result for each game level in memory and moves the set to and from a small text
 * file. Load reads a bounded amount and hands it to Parse, which fills m_best line by line or
 * leaves it all unset. Offer puts a result in m_best only when ArcadeRecordBetter prefers it, and
 * Save writes what Text builds. Offer changes memory only, so a new best lasts only if Save is
 * called after it.
 */
#include "arcade/CArcadeRecords.h"

#include "host/system/Diagnostic.h"
#include "host/system/FileAccess.h"

#include <cstring>

namespace {

// Three short lines and a comment: anything this long is no file the game wrote.
constexpr std::size_t READ_LIMIT = 4 * 1024;

// The index here is the index into m_best, one below the game level. Parse and Text share these
// words, so changing one makes files already written read as damaged.
const char* const LEVEL_KEYS[ARCADE_LEVELS] = {"easy", "normal", "hard"};
const char* const HEADER = "# Zanbit arcade: the best ladder at each game level\n"
                           "# level=continues,time in 1/100 s,rounds lost (or none)\n";

// Plain decimal digits only (no sign, no space, at most ten of them), at most max.
bool ParseNumber(const char* begin, const char* end, std::uint64_t max, std::uint64_t* out) {
    // Ten digits are enough for the largest limit, 4294967295, and far too few to overflow the
    // 64-bit value below. Leading zeros use up digits too.
    if (begin == end || end - begin > 10) {
        return false;
    }
    std::uint64_t value = 0;
    for (const char* p = begin; p < end; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (value > max) {
        return false;
    }
    *out = value;
    return true;
}

// "none" or "continues,frames,roundsLost".
bool ParseRecord(const char* begin, const char* end, ArcadeRecord* record) {
    *record = ArcadeRecord();
    // The record was just cleared, so this succeeds with set still false.
    if (end - begin == 4 && std::memcmp(begin, "none", 4) == 0) {
        return true;
    }
    std::uint64_t numbers[3] = {};
    const std::uint64_t limits[3] = {ARCADE_COUNT_MAX, ARCADE_FRAMES_MAX, ARCADE_COUNT_MAX};
    const char* field = begin;
    for (int i = 0; i < 3; ++i) {
        const char* stop = field;
        while (stop < end && *stop != ',') {
            ++stop;
        }
        // The first two fields must stop at a comma and the third at the end of the line:
        // "1,31250" fails at i = 1, "1,31250,4,7" at i = 2. An empty field, as in "1,,4", fails in
        // ParseNumber.
        if ((i < 2) != (stop < end) || !ParseNumber(field, stop, limits[i], &numbers[i])) {
            return false;
        }
        field = stop + 1;
    }
    // Reached only when all three numbers are within their limits, so the casts below lose
    // nothing.
    record->set = true;
    record->continues = static_cast<int>(numbers[0]);
    record->frames = static_cast<std::uint32_t>(numbers[1]);
    record->roundsLost = static_cast<int>(numbers[2]);
    return true;
}

} // namespace

// Rounds lost play no part, and a tie is not better, so the record held first stays. One continue
// in 40000 frames beats two in 30000.
bool ArcadeRecordBetter(const ArcadeRecord& candidate, const ArcadeRecord& held) {
    if (!candidate.set) {
        return false;
    }
    if (!held.set) {
        return true;
    }
    if (candidate.continues != held.continues) {
        return candidate.continues < held.continues;
    }
    return candidate.frames < held.frames;
}

void CArcadeRecords::Reset() {
    *this = CArcadeRecords();
}

bool CArcadeRecords::Parse(const std::string& text, std::string* why) {
    Reset();
    // Needed beside m_best, where a level given as "none" looks the same as one not given yet.
    bool seen[ARCADE_LEVELS] = {};
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string::npos) {
            stop = text.size();
        }
        ++lineNumber;
        const char* begin = text.data() + start;
        const char* end = text.data() + stop;
        // For a last line with no newline this is size() + 1, which also ends the loop.
        start = stop + 1;
        // Accepts files saved with CRLF line ends.
        if (end > begin && end[-1] == '\r') {
            --end;
        }
        if (begin == end || *begin == '#') {
            continue;
        }
        const char* equals = static_cast<const char*>(std::memchr(begin, '=', end - begin));
        int level = -1;
        // With no '=' in the line the loop does not run and level stays -1, so equals + 1 below is
        // never reached with a null pointer.
        for (int i = 0; equals && i < ARCADE_LEVELS; ++i) {
            const std::size_t length = std::strlen(LEVEL_KEYS[i]);
            // The lengths are compared first, so "eas" or "easyy" does not match and memcmp stays
            // inside the key.
            if (static_cast<std::size_t>(equals - begin) == length &&
                std::memcmp(begin, LEVEL_KEYS[i], length) == 0) {
                level = i;
            }
        }
        ArcadeRecord record;
        const char* problem = nullptr;
        if (level < 0) {
            problem = "not a level's line";
        } else if (seen[level]) {
            problem = "a level given twice";
        } else if (!ParseRecord(equals + 1, end, &record)) {
            problem = "not a record";
        }
        if (problem) {
            // Drops the levels stored from earlier lines as well: a text counts whole or not at
            // all.
            Reset();
            if (why) {
                *why = "line " + std::to_string(lineNumber) + ": " + problem;
            }
            return false;
        }
        seen[level] = true;
        m_best[level] = record;
    }
    // A level with no line stays unset, so an empty text is valid too.
    return true;
}

ArcadeRecordsRead CArcadeRecords::Load(const char* path) {
    Reset();
    std::string text;
    host::FileError error;
    // One byte past the limit tells a file that ends there from one that goes on.
    if (!host::ReadFileBounded(path, READ_LIMIT + 1, &text, &error)) {
        // A missing file gets its own result, so the caller can tell a first run from a file that
        // could not be read.
        if (error.problem == host::FileProblem::Missing) {
            host::Diagnostic("%s: not there yet; no arcade records", path);
            return ArcadeRecordsRead::Missing;
        }
        host::Diagnostic("%s; no arcade records", host::DescribeFileError(path, error).c_str());
        return ArcadeRecordsRead::Damaged;
    }
    std::string why;
    // 4096 bytes still go to Parse; 4097 are refused unparsed.
    if (text.size() > READ_LIMIT) {
        why = "longer than 4 KiB";
    } else if (Parse(text, &why)) {
        return ArcadeRecordsRead::Read;
    }
    Reset();
    host::Diagnostic("%s: damaged (%s); the arcade records start again", path, why.c_str());
    return ArcadeRecordsRead::Damaged;
}

// Writes every level, unset ones as "none", in a form Parse takes back; the header lines begin
// with '#' and are skipped there.
std::string CArcadeRecords::Text() const {
    std::string text = HEADER;
    for (int i = 0; i < ARCADE_LEVELS; ++i) {
        text += LEVEL_KEYS[i];
        text += '=';
        const ArcadeRecord& r = m_best[i];
        if (r.set) {
            text += std::to_string(r.continues) + "," + std::to_string(r.frames) + "," +
                    std::to_string(r.roundsLost);
        } else {
            text += "none";
        }
        text += '\n';
    }
    return text;
}

bool CArcadeRecords::Save(const char* path) const {
    host::FileError error;
    if (!host::WriteFileSafely(path, Text(), &error)) {
        host::Diagnostic("%s; the arcade records on disk are unchanged",
                         host::DescribeFileError(path, error).c_str());
        return false;
    }
    return true;
}

ArcadeRecord CArcadeRecords::Best(int gameLevel) const {
    if (gameLevel < 1 || gameLevel > ARCADE_LEVELS) {
        return ArcadeRecord();
    }
    return m_best[gameLevel - 1];
}

bool CArcadeRecords::Offer(int gameLevel, const ArcadeRecord& record) {
    if (gameLevel < 1 || gameLevel > ARCADE_LEVELS) {
        return false;
    }
    // Works on a clamped copy, so what is compared and stored is what the file can give back:
    // 1000000 continues become 999999, which Parse accepts. Frames need no clamp, as their limit
    // is the type's own maximum.
    ArcadeRecord held = record;
    // A record the file could not hold is held at what it can.
    held.continues = held.continues < 0 ? 0 : held.continues;
    held.continues = held.continues > ARCADE_COUNT_MAX ? ARCADE_COUNT_MAX : held.continues;
    held.roundsLost = held.roundsLost < 0 ? 0 : held.roundsLost;
    held.roundsLost = held.roundsLost > ARCADE_COUNT_MAX ? ARCADE_COUNT_MAX : held.roundsLost;
    // Also turns away a record whose set is false.
    if (!ArcadeRecordBetter(held, m_best[gameLevel - 1])) {
        return false;
    }
    m_best[gameLevel - 1] = held;
    return true;
}
