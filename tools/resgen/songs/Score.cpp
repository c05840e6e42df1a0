/*
 * Builds a song as a list of timed MIDI events. Melody, Chord, Bass, Arpeggio and Drums turn their
 * text into keys and ticks and pass them to Note, which appends an on and an off event to
 * m_events. Parts may be written in any time order, since SortedEvents orders a copy by tick and
 * then by rank: tempo 0, channel settings 1, note offs 2, note ons 3, end 4. Call order still
 * matters in two ways: events equal in tick and rank keep it, and Jitter steps one shared state
 * per note, so an added note can alter later velocities.
 */
#include "tools/resgen/songs/Score.h"

#include "host/midi/MidiTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace {

// The controllers each channel's setup sets.
constexpr int CC_BANK_SELECT = 0;
constexpr int CC_VOLUME = 7;
constexpr int CC_PAN = 10;
constexpr int CC_EXPRESSION = 11;
constexpr int CC_REVERB = 91;
constexpr int CC_CHORUS = 93;
constexpr int CC_RESET_ALL_CONTROLLERS = 121;

std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        out.push_back(token);
    }
    return out;
}

// Semitones above C, in either letter case. Callers must test for -1 before applying a sharp or
// flat, because C flat also brings the value to -1.
int PitchClass(char letter) {
    switch (letter) {
    case 'c':
    case 'C':
        return 0;
    case 'd':
    case 'D':
        return 2;
    case 'e':
    case 'E':
        return 4;
    case 'f':
    case 'F':
        return 5;
    case 'g':
    case 'G':
        return 7;
    case 'a':
    case 'A':
        return 9;
    case 'b':
    case 'B':
        return 11;
    default:
        return -1;
    }
}

// Root pitch class and the rest of the symbol after it.
int ParseRoot(const std::string& symbol, std::size_t& pos) {
    if (symbol.empty()) {
        throw std::invalid_argument("empty chord symbol");
    }
    int pc = PitchClass(symbol[0]);
    if (pc < 0) {
        throw std::invalid_argument("bad chord symbol " + symbol);
    }
    pos = 1;
    if (pos < symbol.size() && symbol[pos] == '#') {
        ++pc;
        ++pos;
    } else if (pos < symbol.size() && symbol[pos] == 'b') {
        --pc;
        ++pos;
    }
    // Wraps both ends of the octave: "Cb" gives -1 and becomes 11, "B#" gives 12 and becomes 0.
    return (pc + 12) % 12;
}

} // namespace

Score::Score(int ticksPerQuarter) : m_division(ticksPerQuarter) {}

int Score::Jitter(int velocity) {
    // A little velocity variation, the same on every build, so repeated notes breathe.
    m_humanize ^= m_humanize << 13;
    m_humanize ^= m_humanize >> 17;
    m_humanize ^= m_humanize << 5;
    // The remainder 0..8 becomes -4..4. The floor of 1 matters because a note-on with velocity 0
    // counts as a note-off in MIDI.
    int delta = static_cast<int>(m_humanize % 9) - 4;
    return std::clamp(velocity + delta, 1, 127);
}

void Score::Tempo(int tick, double bpm) {
    // MIDI tempo is microseconds per quarter note, so 100 beats a minute becomes 600000.
    auto us = static_cast<std::uint32_t>(std::lround(60000000.0 / bpm));
    m_events.push_back({tick, 0, ScoreEvent::kTempo, us});
}

void Score::Control(int channel, int tick, int controller, int value) {
    // Packed as a short message: status and channel in the low byte, then controller, then value.
    // Both data bytes go in unmasked, so callers must keep them within 0..127.
    std::uint32_t msg = (host::MIDI_CONTROL_CHANGE | static_cast<std::uint32_t>(channel)) |
                        (static_cast<std::uint32_t>(controller) << 8) |
                        (static_cast<std::uint32_t>(value) << 16);
    m_events.push_back({tick, 1, ScoreEvent::kShort, msg});
}

void Score::Bend(int channel, int tick, int value) {
    // The value is an offset from the centre, 8192. Zero therefore sends low seven bits 0 and high
    // seven bits 64, which is no bend.
    int v = std::clamp(value + 8192, 0, 16383);
    std::uint32_t msg = (host::MIDI_PITCH_BEND | static_cast<std::uint32_t>(channel)) |
                        (static_cast<std::uint32_t>(v & 0x7F) << 8) |
                        (static_cast<std::uint32_t>(v >> 7) << 16);
    m_events.push_back({tick, 1, ScoreEvent::kShort, msg});
}

