// The two round-end jingles: short victory fanfares for whoever won the round, both in the
// same shape (IV and V climbing to a held tonic with a crash), the one after player 1 lost
// in G major, the one after player 2 lost in F major ending on the bright third. Two and a
// half bars at 150 beats a minute: four seconds.
#include "tools/resgen/songs/Compositions.h"

namespace {

enum Channel { kBrass = 0, kLead = 1, kPad = 2, kBass = 3 };

struct Jingle {
    const char* chords; // IV and V of two beats each, then the tonic held
    const char* melody;
    const char* answer; // the brass line under the melody
};

Score Compose(const Jingle& j) {
    Score s(384);
    s.Tempo(0, 150.0);
    s.Setup(kBrass, 61, 124, 50, 60, 20); // brass section
    s.Setup(kLead, 56, 127, 78, 60, 20);  // trumpet
    s.Setup(kPad, 48, 112, 64, 70, 30);   // strings
    s.Setup(kBass, 38, 120, 64, 20, 0);   // synth bass
    s.Setup(9, 0, 124, 64, 50, 0);

    const int step = s.Step();
    int i = 0;
    for (const ChordSpan& c : s.Progression(0, j.chords)) {
        bool tonic = i == 2;
        int hold = tonic ? c.length - 4 * step : c.length;
        s.Chord(kPad, c.tick, hold, c.symbol, 64, 86);
        s.Chord(kBrass, c.tick, tonic ? hold : 3 * step, c.symbol, 60, 84);
        if (tonic) {
            s.Bass(kBass, c.tick, c.symbol, 40, "1", hold, 100, 1.0);
        } else {
            s.Bass(kBass, c.tick, c.symbol, 40, "1 8", 4 * step, 100, 0.9);
        }
        ++i;
    }
    s.Melody(kLead, 0, j.melody, 106, 0.9);
    s.Melody(kBrass, 0, j.answer, 92, 0.9);

    s.Drums(0, drum::kKick, "X...x...x.......", 100);
    s.Drums(0, drum::kSnare, "..x...x.x.xxxxxX", 90);
    s.Drums(0, drum::kHatClosed, "x.x.x.x.", 70);
    s.Drums(16 * step, drum::kCrash, "X", 112);
    s.Drums(16 * step, drum::kKick, "X", 116);
    s.Drums(16 * step, drum::kTomFloor, "X", 100);
    s.Drums(28 * step, drum::kCrash2, "x", 80);

    s.End(40 * step);
    return s;
}

} // namespace

Score ComposeRoundEndAfterPlayer1Lost() {
    return Compose({"C:8 D:8 G:24",
                    "g5:2 c6:2 e6:3 d6:1 f#5:2 a5:2 d6:2 e6:1 f#6:1 g6:4 d6:1 g6:1 b6:2 g6:12 r:4",
                    "e5:2 g5:2 c6:3 b5:1 d5:2 f#5:2 a5:2 c6:1 d6:1 d6:4 b5:1 d6:1 g6:2 d6:12 r:4"});
}

Score ComposeRoundEndAfterPlayer2Lost() {
    return Compose(
        {"Bb:8 C:8 F:24",
         "f5:2 bb5:2 d6:3 c6:1 e5:2 g5:2 c6:2 d6:1 e6:1 f6:4 e6:1 f6:1 g6:2 a6:12 r:4",
         "d5:2 f5:2 bb5:3 a5:1 c5:2 e5:2 g5:2 bb5:1 c6:1 c6:4 c6:1 c6:1 e6:2 f6:12 r:4"});
}
