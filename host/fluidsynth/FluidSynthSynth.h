#pragma once

#include "host/fluidsynth/TrimmedSoundFont.h"
#include "host/midi/ISynth.h"
#include "host/midi/SongNotes.h"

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
    static const char* const SOUND_FONT_PATHS[];
    static constexpr const char* SOUNDFONT_PACKAGE = "fluid-soundfont-gm";

    // What the synth spends its time on, set before Open. The defaults are the game's;
    // bench/audio_callback.cpp measures what each costs.
    struct Settings {
        int polyphony = 96;
        bool reverb = true;
        bool chorus = true;
        // FluidSynth's interpolation of the samples: 0 none, 1 linear, 4 four-point, 7
        // seven-point.
        int interpolation = 4;
        // Measurements only: the game mixes at AUDIO_SAMPLE_RATE, so another rate plays at
        // another pitch.
        double sampleRate = 0; // 0: AUDIO_SAMPLE_RATE
    };

    FluidSynthSynth() = default;
    ~FluidSynthSynth() override;
    FluidSynthSynth(const FluidSynthSynth&) = delete;
    FluidSynthSynth& operator=(const FluidSynthSynth&) = delete;

    // Creates the synth with the first SoundFont of SOUND_FONT_PATHS that loads. A file that is
    // there but does not load is named on standard error with FluidSynth's reason, and the
    // next one is tried. False when none loads: one more line says so (naming the package to
    // install when there was no file at all), and music stays silent.
    // With `notes`, only the part of the SoundFont that they play is loaded (the whole file
    // when that part cannot be made): the songs sound the same, the memory is far smaller.
    bool Open(const SongNotes* notes = nullptr);
    // The same over a list of the caller's choice, ended by a null.
    bool Open(const char* const* soundFontPaths, const SongNotes* notes = nullptr);
    // The synth with one SoundFont of the caller's choice, silently.
    bool OpenWith(const char* soundFontPath, const SongNotes* notes = nullptr);
    // Taken by the next Open.
    void SetSettings(const Settings& settings) { m_wanted = settings; }
    // Whether the SoundFont was loaded in part (for tests and measurements).
    bool LoadedInPart() const { return m_part.IsBuilt(); }
    void Close();
    bool IsOpen() const { return m_synth != nullptr; }
    // Voices sounding now, and of them those whose note has been let go and which ring on in
    // their release (for measurements).
    int ActiveVoices() const;
    int ReleasedVoices() const;

    void ShortMessage(std::uint32_t message) override;
    void LongMessage(const std::uint8_t* bytes, std::uint32_t length) override;
    void Render(float* stereo, int frames) override;
    // Selects the program on a spare channel, which keeps its samples loaded.
    void Prepare(std::uint32_t programChange) override;

private:
    // OpenWith, keeping FluidSynth's first complaint in `why` (when not null).
    bool Load(const char* soundFontPath, const SongNotes* notes, char* why, int whySize);
    // The synth with the SoundFont file or part of that name.
    bool LoadFont(const char* name, bool part, char* why, int whySize);

    // Memory: FluidSynth reads a program's samples when a channel selects it and lets them go
    // when none does. These keep only what the songs use.
    void ReleaseStartingPrograms();
    int SpareFor(int key);
    static void ReturnFreedMemory();

    // Channels beyond the 16 that MIDI reaches hold prepared programs.
    // As many as the busiest part of the game uses (the match with its jingles: ten
    // programs); a program beyond them takes the place of the one used longest ago.
    static constexpr int SPARE_CHANNELS = 10;
    static constexpr int FIRST_SPARE = 16;

    // The part of the SoundFont loaded (when it is): FluidSynth reads its samples from it.
    TrimmedSoundFont m_part;
    Settings m_wanted;
    _fluid_hashtable_t* m_settings = nullptr;
    _fluid_synth_t* m_synth = nullptr;
    // The program each spare channel holds: drum kits as 128 + program, -1 for none.
    int m_spare[SPARE_CHANNELS];
    // When each spare's program was last asked for, in calls to Prepare.
    std::uint64_t m_spareUsed[SPARE_CHANNELS] = {};
    std::uint64_t m_prepareCount = 0;
};

} // namespace host
