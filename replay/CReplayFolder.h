#pragma once

// The folder of recorded matches ("replays" in the game's data folder): each match, or each
// hour of a long one, as "YYYYMMDD-HHMMSS.zrp" after the local time it began ("_02", "_03",
// ... added when that name is taken), the newest KEEP kept and older ones removed. Only plain
// files under such names count and are ever removed: links and other files are the player's.
// A replay the player keeps is renamed "YYYYMMDD-HHMMSS-kept.zrp" ("..._02-kept.zrp"): no
// longer one of the game's own names, it is never counted or removed, and still sorts by age.

#include "replay/CReplay.h"

#include <ctime>
#include <string>

class CReplayFolder {
public:
    static constexpr int KEEP = 100;

    explicit CReplayFolder(std::string path) : m_path(std::move(path)) {}

    // "20261218-171036.zrp" for that moment in local time.
    static std::string NameFor(std::time_t when);
    // Whether the newest-KEEP rotation counts (and may remove) a file of this name.
    static bool Rotates(const std::string& name);
    // The name a rotated replay is kept under, and back; "" for a name that has none.
    static std::string KeptName(const std::string& name);
    static std::string UnkeptName(const std::string& name);
    // Writes the replay safely under a new name for `began`, then removes the oldest beyond
    // KEEP. False with a one-line reason when it could not be written.
    bool Write(const CReplay& replay, std::time_t began, std::string* problem,
               std::string* writtenPath = nullptr);

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
