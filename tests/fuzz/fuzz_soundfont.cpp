// Feeds arbitrary bytes to the SoundFont trimmer as the installed SoundFont: the file is read
// through a path, as the synth opens it, and what is built is read back and built again.
#include "host/fluidsynth/TrimmedSoundFont.h"
#include "host/midi/SongNotes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// A file in memory holding `size` bytes, and the path it is opened by.
struct MemoryFile {
    int fd = -1;
    char path[64] = {};

    explicit MemoryFile(const char* name) {
        fd = memfd_create(name, MFD_CLOEXEC);
        if (fd < 0) {
            std::abort();
        }
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    }
    void Write(const std::uint8_t* data, std::size_t size) const {
        if (ftruncate(fd, 0) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0 ||
            (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) {
            std::abort();
        }
    }
};

// A piano and the standard drum kit, with keys inside and outside the usual ranges.
host::SongNotes FewNotes() {
    host::SongNotes notes;
    notes.BeginSong();
    notes.Message(0xC0u); // channel 0: program 0
    for (std::uint32_t key : {0u, 30u, 60u, 61u, 127u}) {
        notes.Message(0x90u | (key << 8) | (100u << 16));
    }
    notes.Message(0xC9u); // channel 9: the standard kit
    for (std::uint32_t key : {35u, 36u, 38u}) {
        notes.Message(0x99u | (key << 8) | (100u << 16));
    }
    return notes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const host::SongNotes notes = FewNotes();
    static const MemoryFile input("fuzz-soundfont-input");
    static const MemoryFile again("fuzz-soundfont-part");
    input.Write(data, size);

    host::TrimmedSoundFont part;
    if (!part.Build(input.path, notes)) {
        if (part.IsBuilt() || part.Size() != 0) {
            std::abort();
        }
        return 0;
    }
    // The part holds at most the file's INFO, samples and tables, each sample with its zeros.
    const std::uint64_t built = part.Size();
    if (built > 3 * std::uint64_t{size} + 1024) {
        std::abort();
    }
    std::uint8_t byte = 0;
    if (part.ReadAt(built, &byte, 1) || part.ReadAt(built + 1, &byte, 0) ||
        part.ReadAt(1, &byte, ~std::uint64_t{0}) || !part.ReadAt(built, &byte, 0)) {
        std::abort();
    }
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(built));
    if (!part.ReadAt(0, whole.data(), built)) {
        std::abort();
    }
    // Read in small steps, as the synth does, it is the same.
    std::vector<std::uint8_t> stepped(whole.size());
    for (std::uint64_t at = 0; at < built; at += 7) {
        const std::uint64_t n = built - at < 7 ? built - at : 7;
        if (!part.ReadAt(at, stepped.data() + at, n)) {
            std::abort();
        }
    }
    if (stepped != whole) {
        std::abort();
    }

    // A part is a SoundFont of its own, holding the same presets.
    again.Write(whole.data(), whole.size());
    host::TrimmedSoundFont rebuilt;
    if (!rebuilt.Build(again.path, notes) || rebuilt.Presets() != part.Presets() ||
        rebuilt.Samples() < part.Samples()) {
        std::abort();
    }
    return 0;
}
