// The match theme: E minor, 160 beats a minute, 90 bars (a little over two minutes), looping.
// The song starts again at every round and a round lasts 15 to 40 seconds, so its best comes
// first: a two-bar intro, then the tune with its harmony, the soaring half of B and the tune's
// answer, all inside the first 40 seconds. Long rounds go on through the bridge, the solo, the
// whole of B, the tune once more and the outro, whose last bar turns back to the intro.
#include "tools/resgen/songs/Compositions.h"

#include <string>

namespace {

enum Channel { kLead = 0, kHarmony = 1, kPad = 2, kBass = 3, kGuitar = 4, kBrass = 5, kArp = 6 };

constexpr int kDrums = 9;

// The A melody, first and second eight bars; each string is one bar.
const char* const kMelodyA1[8] = {
    "e5:3 b4:1 e5:2 f#5:2 g5:4 f#5:2 e5:2", "g5:3 e5:1 g5:2 a5:2 b5:6 a5:2",
    "a5:2 f#5:2 d5:2 f#5:2 a5:4 d6:4",      "b5:8 a5:2 g5:2 f#5:4",
    "e5:3 b4:1 e5:2 f#5:2 g5:4 a5:2 b5:2",  "c6:4 b5:2 a5:2 g5:4 e5:4",
    "f#5:2 g5:2 a5:2 d5:2 f#5:4 a5:4",      "b5:6 a5:2 f#5:4 d#5:4",
};
const char* const kMelodyA2[8] = {
    "e5:3 b4:1 e5:2 f#5:2 g5:4 f#5:2 e5:2", "g5:3 e5:1 g5:2 a5:2 b5:6 a5:2",
    "a5:2 f#5:2 d5:2 f#5:2 a5:4 d6:4",      "b5:4 d6:4 e6:2 d6:2 b5:4",
    "e5:3 b4:1 e5:2 f#5:2 g5:4 b5:4",       "c6:2 b5:2 a5:2 g5:2 e6:4 c6:4",
    "b5:4 a5:2 g5:2 f#5:4 d#5:4",           "e5:12 r:4",
};
const char* const kChordsA1 = "Em C D Bm Em C D B7";
const char* const kChordsA2 = "Em C D Bm Em C B7 Em";

// The harmony line for the returning A: mostly a third or sixth under the tune.
const char* const kHarmonyA1[8] = {
    "b4:3 g4:1 b4:2 d5:2 e5:4 d5:2 b4:2",  "e5:3 c5:1 e5:2 f#5:2 g5:6 e5:2",
    "f#5:2 d5:2 a4:2 d5:2 f#5:4 a5:4",     "f#5:8 f#5:2 e5:2 d5:4",
    "b4:3 g4:1 b4:2 d5:2 e5:4 f#5:2 g5:2", "a5:4 g5:2 e5:2 e5:4 c5:4",
    "d5:2 e5:2 f#5:2 a4:2 d5:4 f#5:4",     "f#5:6 f#5:2 d#5:4 b4:4",
};
const char* const kHarmonyA2[8] = {
    "b4:3 g4:1 b4:2 d5:2 e5:4 d5:2 b4:2", "e5:3 c5:1 e5:2 f#5:2 g5:6 e5:2",
    "f#5:2 d5:2 a4:2 d5:2 f#5:4 a5:4",    "f#5:4 b5:4 b5:2 b5:2 f#5:4",
    "b4:3 g4:1 b4:2 d5:2 e5:4 g5:4",      "a5:2 g5:2 e5:2 e5:2 c6:4 g5:4",
    "f#5:4 f#5:2 e5:2 d#5:4 b4:4",        "b4:12 r:4",
};

const char* const kMelodyB[16] = {
    "e5:4 g5:4 c6:6 b5:2",
    "a5:8 f#5:4 d5:4",
    "d5:4 f#5:4 b5:6 a5:2",
    "g5:8 e5:6 r:2",
    "c6:4 b5:4 a5:4 c6:4",
    "d6:6 c6:2 b5:4 a5:4",
    "b5:4 g5:4 d5:4 g5:4",
    "f#5:8 d#5:6 r:2",
    "e5:4 g5:4 c6:6 d6:2",
    "e6:6 d6:2 a5:4 f#5:4",
    "f#5:2 a5:2 b5:2 d6:2 f#6:6 e6:2",
    "e6:8 b5:6 r:2",
    "e6:4 d6:2 c6:2 b5:4 a5:4",
    "f#5:4 a5:4 d6:8",
    "e6:8 d6:4 c6:4",
    "b5:8 d#6:4 f#6:4",
};
// B's two halves; the second climbs to the song's peak and turns back on B7.
const char* const kChordsB[2] = {"C D Bm Em Am D G B7", "C D Bm Em Am D C B7"};

const char* const kMelodyBridge[8] = {
    "g5:8 b5:8",      "f#5:8 d5:8",      "e5:6 g5:2 c6:8",      "b5:12 a5:2 f#5:2",
    "g5:4 b5:4 e6:8", "d6:4 b5:4 f#5:8", "a5:4 c6:4 e6:4 g6:4", "f#6:12 r:4",
};
const char* const kChordsBridge = "Cmaj7 Bm7 Am7 B7 Cmaj7 Bm7 Am7 B7";

const char* const kChordsSolo = "Em C D B7 Em C D B7 Em C D B7 Em C D B7";
const char* const kSoloPatterns[3] = {
    "0 1 2 3 2 1 0 1 0 1 2 3 4 3 2 1",
    "0 2 1 3 2 4 3 5 4 3 2 1 3 2 1 0",
    "5 4 3 2 4 3 2 1 3 2 1 0 1 2 3 4",
};
// The solo's second phrase is written out: a line that answers the first phrase's runs.
const char* const kSoloPhrase[4] = {
    "b5:2 e6:2 g6:3 f#6:1 e6:2 b5:2 g5:2 b5:2",
    "c6:2 e6:2 g6:2 e6:2 c6:4 g5:4",
    "a5:2 d6:2 f#6:2 a6:2 f#6:3 e6:1 d6:4",
    "f#6:2 e6:2 d#6:2 b5:2 a5:4 f#5:4",
};
const char* const kSoloClimax[4] = {
    "e6:2 d6:2 b5:2 g5:2 e6:2 d6:2 b5:2 g5:2",
    "e6:2 c6:2 g5:2 e5:2 g5:2 c6:2 e6:2 g6:2",
    "f#6:4 e6:2 d6:2 a5:4 d6:4",
    "b5:4 d#6:4 f#6:4 b6:4",
};

const char* const kChordsIntro = "Em B7";

// The driving riff of the intro and outro, one bar per chord, on the square lead.
struct Riff {
    const char* chord;
    const char* notes;
};
const Riff kRiffs[] = {
    {"Em", "e5:2 e5:1 e5:1 g5:2 e5:2 a5:2 e5:2 b5:2 a5:2"},
    {"C", "e5:2 e5:1 e5:1 g5:2 e5:2 c6:2 b5:2 g5:2 e5:2"},
    {"D", "f#5:2 f#5:1 f#5:1 a5:2 f#5:2 d6:2 a5:2 f#5:2 a5:2"},
    {"B7", "d#5:2 d#5:1 d#5:1 f#5:2 d#5:2 b5:2 a5:2 f#5:2 d#5:2"},
    {"Am", "e5:2 e5:1 e5:1 a5:2 e5:2 c6:2 a5:2 e5:2 c6:2"},
};

void PlayRiff(Score& s, int channel, const ChordSpan& c, int velocity) {
    for (const Riff& r : kRiffs) {
        if (c.symbol == r.chord) {
            s.Melody(channel, c.tick, r.notes, velocity, 0.7);
            return;
        }
    }
}
const char* const kChordsOutro = "Em C D B7 Em C Am B7";

// One bar of the main groove; variant 1 pushes the kick into the second half.
void Groove(Score& s, int tick, int variant, bool openHat) {
    s.Drums(tick, drum::kKick, variant == 0 ? "X.....x.x......." : "X.....x.x.x..x..", 100);
    s.Drums(tick, drum::kSnare, "....X.......X...", 100);
    s.Drums(tick, drum::kHatClosed, openHat ? "x.x.x.x.x.x.x..." : "x.x.x.x.x.x.x.x.", 72);
    if (openHat) {
        s.Drums(tick, drum::kHatOpen, "..............x.", 70);
    }
}

// The last bar of a phrase: groove for two beats, then a tom run down the kit.
void Fill(Score& s, int tick) {
    s.Drums(tick, drum::kKick, "X.....x.........", 100);
    s.Drums(tick, drum::kSnare, "....X...xx......", 96);
    s.Drums(tick, drum::kHatClosed, "x.x.x.x.........", 70);
    s.Drums(tick, drum::kTomHigh, "..........xx....", 96);
    s.Drums(tick, drum::kTomMid, "............x...", 100);
    s.Drums(tick, drum::kTomLow, ".............x..", 100);
    s.Drums(tick, drum::kTomFloor, "..............xX", 104);
}

void Crash(Score& s, int tick) {
    s.Drums(tick, drum::kCrash, "X", 100);
}

// Palm-muted power-chord eighths for one chord.
void Chug(Score& s, const ChordSpan& c, const char* rhythm, int velocity) {
    int step = s.Step();
    int tick = c.tick;
    for (const char* p = rhythm; *p != '\0' && tick < c.tick + c.length; ++p) {
        if (*p == 'x' || *p == 'X') {
            int root = 40 + ((Score::BassKey(c.symbol) - 4 + 12) % 12); // E2 .. D#3
            int v = *p == 'X' ? velocity + 14 : velocity;
            s.Note(kGuitar, tick, step - step / 4, root, v);
            s.Note(kGuitar, tick, step - step / 4, root + 7, v);
            s.Note(kGuitar, tick, step - step / 4, root + 12, v - 10);
        }
        tick += step;
    }
}

void Bars(Score& s, int tick, const char* const* bars, int count, int channel, int velocity,
          double gate = 0.92, int transpose = 0) {
    for (int i = 0; i < count; ++i) {
        s.Melody(channel, tick + s.Bars(i), bars[i], velocity, gate, transpose);
    }
}

// Pad, bass and guitar under a progression; style 0 full drive, 1 lighter (no guitar).
void Backing(Score& s, int tick, const char* chords, int style) {
    int i = 0;
    for (const ChordSpan& c : s.Progression(tick, chords)) {
        s.Chord(kPad, c.tick, c.length, c.symbol, 64, style == 0 ? 62 : 70);
        const char* figure = (i % 4 == 3) ? "1 1 8 1 5 1 8 7" : "1 1 8 1 1 8 5 8";
        s.Bass(kBass, c.tick, c.symbol, 40, figure, s.Step() * 2, 104, 0.7);
        if (style == 0) {
            Chug(s, c, i % 2 == 0 ? "X.x.x.x.X.x.x.x." : "X.x.x.x.X.x.X.x.", 78);
        }
        ++i;
    }
}

// Eight bars of the groove with a fill in the last and a crash on the first.
void GrooveBars(Score& s, int tick) {
    for (int i = 0; i < 8; ++i) {
        if (i == 7) {
            Fill(s, tick + s.Bars(i));
        } else {
            Groove(s, tick + s.Bars(i), i % 2, i % 4 == 3);
        }
    }
    Crash(s, tick);
}

// The intro: two bars of the riff over the chug, a crash and a straight kick, then the fill
// into the tune. Returns the tick after it.
int Intro(Score& s, int t) {
    for (const ChordSpan& c : s.Progression(t, kChordsIntro)) {
        Chug(s, c, "X.x.x.x.X.x.x.x.", 84);
        s.Chord(kPad, c.tick, c.length, c.symbol, 64, 60);
        s.Bass(kBass, c.tick, c.symbol, 40, "1 1 8 1 1 8 5 8", s.Step() * 2, 102, 0.7);
        PlayRiff(s, kHarmony, c, 94);
        PlayRiff(s, kLead, c, 74);
        s.Arpeggio(kArp, c.tick, c.length, c.symbol, 71, "0 1 2 3", s.Step(), 66);
    }
    Crash(s, t);
    s.Drums(t, drum::kKick, "X...x...x...x...", 98);
    s.Drums(t, drum::kHatClosed, "x.x.x.x.x.x.x.x.", 72);
    s.Drums(t, drum::kClap, "....x.......x.x.", 82);
    Fill(s, t + s.Bars(1));
    return t + s.Bars(2);
}

// Eight bars of the tune (its first or its answering half) over the full drive, with the
// harmony line when one is given.
int Tune(Score& s, int t, const char* const* melody, const char* chords, const char* const* harmony,
         int velocity) {
    Backing(s, t, chords, 0);
    Bars(s, t, melody, 8, kLead, velocity);
    if (harmony != nullptr) {
        Bars(s, t, harmony, 8, kHarmony, 88);
    }
    GrooveBars(s, t);
    return t + s.Bars(8);
}

// One half of B: the relative major's colours, brass stabs answering the soaring line, the
// ride instead of the hats.
int Hook(Score& s, int t, int half) {
    const char* chords = kChordsB[half];
    Backing(s, t, chords, 1);
    Bars(s, t, kMelodyB + 8 * half, 8, kLead, 106);
    int i = 0;
    for (const ChordSpan& c : s.Progression(t, chords)) {
        const int stab = s.Step() * 2;
        s.Chord(kBrass, c.tick, stab, c.symbol, 67, 92);
        s.Chord(kBrass, c.tick + 6 * s.Step(), stab, c.symbol, 67, 84);
        if (i % 2 == 1) {
            s.Chord(kBrass, c.tick + 12 * s.Step(), stab, c.symbol, 67, 88);
        }
        s.Arpeggio(kArp, c.tick, c.length, c.symbol, 76, "0 1 2 1", s.Step() * 2, 58);
        if (i == 7) {
            Fill(s, c.tick);
        } else {
            s.Drums(c.tick, drum::kKick, i % 2 == 0 ? "X.....x...x....." : "X.x...x...x..x..", 100);
            s.Drums(c.tick, drum::kSnare, "....X.......X..o", 100);
            s.Drums(c.tick, drum::kRide, "x.x.x.x.x.x.x.x.", 66);
        }
        ++i;
    }
    Crash(s, t);
    return t + s.Bars(8);
}

// The bridge: half time, strings and a rippling arpeggio, the square lead alone; the last two
// bars build with toms and a snare roll.
int Bridge(Score& s, int t) {
    int i = 0;
    for (const ChordSpan& c : s.Progression(t, kChordsBridge)) {
        s.Chord(kPad, c.tick, c.length, c.symbol, 64, 76);
        s.Bass(kBass, c.tick, c.symbol, 40, "1 - - 1 - - 8 -", s.Step() * 2, 96, 0.9);
        s.Arpeggio(kArp, c.tick, c.length, c.symbol, 69, "0 1 2 3 4 3 2 1", s.Step(), 64);
        if (i < 6) {
            s.Drums(c.tick, drum::kKick, "X.........x.....", 92);
            s.Drums(c.tick, drum::kSnare, "........X.......", 92);
            s.Drums(c.tick, drum::kHatClosed, "x...x...x...x.x.", 62);
        } else if (i == 6) {
            s.Drums(c.tick, drum::kKick, "X...x...X...x...", 96);
            s.Drums(c.tick, drum::kTomLow, "..x...x...x...xx", 84);
            s.Drums(c.tick, drum::kSnare, "....x.......x...", 90);
        } else {
            s.Drums(c.tick, drum::kKick, "X...x...X...x.x.", 100);
            s.Drums(c.tick, drum::kSnare, "x.x.x.x.xxxxxxXX", 84);
        }
        ++i;
    }
    Bars(s, t, kMelodyBridge, 8, kHarmony, 100, 0.95);
    Crash(s, t);
    return t + s.Bars(8);
}

// The solo: a running sixteenth line over the chords, brass holding them, ending in a written
// climb.
int Solo(Score& s, int t) {
    int i = 0;
    for (const ChordSpan& c : s.Progression(t, kChordsSolo)) {
        s.Chord(kBrass, c.tick, c.length - s.Step(), c.symbol, 64, 70);
        s.Bass(kBass, c.tick, c.symbol, 40, "1 1 8 1 1 8 5 8", s.Step() * 2, 104, 0.7);
        Chug(s, c, "X.x.x.x.X.x.X.x.", 74);
        if (i < 4 || (i >= 8 && i < 12)) {
            // Runs in bars 1-4, then higher and turning in bars 9-12.
            int pattern = i < 4 ? 0 : (i < 10 ? 1 : 2);
            int centre = i < 4 ? 71 : 77;
            s.Arpeggio(kLead, c.tick, c.length, c.symbol, centre, kSoloPatterns[pattern], s.Step(),
                       96, 0.85);
        }
        if (i % 8 == 7) {
            Fill(s, c.tick);
        } else {
            Groove(s, c.tick, 1, i % 2 == 1);
        }
        ++i;
    }
    Bars(s, t + s.Bars(4), kSoloPhrase, 4, kLead, 104);
    Bars(s, t + s.Bars(12), kSoloClimax, 4, kLead, 108);
    Crash(s, t);
    Crash(s, t + s.Bars(8));
    return t + s.Bars(16);
}

// The outro: the riff returns under the tune's opening motif, brass punching the chords, and
// the last bar's fill turns back to the intro.
int Outro(Score& s, int t) {
    Backing(s, t, kChordsOutro, 0);
    Bars(s, t, kMelodyA1, 2, kLead, 100);
    Bars(s, t + s.Bars(4), kMelodyA1, 2, kLead, 100);
    int i = 0;
    for (const ChordSpan& c : s.Progression(t, kChordsOutro)) {
        PlayRiff(s, kHarmony, c, 90);
        if (i % 4 >= 2) {
            s.Chord(kBrass, c.tick, s.Step() * 3, c.symbol, 67, 92);
            s.Chord(kBrass, c.tick + 6 * s.Step(), s.Step() * 2, c.symbol, 67, 86);
            s.Chord(kBrass, c.tick + 12 * s.Step(), s.Step() * 4, c.symbol, 67, 90);
        }
        ++i;
    }
    GrooveBars(s, t);
    Crash(s, t + s.Bars(4));
    return t + s.Bars(8);
}

} // namespace

