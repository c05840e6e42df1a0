/*
 * Collects which presets and keys songs use, from their MIDI messages. Message tracks each
 * channel's current program and marks the tables that Uses and Plays later answer from. BeginSong
 * forgets just the programs, so the tables add up over several songs.
 */
#include "host/midi/SongNotes.h"

#include "host/midi/MidiTypes.h"

#include <cstring>

namespace host {

SongNotes::SongNotes() {
    std::memset(m_used, 0, sizeof m_used);
    std::memset(m_keys, 0, sizeof m_keys);
    std::memset(m_anyProgramKeys, 0, sizeof m_anyProgramKeys);
    // The drum channel starts with the standard kit.
    m_used[Preset(true, 0)] = true;
    BeginSong();
}

void SongNotes::BeginSong() {
    for (int& program : m_program) {
        program = -1;
    }
}

void SongNotes::Message(std::uint32_t message) {
    const std::uint32_t status = message & MIDI_STATUS_KIND_MASK;
    const int channel = static_cast<int>(message & MIDI_CHANNEL_MASK);
    // For example, 0x00643C90 is a note on for channel 0 with key 60 and velocity 100.
    const int data1 = static_cast<int>((message >> 8) & 0x7Fu);
    const int data2 = static_cast<int>((message >> 16) & 0x7Fu);
    const bool drums = channel == static_cast<int>(MIDI_DRUM_CHANNEL);
    if (status == MIDI_PROGRAM_CHANGE) {
        m_program[channel] = data1;
        m_used[Preset(drums, data1)] = true;
    } else if (status == MIDI_NOTE_ON && data2 > 0) {
        if (m_program[channel] >= 0) {
            m_keys[Preset(drums, m_program[channel])][data1] = true;
        } else {
            // Before a program change the preset is not known, so Plays counts this key for every
            // used preset of the same kind, drum or melodic.
            m_anyProgramKeys[drums ? 1 : 0][data1] = true;
        }
    } else if (status == MIDI_CONTROL_CHANGE && (data1 == 0 || data1 == 32) && data2 != 0) {
        m_known = false; // a bank other than the General MIDI one
    }
}

void SongNotes::LongMessage() {
    m_known = false;
}

bool SongNotes::Uses(bool drums, int program) const {
    if (program < 0 || program >= PROGRAMS) {
        return false;
    }
    return m_used[Preset(drums, program)];
}

bool SongNotes::Plays(bool drums, int program, int key) const {
    // Uses also checks the program's range, so it has to come before the tables are indexed.
    if (!Uses(drums, program) || key < 0 || key >= KEYS) {
        return false;
    }
    return m_keys[Preset(drums, program)][key] || m_anyProgramKeys[drums ? 1 : 0][key];
}

} // namespace host
