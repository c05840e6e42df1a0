/*
 * Small folder and file helpers over std::filesystem, using its error_code forms so that the
 * failures of those calls come back as return values. They share no state and need no order of
 * calls.
 */
#include "host/system/Folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace host {

bool MakeFolder(const std::string& path, std::string* problem) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return true;
    }
    // create_directories can return false without setting an error, so both results are tested and
    // the message has its own text for that case.
    if (!std::filesystem::create_directories(path, error) || error) {
        *problem = path + ": cannot make the folder: " +
                   (error ? error.message() : std::string("a file of that name is in the way"));
        return false;
    }
    return true;
}

bool ListFiles(const std::string& folder, const std::string& suffix,
               std::vector<std::string>* names) {
    names->clear();
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        return false;
    }
    for (const std::filesystem::directory_entry& entry : it) {
        std::error_code ignored;
        // symlink_status does not follow links, which is what keeps them out of the list.
        if (entry.symlink_status(ignored).type() != std::filesystem::file_type::regular) {
            continue;
        }
        const std::string name = entry.path().filename().string();
        // The strict comparison leaves out a name that is nothing but the suffix: for ".dat",
        // "a.dat" is listed and ".dat" is not.
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            names->push_back(name);
        }
    }
    // Directory iteration has no defined order.
    std::sort(names->begin(), names->end());
    return true;
}

// Follows links, so a link to nothing counts as absent, as does a path that cannot be examined.
bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// False also when nothing was there; an empty folder is removed like a file.
bool RemoveFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::remove(path, error);
}

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

} // namespace host
