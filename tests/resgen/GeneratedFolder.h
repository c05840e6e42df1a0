#pragma once

#include "support/AudioTestData.h"
#include "tools/resgen/ResourceSink.h"

#include <string>

// A fresh folder under the system's temporary folder holding what one part of the generator
// writes, removed with everything in it when the folder goes.
//
//   GeneratedFolder songs("zanbit-songs", GenerateSongs);
//   ASSERT_TRUE(songs.Ok());
//   audiotest::Bytes title = songs.Read("mids-148.mids");
class GeneratedFolder {
public:
    using Generator = void (*)(ResourceSink& sink);

    GeneratedFolder(const std::string& prefix, Generator generate);
    ~GeneratedFolder();
    GeneratedFolder(const GeneratedFolder&) = delete;
    GeneratedFolder& operator=(const GeneratedFolder&) = delete;

    // False when the folder could not be made or the generator failed to write a file.
    bool Ok() const { return m_ok; }
    const std::string& Path() const { return m_path; }
    // A file the generator wrote; empty when there is none.
    audiotest::Bytes Read(const std::string& name) const;

private:
    std::string m_path;
    bool m_ok = false;
};
