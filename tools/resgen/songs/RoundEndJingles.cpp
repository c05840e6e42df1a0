// The two round-end jingles: short victory fanfares for whoever won the round, both in the
// same rhythm (IV - V - I and a held tonic), the one after player 1 lost in G major, the
// one after player 2 lost in F major with its own turn of the tune. About four seconds.
#include "tools/resgen/songs/Compositions.h"

#include <string>

namespace {

enum Channel { kBrass = 0, kLead = 1, kPad = 2, kBass = 3 };

struct Jingle {
    const char* chords; // two chords of two beats, then the tonic
    const char* melody;
    const char* answer; // a line under the melody
    int tonicBass;      // MIDI key of the held bass note
};

Score Compose(const Jingle& j) {
    Score s(384);
    s.Tempo(0, 150.0);
    s.Setup(kBrass, 61, 100, 50, 60, 20); // brass section
    s.Setup(kLead, 81, 84, 78, 60, 20);   // saw lead
    s.Setup(kPad, 48, 84, 64, 70, 30);    // strings
    s.Setup(kBass, 38, 100, 64, 20, 0);   // synth bass
    s.Setup(9, 0, 100, 64, 50, 0);

    const int bar = s.Bars(1);
    const int step = s.Step();
    int i = 0;
    for (const ChordSpan& c : s.Progression(0, j.chords)) {
        int hold = i == 2 ? c.length - step : c.length;
        s.Chord(kPad, c.tick, hold, c.symbol, 64, 88);
        s.Chord(kBrass, c.tick, i == 2 ? hold : 3 * step, c.symbol, 62, 96);
        s.Bass(kBass, c.tick, c.symbol, 40, i == 2 ? "1" : "1 1 8 5", i == 2 ? hold : 2 * step, 100,
               0.9);
        ++i;
    }
    s.Melody(kLead, 0, j.melody, 104, 0.88);
    s.Melody(kBrass, 0, j.answer, 90, 0.88);

    s.Drums(0, drum::kKick, "X.x.X.x.", 100);
    s.Drums(0, drum::kSnare, "..x...xx", 92);
    s.Drums(0, drum::kHatClosed, "x.x.x.x.", 70);
    s.Drums(bar / 2, drum::kTomHigh, "xx", 96);
    s.Drums(bar / 2 + 2 * step, drum::kTomLow, "xx", 100);
    s.Drums(bar / 2 + 4 * step, drum::kSnare, "xxxX", 96);
    s.Drums(bar, drum::kCrash, "X", 112);
    s.Drums(bar, drum::kKick, "X", 112);
    s.Drums(bar + 8 * step, drum::kCrash2, "x", 84);

    s.End(bar + bar / 2 + bar / 4 + bar / 4);
    return s;
}

} // namespace

Score ComposeRoundEndAfterPlayer1Lost() {
    return Compose({"C:4 D:4 G:24", "e5:1 g5:1 c6:2 d5:1 f#5:1 a5:2 b5:2 a5:1 b5:1 d6:2 g6:10",
                    "r:4 r:4 g5:2 f#5:1 g5:1 b5:2 d6:10", 43});
}

Score ComposeRoundEndAfterPlayer2Lost() {
    return Compose({"Bb:4 C:4 F:24", "d5:1 f5:1 bb5:2 e5:1 g5:1 c6:2 a5:2 c6:1 a5:1 f6:2 c6:2 f6:8",
                    "r:4 r:4 f5:2 e5:1 f5:1 a5:2 c6:10", 41});
}
