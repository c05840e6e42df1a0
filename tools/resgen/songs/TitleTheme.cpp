// The title theme: A minor, 116 beats a minute, 28 bars (58 seconds), looping. A two-bar
// intro of pad and electric piano, an eight-bar tune, an eight-bar answer that climbs, the
// tune again with a vibraphone counter-line and a cadence home, and a two-bar turnaround
// into the intro.
#include "tools/resgen/songs/Compositions.h"

namespace {

enum Channel { kLead = 0, kBells = 1, kPad = 2, kBass = 3, kPiano = 4 };

const char* const kMelodyA[8] = {
    "a4:4 c5:2 e5:2 a5:6 g5:2",      "f5:4 e5:2 c5:2 a4:8",
    "b4:4 d5:2 g5:2 f5:4 e5:2 d5:2", "e5:12 r:4",
    "a4:4 c5:2 e5:2 a5:4 b5:2 c6:2", "c6:4 a5:2 f5:2 a5:4 g5:2 f5:2",
    "f5:4 e5:2 d5:2 a5:4 f5:4",      "e5:4 g#5:4 b5:4 d6:4",
};
const char* const kMelodyB[8] = {
    "c6:6 a5:2 f5:4 a5:4", "b5:6 g5:2 d5:4 g5:4", "e5:4 g5:4 b5:4 e6:4", "c6:8 b5:4 a5:4",
    "a5:4 f5:4 d6:6 c6:2", "b5:4 g5:4 d5:4 b5:4", "c6:4 e6:4 g6:4 e6:4", "d6:6 c6:2 b5:8",
};
// The bells echo the tune's ends of phrases an octave up.
const char* const kBellsB[8] = {
    "r:8 a6:4 c7:4", "r:8 g6:4 b6:4", "r:8 b6:4 e7:4", "r:8 e7:8",
    "r:8 d7:4 f7:4", "r:8 b6:4 d7:4", "r:8 g7:8",      "r:8 b6:8",
};
// The tune's return: the first half as before, then a cadence onto the tonic.
const char* const kMelodyA2[8] = {
    "a4:4 c5:2 e5:2 a5:6 g5:2",      "f5:4 e5:2 c5:2 a4:8",
    "b4:4 d5:2 g5:2 f5:4 e5:2 d5:2", "e5:12 r:4",
    "a4:4 c5:2 e5:2 a5:4 b5:2 c6:2", "c6:4 a5:2 f5:2 a5:4 g5:2 f5:2",
    "b5:4 g#5:2 e5:2 d6:4 b5:4",     "a5:12 r:4",
};
const char* const kCounterA2[8] = {
    "e5:8 c5:8", "c5:8 a4:8", "d5:8 b4:8", "b4:8 g4:4 b4:4",
    "e5:8 c5:8", "f5:8 c5:8", "e5:8 d5:8", "c5:8 e5:8",
};
const char* const kTurnaround[2] = {"a5:4 f5:4 c5:4 f5:4", "g#5:4 e5:4 b4:4 d5:4"};

void Beat(Score& s, int tick, bool busy) {
    s.Drums(tick, drum::kKick, busy ? "X.....x...x....." : "X.......x.......", 92);
    s.Drums(tick, drum::kSnare, "....X.......X...", 84);
    s.Drums(tick, drum::kHatClosed, "x.x.x.x.x.x.x.x.", 60);
}

void Under(Score& s, int tick, const char* chords, bool walk) {
    int i = 0;
    for (const ChordSpan& c : s.Progression(tick, chords)) {
        s.Chord(kPad, c.tick, c.length, c.symbol, 62, 66);
        s.Bass(kBass, c.tick, c.symbol, 40,
               walk && i % 2 == 1 ? "1 - 8 1 5 - 8 5" : "1 - 8 - 1 5 8 -", s.Step() * 2, 96, 0.85);
        s.Arpeggio(kPiano, c.tick, c.length, c.symbol, 69, "0 1 2 3 2 1 0 2", s.Step() * 2, 74);
        ++i;
    }
}

void Tune(Score& s, int tick, const char* const* bars, int count, int channel, int velocity) {
    for (int i = 0; i < count; ++i) {
        s.Melody(channel, tick + s.Bars(i), bars[i], velocity, 0.92);
    }
}

} // namespace

Score ComposeTitleTheme() {
    Score s(384);
    s.Tempo(0, 116.0);
    s.Setup(kLead, 80, 96, 60, 60, 30);  // square lead
    s.Setup(kBells, 11, 70, 84, 80, 30); // vibraphone
    s.Setup(kPad, 89, 80, 64, 80, 50);   // warm pad
    s.Setup(kBass, 39, 104, 64, 20, 0);  // synth bass
    s.Setup(kPiano, 5, 80, 44, 70, 40);  // electric piano
    s.Setup(9, 0, 96, 64, 50, 0);

    const int bar = s.Bars(1);
    int t = 0;

    Under(s, t, "Am F", false);
    s.Melody(kBells, t, "r:8 e5:4 a5:4 c6:8 g5:4 a5:4", 70, 0.92); // a hint of the tune
    s.Drums(t + bar, drum::kHatClosed, "x.x.x.x.x.x.x.xx", 56);
    s.Drums(t + bar, drum::kSnare, "............x.xX", 80);
    t += 2 * bar;

    Under(s, t, "Am F G Em Am F Dm E7", true);
    Tune(s, t, kMelodyA, 8, kLead, 100);
    for (int i = 0; i < 8; ++i) {
        Beat(s, t + i * bar, i % 2 == 1);
    }
    s.Drums(t, drum::kCrash, "X", 90);
    t += 8 * bar;

    Under(s, t, "F G Em Am Dm G C E7", true);
    Tune(s, t, kMelodyB, 8, kLead, 104);
    for (int i = 0; i < 8; ++i) {
        s.Melody(kBells, t + s.Bars(i), kBellsB[i], 76, 0.92, -12);
    }
    for (int i = 0; i < 8; ++i) {
        Beat(s, t + i * bar, true);
    }
    s.Drums(t, drum::kCrash, "X", 92);
    s.Drums(t + 7 * bar, drum::kTomHigh, "............xx..", 84);
    s.Drums(t + 7 * bar, drum::kTomLow, "..............xx", 88);
    t += 8 * bar;

    Under(s, t, "Am F G Em Am F E7 Am", true);
    Tune(s, t, kMelodyA2, 8, kLead, 102);
    Tune(s, t, kCounterA2, 8, kBells, 72);
    for (int i = 0; i < 8; ++i) {
        Beat(s, t + i * bar, i % 2 == 1);
    }
    s.Drums(t, drum::kCrash, "X", 90);
    t += 8 * bar;

    Under(s, t, "F E7", false);
    Tune(s, t, kTurnaround, 2, kBells, 84);
    s.Drums(t, drum::kKick, "X.......x.......", 84);
    s.Drums(t, drum::kRide, "x...x...x...x...x...x...x...x...", 60);
    s.Drums(t + bar, drum::kSnare, "....x.......x.xx", 80);
    t += 2 * bar;

    s.End(t);
    return s;
}
