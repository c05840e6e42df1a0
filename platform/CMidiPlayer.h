#pragma once

#include "host/midi/MidiTypes.h"
#include "host/midi/SongNotes.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// Flag of a song whose events are stored without the stream-id field.
constexpr std::uint32_t MIDS_NOSTREAMID = 0x1;
// Bounds on what a song may ask for: its block buffers (the songs use 4096 bytes), its block
// count (the songs use at most 69) and the memory of all its blocks together.
constexpr std::uint32_t MIDS_MAX_BUFFER_SIZE = 65536;
constexpr std::uint32_t MIDS_MAX_BLOCKS = 4096;
constexpr std::uint64_t MIDS_MAX_SONG_BYTES = 8u * 1024u * 1024u;

// Plays one song at a time from its "MIDS" resource, looping it when asked.
//
// Threads: the window's thread calls the public operations. The stream reports finished
// blocks on the MIDI layer's notifier thread (OnBufferDone), which only counts them; when the
// last block of a looping song is done it posts the restart as a task of the MIDI layer, which
// runs on that thread after the report and may call the stream functions. The operations
// that call stream functions take m_lock; the report never does, so the window's thread may
// wait in midiStreamClose for a report to end.
class CMidiPlayer {
public:
    CMidiPlayer();
    virtual ~CMidiPlayer();
    CMidiPlayer(const CMidiPlayer&) = delete;
    CMidiPlayer& operator=(const CMidiPlayer&) = delete;

    // Stops and frees the current song, then reads song `songId`; false when it is missing or
    // damaged (no song is then loaded).
    bool Load(int songId);
    bool Play(bool loop);
    bool Stop();
    bool Pause();
    bool Resume();
    void SetEnabled(bool enabled);
    void Free();
    // Adds the loaded song's notes and program changes to `notes`, as a new song.
    void AddNotesTo(host::SongNotes* notes) const;
    // The same for each of `count` songs; false when one of them is missing or damaged.
    static bool AddSongsTo(const int* songIds, int count, host::SongNotes* notes);

    bool ReadFormat(const std::uint8_t* data, std::uint32_t size);
    bool ReadBlocks(const std::uint8_t* data, std::uint32_t size);
    bool ExpandEvents(host::MIDIHDR* header, const std::uint8_t* events, std::uint32_t length);
    bool OpenStream();
    void CloseStream();
    void OnBufferDone(std::uint32_t message);

    // Block `index`'s header inside m_blocks.
    host::MIDIHDR* Block(std::uint32_t index) const;

    host::HMIDISTRM m_stream = nullptr;
    std::uint32_t m_deviceId = host::MIDI_MAPPER;
    std::uint32_t m_timeDivision = 0;
    std::uint32_t m_maxBufferSize = 0;
    std::uint32_t m_formatFlags = 0;
    std::uint32_t m_blockCount = 0;
    std::uint8_t* m_blocks = nullptr;
    std::atomic<std::uint32_t> m_doneCount{0};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_loop{false};
    bool m_enabled = true;
    // The song last asked for (Load, even one that failed), until Stop or Free: 0 for none.
    int m_song = 0;
    std::uint32_t m_loads = 0; // Load calls: a song starts again from its beginning only so

private:
    static void StreamCallback(host::HMIDISTRM stream, std::uint32_t message, void* instance,
                               host::MIDIHDR* header);
    static void RestartTask(void* player);
    // Play without the music's switch: opens the stream and queues the song, and starts it
    // unless the music is off (SetEnabled(true) then resumes it). Called with m_lock held.
    bool Start(bool loop);
    void FreeBlocks();

    std::uint32_t m_blockStride = 0;
    // What m_blocks points into while a song is loaded; kept between songs.
    std::uint8_t* m_storage = nullptr;
    std::uint64_t m_storageSize = 0;
    std::recursive_mutex m_lock;
};
