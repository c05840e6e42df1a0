#include "replay/CReplayFolder.h"

#include "host/system/Folder.h"

#include <cstdio>
#include <vector>

std::string CReplayFolder::NameFor(std::time_t when) {
    std::tm local = {};
    // The game runs on one thread: the C library's shared result is safe to take here.
    if (const std::tm* t = std::localtime(&when)) {
        local = *t;
    }
    char name[80];
    std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d.zrp", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return name;
}

bool CReplayFolder::Write(const CReplay& replay, std::time_t began, std::string* problem,
                          std::string* writtenPath) {
    if (!host::MakeFolder(m_path, problem)) {
        return false;
    }
    const std::string base = NameFor(began);
    std::string path = m_path + "/" + base;
    // "_02", "_03", ... sort after the name they share, so the names still sort by age.
    for (int n = 2; host::FileExists(path); ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%02d.zrp", n);
        path = m_path + "/" + base.substr(0, base.size() - 4) + suffix;
    }
    if (!replay.SaveFile(path, problem)) {
        return false;
    }
    if (writtenPath) {
        *writtenPath = path;
    }
    // The names sort by time, so the oldest come first.
    std::vector<std::string> names;
    if (host::ListFiles(m_path, ".zrp", &names)) {
        for (std::size_t i = 0; i + KEEP < names.size(); ++i) {
            host::RemoveFile(m_path + "/" + names[i]);
        }
    }
    return true;
}
