#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <system_error>

ScratchFolder::ScratchFolder(bool enter) {
    std::error_code error;
    // A folder left by an earlier process of the same id is not ours: take the next name.
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
        const std::string path = UniqueName(::testing::TempDir(), "zanbit-test");
        if (std::filesystem::create_directory(path, error)) {
            // The owner's alone, as mkdtemp makes it (a runtime folder must be).
            std::filesystem::permissions(path, std::filesystem::perms::owner_all, error);
            m_path = path;
        } else if (error) {
            break;
        }
    }
    if (m_path.empty()) {
        ADD_FAILURE() << "cannot make a scratch folder under " << ::testing::TempDir() << ": "
                      << error.message();
        return;
    }
    if (enter) {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
        m_entered = true;
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    if (m_entered) {
        std::filesystem::current_path(m_previous, error);
    }
    if (!m_path.empty()) {
        // Tests make files read-only to see refusals; the owner may always remove them.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_path, error);
    }
}
