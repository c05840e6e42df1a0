#pragma once

#include "host/midi/ISynth.h"

#include <cstdint>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace host {

// The General MIDI synth: FluidSynth with a SoundFont from Debian's standard places. The
// SoundFont is loaded by Open, before the audio starts; its samples are loaded as programs
// are chosen, which keeps the memory small.
class FluidSynthSynth : public ISynth {
public:
    // Where SoundFonts are looked for, best first.
    static const char* const kSoundFontPaths[];
    static constexpr const char* kPackage = "fluid-soundfont-gm";

    FluidSynthSynth() = default;
    ~FluidSynthSynth() override;
    FluidSynthSynth(const FluidSynthSynth&) = delete;
    FluidSynthSynth& operator=(const FluidSynthSynth&) = delete;

    // Creates the synth and loads the first SoundFont found. False with none: one line on
    // standard error names the package to install, and music stays silent.
    bool Open();
    // The same with a SoundFont of the caller's choice.
    bool OpenWith(const char* soundFontPath);
    void Close();
    bool IsOpen() const { return m_synth != nullptr; }
    const char* SoundFontPath() const { return m_path; }
    // Voices sounding now (for measurements).
    int ActiveVoices() const;

    void ShortMessage(std::uint32_t message) override;
    void LongMessage(const std::uint8_t* bytes, std::uint32_t length) override;
    void Render(float* stereo, int frames) override;
    // Selects the program on a spare channel, which keeps its samples loaded.
    void Prepare(std::uint32_t programChange) override;

private:
    // Channels beyond the 16 that MIDI reaches hold prepared programs.
    static constexpr int kSpareChannels = 48;
    static constexpr int kFirstSpare = 16;

    _fluid_hashtable_t* m_settings = nullptr;
    _fluid_synth_t* m_synth = nullptr;
    const char* m_path = nullptr;
    // The program each spare channel holds: drum kits as 128 + program, -1 for none.
    int m_spare[kSpareChannels];
    int m_nextSpare = 0;
};

} // namespace host
