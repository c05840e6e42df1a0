#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A chord of a progression and the ticks it lasts.
struct ChordSpan {
    int tick;
    int length;
    std::string symbol;
};

// One timed MIDI event of a song: a short message, a tempo change or a no-op marker.
struct ScoreEvent {
    enum Kind : std::uint8_t { kShort = 0x00, kTempo = 0x01, kNop = 0x02 };
    int tick;
    int order; // at one tick: set-up first, then note-offs, then note-ons
    Kind kind;
    std::uint32_t data; // short message (status | data1 << 8 | data2 << 16) or tempo in µs
};

// A small composition language: notes, melodies written as text, chord symbols, bass
// and arpeggio figures over chords, and drum patterns written as step strings. All times
// are ticks; every bar is 4/4.
//
// Melody text: tokens separated by spaces. "e5:4" is E in octave 5 for four sixteenths
// (middle C is c4); sharps "f#5", flats "bb4"; "r:2" is a rest; a token without ":n"
// keeps the previous length; "~" after the length ("g5:8~") ties into the next note
// (legato, no gap).
// Chord symbols: root and quality: "Em", "C", "B7", "Am7", "Cmaj7", "Dsus4", "Bdim",
// "Gadd9", "D/F#" (a bass note after the slash).
class Score {
public:
    explicit Score(int ticksPerQuarter);

    int Division() const { return m_division; }
    int Step() const { return m_division / 4; } // a sixteenth note
    int Bars(int n) const { return n * 4 * m_division; }

    void Tempo(int tick, double bpm);
    void Setup(int channel, int program, int volume, int pan, int reverb, int chorus);
    void Control(int channel, int tick, int controller, int value);
    void Bend(int channel, int tick, int value); // -8192 .. 8191
    void Note(int channel, int tick, int length, int key, int velocity);

    // Returns the tick after the last token. gate is the sounding share of each note.
    int Melody(int channel, int tick, const std::string& text, int velocity, double gate = 0.9,
               int transpose = 0);
    // A chord voiced close around centre (each tone the nearest to it), smooth from chord
    // to chord.
    void Chord(int channel, int tick, int length, const std::string& symbol, int centre,
               int velocity);
    // Bass figure over a chord: steps of the given length; "1" root, "3" third, "5" fifth,
    // "7" seventh, "8" octave, "-" rest, "^5" the fifth above the octave.
    void Bass(int channel, int tick, const std::string& symbol, int octaveRoot,
              const std::string& figure, int stepLength, int velocity, double gate = 0.8);
    // Arpeggio: pattern of chord-tone indices ("0 1 2 1 3"), "-" rest, each a step.
    void Arpeggio(int channel, int tick, int length, const std::string& symbol, int centre,
                  const std::string& pattern, int stepLength, int velocity, double gate = 0.7);
    // Drum line: one character per sixteenth: 'x' hit, 'X' accent, 'o' ghost, '.' nothing.
    void Drums(int tick, int key, const std::string& steps, int velocity);
    // "Em C:8 D:8 B7": chord symbols, each a bar long unless ":n" sixteenths follow.
    std::vector<ChordSpan> Progression(int tick, const std::string& text) const;
    // A no-op at the tick: the end of a song, so a looping song ends on its bar line.
    void End(int tick);

    // Chord symbol to pitch classes: the root (0 .. 11) and the tones above it.
    static std::vector<int> ChordTones(const std::string& symbol);
    static int BassKey(const std::string& symbol);
    static int ParseNote(const std::string& text); // "c#4" -> 61; -1 when not a note

    std::vector<ScoreEvent> SortedEvents() const;
    int LastNoteEnd() const { return m_lastNoteEnd; }

private:
    int Jitter(int velocity);

    int m_division;
    std::vector<ScoreEvent> m_events;
    std::uint32_t m_humanize = 0x5EED1234u;
    int m_lastNoteEnd = 0;
};
