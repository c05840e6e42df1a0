#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

// A fresh folder of this test's own under GoogleTest's temporary folder, open to the owner
// only, removed with
// everything in it when it goes. Its name holds the process id and a count, so tests run side
// by side (ctest -j, two builds at once) never share a file. With enter, the test runs inside
// it (the game reads and writes its files in the current directory) and the old current
// directory comes back at the end.
//
//   ScratchFolder folder;
//   WriteSettings(folder.File("Zanbit.ini"));
class ScratchFolder {
public:
    explicit ScratchFolder(bool enter = false);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when the folder could not be made (the test has failed already).
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

    // A name under `parent` that no other process, and no earlier call in this one, gives:
    // `stem`, the process id and a count. For code that cannot link GoogleTest (the fuzz
    // targets); ScratchFolder makes its folders with it.
    static std::string UniqueName(const std::string& parent, const std::string& stem) {
        static std::atomic<unsigned> count{0};
        return (std::filesystem::path(parent) /
                (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(count++)))
            .string();
    }

private:
    std::string m_path;
    std::filesystem::path m_previous;
    bool m_entered = false;
};
