#pragma once

#include "host/midi/SongNotes.h"

#include <cstdint>
#include <string>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_sfloader_t;

namespace host {

// The part of an installed SoundFont that the game's songs play, handed to FluidSynth as a
// SoundFont file of its own that lives in memory: the presets the songs choose, with only the
// zones their played keys reach, the instruments and samples of those zones, and nothing
// else. The songs sound exactly as with the whole file, since every note finds the same zones
// with the same samples, in the same order; but FluidSynth keeps the tables of a few presets
// instead of all of them, and loads only the samples that play (FluidR3: 8 MB of tables and,
// of the drum kit, the few drums the songs strike instead of all 10 MB). The samples are read
// from the installed file when FluidSynth asks for them.
class TrimmedSoundFont {
public:
    TrimmedSoundFont() = default;
    ~TrimmedSoundFont();
    TrimmedSoundFont(const TrimmedSoundFont&) = delete;
    TrimmedSoundFont& operator=(const TrimmedSoundFont&) = delete;

    // Builds the part of the SoundFont at `path` that `notes` play. False when the file cannot
    // be read as a SoundFont, lacks a preset the songs choose, or holds what is not followed
    // here (24-bit or ROM samples, loops outside their sample): the whole file is needed then.
    bool Build(const char* path, const SongNotes& notes);
    void Clear();
    bool IsBuilt() const { return m_fd >= 0; }

    // The name FluidSynth loads the built part by, through a loader from NewLoader.
    const char* Name() const { return m_name.c_str(); }
    // A loader that reads the parts built by this class (the synth it is added to owns it).
    static _fluid_sfloader_t* NewLoader(_fluid_hashtable_t* settings);

    // For measurements and tests: what the part holds.
    int Presets() const { return m_presets; }
    int Samples() const { return m_samples; }
    std::uint64_t Size() const;

    // Copies `count` bytes of the part from `offset`; false past its end or when the
    // installed file cannot be read.
    bool ReadAt(std::uint64_t offset, void* out, std::uint64_t count) const;

private:
    // A run of sample points in the part, read from the installed file.
    struct Piece {
        std::uint64_t at;     // offset in the part
        std::uint64_t source; // offset in the installed file
        std::uint64_t bytes;
    };

    bool Assemble(const std::uint8_t* file, std::uint64_t fileSize, const SongNotes& notes);

    int m_fd = -1;
    std::string m_name;
    // The part: m_head (the RIFF header, the INFO list, the sample chunk's header), the
    // samples (m_pieces, m_sampleBytes in all) and m_tail (the preset tables).
    std::vector<std::uint8_t> m_head;
    std::vector<Piece> m_pieces;
    std::uint64_t m_sampleBytes = 0;
    std::vector<std::uint8_t> m_tail;
    int m_presets = 0;
    int m_samples = 0;
};

} // namespace host