void Score::Setup(int channel, int program, int volume, int pan, int reverb, int chorus) {
    auto ch = static_cast<std::uint32_t>(channel);
    // Every song sets its channels up from scratch: a song before it may have left
    // controllers (such as a swell's expression) anywhere.
    Control(channel, 0, CC_RESET_ALL_CONTROLLERS, 0);
    // Bank select has to come before the program change, which is what makes the bank take effect.
    // The shared tick and rank leave this order to the stable sort. For the same reason a Control
    // call at tick 0 must follow Setup to override it, as a swell starting at expression 40 does.
    Control(channel, 0, CC_BANK_SELECT, 0); // bank 0: plain General MIDI sounds
    if (ch != host::MIDI_DRUM_CHANNEL) {
        m_events.push_back(
            {0, 1, ScoreEvent::kShort,
             (host::MIDI_PROGRAM_CHANGE | ch) | (static_cast<std::uint32_t>(program) << 8)});
    }
    Control(channel, 0, CC_VOLUME, volume);
    Control(channel, 0, CC_EXPRESSION, 127);
    Control(channel, 0, CC_PAN, pan);
    Control(channel, 0, CC_REVERB, reverb);
    Control(channel, 0, CC_CHORUS, chorus);
    Bend(channel, 0, 0);
}

void Score::Note(int channel, int tick, int length, int key, int velocity) {
    if (length <= 0 || key < 0 || key > 127) {
        throw std::invalid_argument("bad note");
    }
    auto ch = static_cast<std::uint32_t>(channel);
    auto k = static_cast<std::uint32_t>(key);
    auto v = static_cast<std::uint32_t>(Jitter(velocity));
    // Ranks 3 for the on and 2 for the off make a note ending at a tick release its key before the
    // next one strikes it. The other way round, the off would cut the repeated note at once.
    m_events.push_back(
        {tick, 3, ScoreEvent::kShort, (host::MIDI_NOTE_ON | ch) | (k << 8) | (v << 16)});
    m_events.push_back(
        {tick + length, 2, ScoreEvent::kShort, (host::MIDI_NOTE_OFF | ch) | (k << 8)});
    m_lastNoteEnd = std::max(m_lastNoteEnd, tick + length);
}

// Reads a letter, an optional sharp or flat and an octave digit, with C4 as key 60; returns -1 for
// text it can't read. "bb5" is B flat: class 10, so (5 + 1) * 12 + 10 = 82.
int Score::ParseNote(const std::string& text) {
    if (text.empty()) {
        return -1;
    }
    int pc = PitchClass(text[0]);
    if (pc < 0) {
        return -1;
    }
    std::size_t pos = 1;
    if (pos < text.size() && text[pos] == '#') {
        ++pc;
        ++pos;
    } else if (pos < text.size() && text[pos] == 'b' && pos + 1 < text.size()) {
        --pc;
        ++pos;
    }
    if (pos >= text.size()) {
        return -1;
    }
    int octave = 0;
    bool negative = false;
    if (text[pos] == '-') {
        negative = true;
        ++pos;
    }
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') {
        return -1;
    }
    octave = text[pos] - '0';
    if (negative) {
        octave = -octave;
    }
    return (octave + 1) * 12 + pc;
}

int Score::Melody(int channel, int tick, const std::string& text, int velocity, double gate,
                  int transpose) {
    // A length, counted in steps, holds for the tokens after it until another is given: in "a4:3
    // d5" both notes last 3.
    int length = 4;
    for (const std::string& token : Tokens(text)) {
        std::string name = token;
        bool tie = false;
        // The tie mark is the last character, after any length, as in "a4:3~". It has to be
        // stripped before the number is read.
        if (!name.empty() && name.back() == '~') {
            tie = true;
            name.pop_back();
        }
        std::size_t colon = name.find(':');
        if (colon != std::string::npos) {
            length = std::stoi(name.substr(colon + 1));
            name = name.substr(0, colon);
        }
        int ticks = length * Step();
        if (name != "r") {
            int key = ParseNote(name);
            if (key < 0) {
                throw std::invalid_argument("bad note " + token);
            }
            // The gate shortens only the sound, while the tick still moves on by the full length.
            // A tied note skips the gate and rings right up to the next token; it is not merged
            // with it.
            int sounding = tie ? ticks : std::max(1, static_cast<int>(ticks * gate));
            Note(channel, tick, sounding, key + transpose, velocity);
        }
        tick += ticks;
    }
    // The tick after the last token, rests included, so a following phrase can start there.
    return tick;
}

