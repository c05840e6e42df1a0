/*
 * Runs a generator into a scratch folder once, at construction, then reads its files by name.
 */
#include "GeneratedFolder.h"

GeneratedFolder::GeneratedFolder(Generator generate) {
    // Without a folder the generator never runs, and m_ok keeps its initial false.
    if (m_folder.Path().empty()) {
        return;
    }
    ResourceSink sink(m_folder.Path());
    generate(sink);
    m_ok = sink.Ok();
}

audiotest::Bytes GeneratedFolder::Read(const std::string& name) const {
    return audiotest::ReadFile(m_folder.File(name));
}