Score ComposeMatchTheme() {
    Score s(480);
    s.Tempo(0, 160.0);
    s.Setup(kLead, 81, 90, 64, 40, 20);    // saw lead
    s.Setup(kHarmony, 80, 74, 44, 40, 10); // square lead
    s.Setup(kPad, 50, 66, 84, 70, 40);     // synth strings
    s.Setup(kBass, 38, 92, 64, 10, 0);     // synth bass
    s.Setup(kGuitar, 30, 60, 96, 20, 0);   // distorted guitar
    s.Setup(kBrass, 62, 74, 38, 50, 20);   // synth brass
    s.Setup(kArp, 81, 50, 100, 60, 30);    // saw arpeggio
    s.Setup(kDrums, 0, 96, 64, 30, 0);

    int t = Intro(s, 0);
    // What a round hears: the tune with its harmony, B's climbing half, the tune's answer.
    t = Tune(s, t, kMelodyA1, kChordsA1, kHarmonyA1, 106);
    t = Hook(s, t, 1);
    t = Tune(s, t, kMelodyA2, kChordsA2, kHarmonyA2, 106);
    // What a long round goes on to.
    t = Bridge(s, t);
    t = Solo(s, t);
    t = Hook(s, t, 0);
    t = Hook(s, t, 1);
    t = Tune(s, t, kMelodyA1, kChordsA1, nullptr, 104);
    t = Tune(s, t, kMelodyA2, kChordsA2, nullptr, 104);
    t = Outro(s, t);
    s.End(t);
    return s;
}
