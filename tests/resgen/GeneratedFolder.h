#pragma once

#include "support/AudioTestData.h"
#include "support/ScratchFolder.h"
#include "tools/resgen/ResourceSink.h"

#include <string>

// A fresh scratch folder holding what one part of the generator writes, removed with
// everything in it when the folder goes.
//
//   GeneratedFolder songs(GenerateSongs);
//   ASSERT_TRUE(songs.Ok());
//   audiotest::Bytes title = songs.Read("mids-148.mids");
class GeneratedFolder {
public:
    using Generator = void (*)(ResourceSink& sink);

    explicit GeneratedFolder(Generator generate);

    // False when the folder could not be made or the generator failed to write a file.
    bool Ok() const { return m_ok; }
    const std::string& Path() const { return m_folder.Path(); }
    // A file the generator wrote; empty when there is none.
    audiotest::Bytes Read(const std::string& name) const;

private:
    ScratchFolder m_folder;
    bool m_ok = false;
};
