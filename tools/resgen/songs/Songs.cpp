/*
 * Composes each song in a fixed table, encodes it with its block count and hands the bytes to the
 * sink as a MIDS resource under the song's id.
 */
#include "platform/GameIds.h"
#include "tools/resgen/ResourceSink.h"
#include "tools/resgen/songs/Compositions.h"
#include "tools/resgen/songs/MidsWriter.h"

namespace {

struct SongEntry {
    int id;
    int blocks;
    // A function pointer, so a score is built only when GenerateSongs reaches its entry.
    Score (*compose)();
};

// Ids and block counts are what the music player expects of each song.
const SongEntry kSongs[] = {
    {SONG_OPENING, 2, ComposeOpeningTune},
    {SONG_TITLE, 6, ComposeTitleTheme},
    {SONG_MATCH, 69, ComposeMatchTheme},
    {SONG_PLAYER1_BEATEN, 2, ComposeRoundEndAfterPlayer1Lost},
    {SONG_PLAYER2_BEATEN, 1, ComposeRoundEndAfterPlayer2Lost},
};

} // namespace

void GenerateSongs(ResourceSink& sink) {
    for (const SongEntry& song : kSongs) {
        sink.AddResource("MIDS", song.id, MidsWriter::Write(song.compose(), song.blocks));
    }
}