std::vector<int> Score::ChordTones(const std::string& symbol) {
    std::size_t pos = 0;
    int root = ParseRoot(symbol, pos);
    std::string rest = symbol.substr(pos);
    // The bass after a slash is no part of the chord's tones; BassKey reads it instead.
    std::size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        rest = rest.substr(0, slash);
    }
    std::vector<int> intervals;
    if (rest.empty()) {
        intervals = {0, 4, 7};
    } else if (rest == "m") {
        intervals = {0, 3, 7};
    } else if (rest == "7") {
        intervals = {0, 4, 7, 10};
    } else if (rest == "m7") {
        intervals = {0, 3, 7, 10};
    } else if (rest == "maj7") {
        intervals = {0, 4, 7, 11};
    } else if (rest == "sus4") {
        intervals = {0, 5, 7};
    } else if (rest == "sus2") {
        intervals = {0, 2, 7};
    } else if (rest == "dim") {
        intervals = {0, 3, 6};
    } else if (rest == "add9") {
        intervals = {0, 4, 7, 14};
    } else if (rest == "madd9") {
        intervals = {0, 3, 7, 14};
    } else if (rest == "5") {
        intervals = {0, 7};
    } else {
        throw std::invalid_argument("unknown chord quality " + symbol);
    }
    std::vector<int> tones;
    for (int iv : intervals) {
        tones.push_back(root + iv);
    }
    return tones; // pitch classes above the root's class, 0 .. 25
}

// Returns a pitch class 0..11, not a MIDI key: the note after the slash if there is one, else the
// root. "C/E" gives 4.
int Score::BassKey(const std::string& symbol) {
    std::size_t slash = symbol.find('/');
    std::size_t pos = 0;
    if (slash != std::string::npos) {
        std::string bass = symbol.substr(slash + 1);
        return ParseRoot(bass, pos);
    }
    return ParseRoot(symbol, pos);
}

void Score::Chord(int channel, int tick, int length, const std::string& symbol, int centre,
                  int velocity) {
    std::vector<int> keys;
    for (int pc : ChordTones(symbol)) {
        // The window runs from centre - 6 to centre + 5. The second modulo is needed because %
        // keeps a negative sign in C++. "D" around 62 has the window 56..67 and gives 62, 66 and
        // 57.
        int cls = pc % 12;
        // The tone of this class nearest to the centre, within half an octave either side.
        int key = centre - 6 + ((cls - (centre - 6)) % 12 + 12) % 12;
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
        }
    }
    for (int key : keys) {
        Note(channel, tick, length, key, velocity);
    }
}

void Score::Bass(int channel, int tick, const std::string& symbol, int octaveRoot,
                 const std::string& figure, int stepLength, int velocity, double gate) {
    std::vector<int> tones = ChordTones(symbol);
    int root = BassKey(symbol);
    // The root's key in the octave that starts at octaveRoot's C.
    int base = octaveRoot - octaveRoot % 12 + root;
    // Keeps a high root from jumping up: with octaveRoot 38, B first lands on 47, above 44, and
    // drops to 35.
    if (base > octaveRoot + 6) {
        base -= 12;
    }
    // The first key of a pitch class at or above base, at most 11 higher. For D with base 38, the
    // fifth, class 9, gives 45.
    auto above = [base](int pc) { return base + ((pc - base) % 12 + 12) % 12; };
    for (const std::string& step : Tokens(figure)) {
        if (step != "-") {
            bool high = step[0] == '^';
            std::string degree = high ? step.substr(1) : step;
            int key = base;
            // Degrees 1 and 8 follow the slash bass, while 3, 5 and 7 pick chord tones by
            // position. On "C/E" a 1 plays E and a 5 plays G; on a sus4 chord a 3 plays the
            // fourth.
            if (degree == "1") {
                key = base;
            } else if (degree == "8") {
                key = base + 12;
            } else if (degree == "3" && tones.size() > 1) {
                key = above(tones[1]);
            } else if (degree == "5" && tones.size() > 2) {
                key = above(tones[2]);
            } else if (degree == "7") {
                // A three-note chord has no fourth tone, so the minor seventh above its root is
                // used.
                key = above(tones.size() > 3 ? tones[3] : tones[0] + 10);
            } else if (degree == "b") {
                key = base - 1; // chromatic approach from below
            } else {
                throw std::invalid_argument("bad bass step " + step);
            }
            key += high ? 12 : 0;
            Note(channel, tick, std::max(1, static_cast<int>(stepLength * gate)), key, velocity);
        }
        tick += stepLength;
    }
}

