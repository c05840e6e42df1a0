#include "tools/resgen/ResourceSink.h"
#include "tools/resgen/songs/Compositions.h"
#include "tools/resgen/songs/MidsWriter.h"

namespace {

struct SongEntry {
    int id;
    int blocks;
    Score (*compose)();
};

// Ids and block counts are what the music player expects of each song.
const SongEntry kSongs[] = {
    {162, 2, ComposeOpeningTune},
    {148, 6, ComposeTitleTheme},
    {171, 69, ComposeMatchTheme},
    {169, 2, ComposeRoundEndAfterPlayer1Lost},
    {172, 1, ComposeRoundEndAfterPlayer2Lost},
};

} // namespace

void GenerateSongs(ResourceSink& sink) {
    for (const SongEntry& song : kSongs) {
        sink.AddResource("MIDS", song.id, MidsWriter::Write(song.compose(), song.blocks));
    }
}
