#pragma once

#include <string>
#include <vector>

namespace host {

// Makes the folder (and the folders above it) unless it is there. False with the reason.
bool MakeFolder(const std::string& path, std::string* problem);
// The names (not paths) of the plain files in folder that end with suffix, sorted by name.
// A link is never listed, whatever it leads to.
bool ListFiles(const std::string& folder, const std::string& suffix,
               std::vector<std::string>* names);
bool FileExists(const std::string& path);
bool RemoveFile(const std::string& path);
// The path made absolute against the current folder.
std::string AbsolutePath(const std::string& path);

} // namespace host
