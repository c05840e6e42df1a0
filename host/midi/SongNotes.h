#pragma once

#include <cstdint>

namespace host {

// The notes a set of songs plays, by the preset they sound on: melodic programs (bank 0) and
// drum kits, each with the keys that reach it. The synth keeps only these parts of its
// SoundFont. A song's events are fed in order after BeginSong; a note on a channel whose
// program the song has not chosen yet counts for every preset of its kind, since the channel
// still holds whatever an earlier song left there.
class SongNotes {
public:
    static constexpr int PROGRAMS = 128;
    static constexpr int KEYS = 128;

    SongNotes();

    void BeginSong();
    // A short MIDI message of the song (status in the low byte).
    void Message(std::uint32_t message);
    // A system exclusive message: it may change what a channel plays, so nothing is left out.
    void LongMessage();

    // Whether the preset (drum kit or melodic program) is chosen by a song or starts a channel.
    bool Uses(bool drums, int program) const;
    // Whether a song plays the key on the preset.
    bool Plays(bool drums, int program, int key) const;
    // False when the songs chose banks or sent messages whose effect on the presets is not
    // followed here: then the whole SoundFont is needed.
    bool Known() const { return m_known; }

private:
    static int Preset(bool drums, int program) { return (drums ? PROGRAMS : 0) + program; }

    bool m_known = true;
    // Per preset: chosen by a song; the keys played on it.
    bool m_used[2 * PROGRAMS];
    bool m_keys[2 * PROGRAMS][KEYS];
    // Keys played on a channel before the song chose its program, melodic and drums.
    bool m_anyProgramKeys[2][KEYS];
    // The program each channel holds in the current song, -1 before the song chose one.
    int m_program[16];
};

} // namespace host
