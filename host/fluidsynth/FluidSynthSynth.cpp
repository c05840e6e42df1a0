#include "host/fluidsynth/FluidSynthSynth.h"

#include "host/audio/AudioDevice.h"
#include "host/midi/MidiTypes.h"
#include "host/system/Diagnostic.h"

#include <fluidsynth.h>
#include <glib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <malloc.h>
#include <unistd.h>

namespace host {

namespace {

struct LoadComplaint {
    char* text; // null: nobody asked
    int size;
};

// FluidSynth's first error while a SoundFont loads is the most telling ("Not a RIFF file");
// the ones after it only say that the load failed.
void KeepFirstComplaint(int, const char* message, void* data) {
    LoadComplaint* complaint = static_cast<LoadComplaint*>(data);
    if (complaint->text && complaint->text[0] == '\0' && message) {
        std::snprintf(complaint->text, static_cast<std::size_t>(complaint->size), "%s", message);
    }
}

// The SoundFont reader's own assertions (GLib criticals) while a damaged file is read: the
// failure is said once, with FluidSynth's reason, instead.
void QuietGlibLog(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

} // namespace

const char* const FluidSynthSynth::SOUND_FONT_PATHS[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2", // fluid-soundfont-gm
    "/usr/share/sounds/sf2/TimGM6mb.sf2",   // timgm6mb-soundfont
    "/usr/share/sounds/sf2/default-GM.sf2", // the system's default link
    "/usr/share/soundfonts/default.sf2",    nullptr,
};

FluidSynthSynth::~FluidSynthSynth() {
    Close();
}

bool FluidSynthSynth::Open(const SongNotes* notes) {
    return Open(SOUND_FONT_PATHS, notes);
}

bool FluidSynthSynth::Open(const char* const* soundFontPaths, const SongNotes* notes) {
    bool foundAny = false;
    for (const char* const* path = soundFontPaths; *path; ++path) {
        if (access(*path, F_OK) != 0) {
            continue; // not installed: the next place
        }
        foundAny = true;
        char why[256] = {};
        if (access(*path, R_OK) != 0) {
            std::snprintf(why, sizeof why, "%s", std::strerror(errno));
        } else if (Load(*path, notes, why, sizeof why)) {
            return true;
        }
        Diagnostic("the SoundFont %s does not load: %s", *path,
                   why[0] ? why : "FluidSynth refused it");
    }
    if (foundAny) {
        Diagnostic("no SoundFont could be loaded, music is silent");
    } else {
        Diagnostic("no General MIDI SoundFont found, music is silent (install the package %s)",
                   SOUNDFONT_PACKAGE);
    }
    return false;
}

bool FluidSynthSynth::OpenWith(const char* soundFontPath, const SongNotes* notes) {
    return Load(soundFontPath, notes, nullptr, 0);
}

bool FluidSynthSynth::Load(const char* soundFontPath, const SongNotes* notes, char* why,
                           int whySize) {
    Close();
    if (notes && m_part.Build(soundFontPath, *notes)) {
        if (LoadFont(m_part.Name(), true, nullptr, 0)) {
            return true;
        }
        Close(); // the whole file then, which says what is wrong with it
    }
    return LoadFont(soundFontPath, false, why, whySize);
}

bool FluidSynthSynth::LoadFont(const char* name, bool part, char* why, int whySize) {
    // FluidSynth's own notices would clutter the terminal; errors still get through, except
    // while a SoundFont loads: what goes wrong then is said once, by Open, with the file.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);

    m_settings = new_fluid_settings();
    if (!m_settings) {
        return false;
    }
    fluid_settings_setnum(m_settings, "synth.sample-rate",
                          m_wanted.sampleRate > 0 ? m_wanted.sampleRate : AUDIO_SAMPLE_RATE);
    fluid_settings_setint(m_settings, "synth.polyphony", m_wanted.polyphony);
    fluid_settings_setnum(m_settings, "synth.gain", 0.45);
    // Samples are read when a program is chosen, not all at start: FluidR3 is 148 MB.
    fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(m_settings, "synth.midi-channels", FIRST_SPARE + SPARE_CHANNELS);
    // A modest room and a light chorus.
    fluid_settings_setint(m_settings, "synth.reverb.active", m_wanted.reverb ? 1 : 0);
    fluid_settings_setnum(m_settings, "synth.reverb.room-size", 0.35);
    fluid_settings_setnum(m_settings, "synth.reverb.damp", 0.4);
    fluid_settings_setnum(m_settings, "synth.reverb.width", 0.6);
    fluid_settings_setnum(m_settings, "synth.reverb.level", 0.35);
    fluid_settings_setint(m_settings, "synth.chorus.active", m_wanted.chorus ? 1 : 0);
    fluid_settings_setint(m_settings, "synth.chorus.nr", 2);
    fluid_settings_setnum(m_settings, "synth.chorus.level", 0.6);
    fluid_settings_setnum(m_settings, "synth.chorus.depth", 4.0);

    m_synth = new_fluid_synth(m_settings);
    if (!m_synth) {
        Close();
        return false;
    }
    fluid_synth_set_interp_method(m_synth, -1, m_wanted.interpolation);
    if (part) {
        fluid_sfloader_t* loader = TrimmedSoundFont::NewLoader(m_settings);
        if (!loader) {
            Close();
            return false;
        }
        fluid_synth_add_sfloader(m_synth, loader);
    }
    LoadComplaint complaint{why, whySize};
    fluid_set_log_function(FLUID_PANIC, &KeepFirstComplaint, &complaint);
    fluid_set_log_function(FLUID_ERR, &KeepFirstComplaint, &complaint);
    const GLogFunc glibLog = g_log_set_default_handler(&QuietGlibLog, nullptr);
    const int loaded = fluid_synth_sfload(m_synth, name, 1);
    g_log_set_default_handler(glibLog, nullptr);
    fluid_set_log_function(FLUID_PANIC, fluid_default_log_function, nullptr);
    fluid_set_log_function(FLUID_ERR, fluid_default_log_function, nullptr);
    if (loaded == FLUID_FAILED) {
        Close();
        return false;
    }
    for (int i = 0; i < SPARE_CHANNELS; ++i) {
        m_spare[i] = -1;
        m_spareUsed[i] = 0;
    }
    m_prepareCount = 0;
    ReleaseStartingPrograms();
    return true;
}

// Loading a SoundFont selects program 0 on every channel, which reads the piano's samples
// (7.6 MB of FluidR3) whether a song plays them or not. Every song selects the programs of
// the melodic channels it plays, and Prepare reads their samples before it starts, so those
// channels start with none. The drum channel keeps its standard kit: the songs play it as it
// is, without choosing a kit.
void FluidSynthSynth::ReleaseStartingPrograms() {
    const int channels = fluid_synth_count_midi_channels(m_synth);
    for (int channel = 0; channel < channels; ++channel) {
        if (channel != static_cast<int>(MIDI_DRUM_CHANNEL)) {
            fluid_synth_unset_program(m_synth, channel);
        }
    }
    ReturnFreedMemory();
}

// The spare channel for a program: the one holding it (its use renewed), or else an empty
// one, or else the one whose program was asked for longest ago. -1 when it is already held.
int FluidSynthSynth::SpareFor(int key) {
    ++m_prepareCount;
    int oldest = 0;
    for (int slot = 0; slot < SPARE_CHANNELS; ++slot) {
        if (m_spare[slot] == key) {
            m_spareUsed[slot] = m_prepareCount;
            return -1;
        }
        if (m_spareUsed[slot] < m_spareUsed[oldest]) {
            oldest = slot;
        }
    }
    return oldest;
}

// The samples FluidSynth let go are freed memory inside the heap; this gives their pages
// back to the system, so the resident size shows what is in use.
void FluidSynthSynth::ReturnFreedMemory() {
    malloc_trim(0);
}

void FluidSynthSynth::Close() {
    if (m_synth) {
        delete_fluid_synth(m_synth);
        m_synth = nullptr;
    }
    if (m_settings) {
        delete_fluid_settings(m_settings);
        m_settings = nullptr;
    }
    // FluidSynth read samples from the part until the synth went.
    m_part.Clear();
}

int FluidSynthSynth::ActiveVoices() const {
    return m_synth ? fluid_synth_get_active_voice_count(m_synth) : 0;
}

int FluidSynthSynth::ReleasedVoices() const {
    if (!m_synth) {
        return 0;
    }
    // More than the polyphony the game asks for; the list ends with a null when shorter.
    fluid_voice_t* voices[256] = {};
    fluid_synth_get_voicelist(m_synth, voices, 256, -1);
    int released = 0;
    for (fluid_voice_t* voice : voices) {
        if (!voice) {
            break;
        }
        if (fluid_voice_is_playing(voice) && !fluid_voice_is_on(voice) &&
            !fluid_voice_is_sustained(voice)) {
            ++released;
        }
    }
    return released;
}

void FluidSynthSynth::ShortMessage(std::uint32_t message) {
    if (!m_synth) {
        return;
    }
    const int status = static_cast<int>(message & MIDI_STATUS_KIND_MASK);
    const int channel = static_cast<int>(message & MIDI_CHANNEL_MASK);
    const int data1 = static_cast<int>((message >> 8) & 0x7Fu);
    const int data2 = static_cast<int>((message >> 16) & 0x7Fu);
    switch (status) {
    case MIDI_NOTE_OFF:
        fluid_synth_noteoff(m_synth, channel, data1);
        break;
    case MIDI_NOTE_ON:
        // A note-on with velocity 0 is a note-off.
        if (data2 == 0) {
            fluid_synth_noteoff(m_synth, channel, data1);
        } else {
            fluid_synth_noteon(m_synth, channel, data1, data2);
        }
        break;
    case MIDI_KEY_PRESSURE:
        fluid_synth_key_pressure(m_synth, channel, data1, data2);
        break;
    case MIDI_CONTROL_CHANGE:
        fluid_synth_cc(m_synth, channel, data1, data2);
        break;
    case MIDI_PROGRAM_CHANGE:
        fluid_synth_program_change(m_synth, channel, data1);
        break;
    case MIDI_CHANNEL_PRESSURE:
        fluid_synth_channel_pressure(m_synth, channel, data1);
        break;
    case MIDI_PITCH_BEND:
        fluid_synth_pitch_bend(m_synth, channel, data1 | (data2 << 7));
        break;
    default:
        break;
    }
}

// Reading an instrument's samples can take over 10 ms with FluidR3: done in the audio
// callback it would make the sound drop out at every song's start.
void FluidSynthSynth::Prepare(std::uint32_t programChange) {
    if (!m_synth || (programChange & MIDI_STATUS_KIND_MASK) != MIDI_PROGRAM_CHANGE) {
        return;
    }
    const bool drums = (programChange & MIDI_CHANNEL_MASK) == MIDI_DRUM_CHANNEL;
    const int key = (drums ? 128 : 0) + static_cast<int>((programChange >> 8) & 0x7Fu);
    const int slot = SpareFor(key);
    if (slot < 0) {
        return;
    }
    const bool replacing = m_spare[slot] >= 0;
    m_spareUsed[slot] = m_prepareCount;
    const int channel = FIRST_SPARE + slot;
    fluid_synth_set_channel_type(m_synth, channel,
                                 drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
    fluid_synth_program_change(m_synth, channel, key & 0x7F);
    m_spare[slot] = key;
    // The program replaced lost its samples if no channel plays it now.
    if (replacing) {
        ReturnFreedMemory();
    }
}

void FluidSynthSynth::LongMessage(const std::uint8_t* bytes, std::uint32_t length) {
    // FluidSynth takes the message without its F0 and F7.
    if (!m_synth || length < 2 || bytes[0] != MIDI_SYSTEM_EXCLUSIVE) {
        return;
    }
    std::uint32_t inner = length - 1;
    if (bytes[length - 1] == MIDI_END_OF_EXCLUSIVE) {
        --inner;
    }
    fluid_synth_sysex(m_synth, reinterpret_cast<const char*>(bytes + 1), static_cast<int>(inner),
                      nullptr, nullptr, nullptr, 0);
}

void FluidSynthSynth::Render(float* stereo, int frames) {
    if (!m_synth) {
        std::memset(stereo, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
        return;
    }
    fluid_synth_write_float(m_synth, frames, stereo, 0, 2, stereo, 1, 2);
}

} // namespace host
