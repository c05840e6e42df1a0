#pragma once

#include <cstdint>
#include <string>

// The best finished ladder at each game level, kept in "ZanbitArcade.ini" beside the game's
// settings: a file of its own, so a damaged one costs the records and nothing else.
//
// The file is text, one line a level, "easy", "normal" and "hard" in that order:
//
//   normal=1,31250,4      continues, time in hundredths of a second, rounds lost
//   hard=none             no finished ladder yet
//
// Blank lines and lines starting with '#' are comments. Anything else (an unknown key, a key
// twice, a number that is not plain decimal or out of range, a file past 4 KiB) makes the
// file damaged: it is read as no records at all, said in one line on standard error.
constexpr const char* ARCADE_RECORDS_FILE_NAME = "ZanbitArcade.ini";

constexpr int ARCADE_LEVELS = 3;         // the game's levels 1 (簡単) to 3 (難しい)
constexpr int ARCADE_COUNT_MAX = 999999; // continues and rounds lost are held below it
constexpr std::uint32_t ARCADE_FRAMES_MAX = 0xFFFFFFFFu;

struct ArcadeRecord {
    bool set = false;
    int continues = 0;
    std::uint32_t frames = 0; // 100 a second
    int roundsLost = 0;
};

// Fewer continues is better, then the shorter time; an unset record is beaten by any set one.
bool ArcadeRecordBetter(const ArcadeRecord& candidate, const ArcadeRecord& held);

enum class ArcadeRecordsRead { Read, Missing, Damaged };

class CArcadeRecords {
public:
    void Reset();
    // Reads path. A missing or damaged file (or one that is not a plain readable file) leaves
    // no records and says so in one line on standard error.
    ArcadeRecordsRead Load(const char* path);
    // The text Load reads: from the lines of a file; false when they are damaged, with the
    // reason in why (the records are then all unset).
    bool Parse(const std::string& text, std::string* why);
    std::string Text() const;
    // Replaces the file whole or not at all (host::WriteFileSafely); false with the reason
    // on standard error.
    bool Save(const char* path) const;

    // The best at a game level (1 to 3); unset for any other level.
    ArcadeRecord Best(int gameLevel) const;
    // Keeps record as the level's best when it beats the one held; true when it did.
    bool Offer(int gameLevel, const ArcadeRecord& record);

private:
    ArcadeRecord m_best[ARCADE_LEVELS];
};
