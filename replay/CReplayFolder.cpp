#include "replay/CReplayFolder.h"

#include "host/system/Folder.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// What a kept replay's name ends with, in place of ".zrp".
constexpr char KEPT_SUFFIX[] = "-kept.zrp";

bool Digits(const char* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

// A name the game gives a replay: "YYYYMMDD-HHMMSS.zrp", or with the "_NN" of a later one
// begun in the same second (two digits at least, from _02 on, as Write makes them). Only
// these are counted and removed: whatever else is in the folder is the player's.
bool IsOwnName(const std::string& name) {
    const char* text = name.c_str();
    const std::size_t size = name.size();
    if (size < 19 || !Digits(text, 8) || text[8] != '-' || !Digits(text + 9, 6) ||
        std::strcmp(text + size - 4, ".zrp") != 0) {
        return false;
    }
    if (size == 19) {
        return true;
    }
    // "_" and the number between the time and ".zrp".
    const char* number = text + 16;
    const std::size_t digits = size - 4 - 16;
    if (text[15] != '_' || digits < 2 || !Digits(number, digits)) {
        return false;
    }
    if (digits > 2) {
        return number[0] != '0';
    }
    return !(number[0] == '0' && number[1] < '2');
}

} // namespace

bool CReplayFolder::Rotates(const std::string& name) {
    return IsOwnName(name);
}

std::string CReplayFolder::KeptName(const std::string& name) {
    if (!IsOwnName(name)) {
        return "";
    }
    return name.substr(0, name.size() - 4) + KEPT_SUFFIX;
}

std::string CReplayFolder::UnkeptName(const std::string& name) {
    const std::size_t suffix = sizeof KEPT_SUFFIX - 1;
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, KEPT_SUFFIX) != 0) {
        return "";
    }
    const std::string own = name.substr(0, name.size() - suffix) + ".zrp";
    return IsOwnName(own) ? own : "";
}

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
    std::vector<std::string> listed;
    if (!host::ListFiles(m_path, ".zrp", &listed)) {
        return true;
    }
    std::vector<std::string> names;
    for (const std::string& name : listed) {
        if (IsOwnName(name)) {
            names.push_back(name);
        }
    }
    for (std::size_t i = 0; i + KEEP < names.size(); ++i) {
        host::RemoveFile(m_path + "/" + names[i]);
    }
    return true;
}
