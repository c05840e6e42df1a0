// The opening tune under the logo: D major, a string swell over a timpani roll, a brass
// fanfare that climbs through B flat and C to a held D major chord, about nine seconds.
#include "tools/resgen/songs/Compositions.h"

namespace {

enum Channel { kBrass = 0, kTrumpet = 1, kStrings = 2, kTimpani = 3, kBass = 4, kSparkle = 5 };

} // namespace

Score ComposeOpeningTune() {
    Score s(480);
    s.Tempo(0, 100.0);
    s.Setup(kBrass, 61, 127, 54, 70, 20);   // brass section
    s.Setup(kTrumpet, 56, 116, 76, 70, 20); // trumpet
    s.Setup(kStrings, 48, 120, 64, 90, 40); // string ensemble
    s.Setup(kTimpani, 47, 127, 64, 60, 0);  // timpani
    s.Setup(kBass, 43, 120, 64, 60, 0);     // contrabass
    s.Setup(kSparkle, 8, 92, 90, 90, 40);   // celesta
    s.Setup(9, 0, 124, 64, 70, 0);

    const int bar = s.Bars(1);
    const int step = s.Step();

    // Bar 1: the strings swell while the timpani rolls and the celesta climbs.
    s.Chord(kStrings, 0, bar, "Dsus2", 62, 80);
    s.Note(kBass, 0, bar, 38, 90);
    for (int i = 0; i <= 16; ++i) {
        s.Control(kStrings, i * step, 11, 40 + i * 5); // expression: the swell
    }
    for (int i = 0; i < 16; ++i) {
        s.Note(kTimpani, i * step, step, 38, 40 + i * 4);
    }
    s.Melody(kSparkle, 0, "d5:2 a5:2 e6:2 f#6:2 a6:2 d7:2 e7:2 a7:2", 70, 0.9);
    s.Drums(bar - 4 * step, drum::kSnare, "oxxX", 70);

    // Bar 2: the fanfare over D.
    s.Drums(bar, drum::kCrash, "X", 100);
    s.Note(kTimpani, bar, 2 * step, 38, 120);
    s.Melody(kBrass, bar, "a4:3 a4:1 d5:4 e5:2 f#5:2 a5:4", 110);
    s.Melody(kTrumpet, bar, "f#4:3 f#4:1 a4:4 c#5:2 d5:2 f#5:4", 96);
    s.Chord(kStrings, bar, bar, "D", 62, 86);
    s.Bass(kBass, bar, "D", 38, "1 - - - 5 - 8 -", 2 * step, 96, 0.95);

    // Bar 3: B flat, then C, climbing.
    const int b3 = 2 * bar;
    s.Melody(kBrass, b3, "f5:4 bb5:4 g5:4 c6:4", 112);
    s.Melody(kTrumpet, b3, "d5:4 f5:4 e5:4 g5:4", 98);
    s.Chord(kStrings, b3, 8 * step, "Bb", 62, 90);
    s.Chord(kStrings, b3 + 8 * step, 8 * step, "C", 62, 94);
    s.Note(kBass, b3, 8 * step, 34, 100);
    s.Note(kBass, b3 + 8 * step, 8 * step, 36, 104);
    s.Note(kTimpani, b3, 2 * step, 34, 110);
    s.Note(kTimpani, b3 + 8 * step, 2 * step, 36, 112);
    s.Drums(b3 + 12 * step, drum::kSnare, "xxxX", 90);

    // Bar 4: the held chord, a little broader.
    const int b4 = 3 * bar;
    s.Tempo(b4, 88.0);
    s.Drums(b4, drum::kCrash, "X", 112);
    s.Drums(b4, drum::kKickDeep, "X", 110);
    s.Note(kTimpani, b4, 2 * step, 38, 124);
    s.Note(kBrass, b4, bar - step, 86, 114); // D6: the top of the climb
    s.Note(kBrass, b4, bar - step, 81, 104);
    s.Note(kTrumpet, b4, bar - step, 78, 100);
    s.Chord(kStrings, b4, bar, "D", 62, 96);
    s.Note(kStrings, b4, bar, 50, 90);
    s.Note(kBass, b4, bar, 26, 104);
    s.Melody(kSparkle, b4, "a6:2 f#6:2 d6:2 a5:2 d6:8", 64, 0.9);
    for (int i = 0; i <= 8; ++i) {
        s.Control(kStrings, b4 + 8 * step + i * step, 11, 120 - i * 8); // fade the last beats
    }

    s.End(4 * bar);
    return s;
}