void Score::Arpeggio(int channel, int tick, int length, const std::string& symbol, int centre,
                     const std::string& pattern, int stepLength, int velocity, double gate) {
    std::vector<int> keys;
    for (int pc : ChordTones(symbol)) {
        int cls = pc % 12;
        // Keys fall within centre..centre + 11 and are then sorted, so index 0 is the lowest key
        // and not necessarily the root: "F" around 60 gives 60, 65, 69.
        keys.push_back(centre + ((cls - centre) % 12 + 12) % 12);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> steps = Tokens(pattern);
    int end = tick + length;
    std::size_t i = 0;
    // The pattern repeats until the length is filled. An empty one must stop here, before the
    // modulo by its size, and stepLength has to be positive for tick to reach end.
    while (tick < end && !steps.empty()) {
        const std::string& s = steps[i % steps.size()];
        if (s != "-") {
            int index = std::stoi(s);
            // Indexes past the last key carry on an octave up: with three keys, 4 is the second
            // key plus 12.
            int octave = index / static_cast<int>(keys.size());
            int key = keys[static_cast<std::size_t>(index) % keys.size()] + 12 * octave;
            int len = std::min(stepLength, end - tick);
            Note(channel, tick, std::max(1, static_cast<int>(len * gate)), key, velocity);
        }
        tick += stepLength;
        ++i;
    }
}

void Score::Drums(int tick, int key, const std::string& steps, int velocity) {
    for (char c : steps) {
        if (c == 'x' || c == 'X' || c == 'o') {
            // Velocity 90 gives 112 for X and 45 for o, before Jitter varies it.
            int v = c == 'X' ? std::min(127, velocity + 22) : c == 'o' ? velocity / 2 : velocity;
            Note(static_cast<int>(host::MIDI_DRUM_CHANNEL), tick, Step() / 2, key, v);
        }
        // Spaces and bar lines are only for reading and take no time; other characters, such as a
        // dot, move on one step.
        if (c != ' ' && c != '|') {
            tick += Step();
        }
    }
}

std::vector<ChordSpan> Score::Progression(int tick, const std::string& text) const {
    std::vector<ChordSpan> out;
    for (const std::string& token : Tokens(text)) {
        std::string symbol = token;
        // Unlike in Melody, a missing length falls back to 16 steps for each chord. "C:8 D:8 G:24"
        // puts the chords at steps 0, 8 and 24.
        int length = 16;
        std::size_t colon = token.find(':');
        if (colon != std::string::npos) {
            symbol = token.substr(0, colon);
            length = std::stoi(token.substr(colon + 1));
        }
        ChordTones(symbol); // rejects an unknown symbol at once
        out.push_back({tick, length * Step(), symbol});
        tick += length * Step();
    }
    return out;
}

void Score::End(int tick) {
    // A silent event that carries the song on to this tick. Rank 4 places it after note offs that
    // fall on the same tick.
    m_events.push_back({tick, 4, ScoreEvent::kNop, 0});
}

std::vector<ScoreEvent> Score::SortedEvents() const {
    std::vector<ScoreEvent> out = m_events;
    // The sort must be stable, because Setup relies on its messages staying in the order they were
    // added.
    std::stable_sort(out.begin(), out.end(), [](const ScoreEvent& a, const ScoreEvent& b) {
        if (a.tick != b.tick) {
            return a.tick < b.tick;
        }
        return a.order < b.order;
    });
    return out;
}
