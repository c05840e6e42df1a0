/*
 * Pairs mkdtemp in the constructor with a recursive removal in the destructor, both resting on
 * m_path, which stays empty when no folder could be made.
 */
#include "ScratchFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

ScratchFolder::ScratchFolder(bool enter) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zanbit-test-XXXXXX").string();
    // Writes the unique name over the X's in pattern itself.
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make a scratch folder";
        return;
    }
    m_path = pattern;
    if (enter) {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
        m_entered = true;
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    if (m_entered) {
        // The error_code forms keep the destructor from throwing.
        std::filesystem::current_path(m_previous, error);
    }
    if (!m_path.empty()) {
        // Gives the owner's rights back first, in case a test took them away; removal needs them.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_path, error);
    }
}
