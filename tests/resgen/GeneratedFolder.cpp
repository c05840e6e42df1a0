/*
 * Runs a generator into a uniquely named temporary folder and deletes that folder on destruction.
 * If mkdtemp fails, m_path stays empty and m_ok false, so the generator is not run and nothing is
 * removed.
 */
#include "GeneratedFolder.h"

#include <cstdlib>
#include <filesystem>

GeneratedFolder::GeneratedFolder(const std::string& prefix, Generator generate) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        return;
    }
    m_path = pattern;
    ResourceSink sink(m_path);
    generate(sink);
    m_ok = sink.Ok();
}

GeneratedFolder::~GeneratedFolder() {
    if (!m_path.empty()) {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
}

audiotest::Bytes GeneratedFolder::Read(const std::string& name) const {
    return audiotest::ReadFile(m_path + "/" + name);
}
