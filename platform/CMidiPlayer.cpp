#include "platform/CMidiPlayer.h"

#include "host/bytes/LittleEndian.h"
#include "host/midi/MidiEventRecord.h"
#include "host/midi/MidiStream.h"
#include "host/resources/ResourceTable.h"
#include "host/riff/RiffReader.h"

#include <cstring>
#include <new>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

} // namespace

CMidiPlayer::CMidiPlayer() = default;

CMidiPlayer::~CMidiPlayer() {
    Free();
    // A restart posted before Free finds nothing to do; make sure none outlives the player.
    host::CancelMidiTasks(this);
    delete[] m_storage;
}

host::MIDIHDR* CMidiPlayer::Block(std::uint32_t index) const {
    return reinterpret_cast<host::MIDIHDR*>(m_blocks +
                                            static_cast<std::size_t>(index) * m_blockStride);
}

bool CMidiPlayer::Load(int songId) {
    Guard guard(m_lock);
    Free();
    m_song = songId;
    ++m_loads;
    host::ResourceData found;
    if (!host::FindResource(host::ResourceType::Mids, songId, &found) || !found.data) {
        return false;
    }
    const std::uint32_t size =
        found.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(found.size);
    if (!ReadFormat(found.data, size) || !ReadBlocks(found.data, size)) {
        FreeBlocks();
        return false;
    }
    return true;
}

// The events as the sequencer hands them to the synth: channel messages and system
// exclusive ones.
void CMidiPlayer::AddNotesTo(host::SongNotes* notes) const {
    if (!notes || !m_blocks) {
        return;
    }
    notes->BeginSong();
    for (std::uint32_t i = 0; i < m_blockCount; ++i) {
        const host::MIDIHDR* header = Block(i);
        host::MidiEventRecord record;
        for (std::uint32_t offset = 0; record.Read(header->data, header->bytesRecorded, offset);
             offset += record.size) {
            const std::uint32_t type = host::MidiEventType(record.word);
            if (type == host::MEVT_SHORTMSG) {
                const std::uint32_t status = record.word & 0xFFu;
                if (status >= host::MIDI_NOTE_OFF && status < host::MIDI_SYSTEM_EXCLUSIVE) {
                    notes->Message(host::MidiEventData(record.word));
                }
            } else if (type == host::MEVT_LONGMSG && record.paramLength > 0 &&
                       record.params[0] == host::MIDI_SYSTEM_EXCLUSIVE) {
                notes->LongMessage();
            }
        }
    }
}

bool CMidiPlayer::AddSongsTo(const int* songIds, int count, host::SongNotes* notes) {
    CMidiPlayer reader;
    bool all = true;
    for (int i = 0; i < count; ++i) {
        if (reader.Load(songIds[i])) {
            reader.AddNotesTo(notes);
        } else {
            all = false;
        }
    }
    return all;
}

bool CMidiPlayer::ReadFormat(const std::uint8_t* data, std::uint32_t size) {
    if (!data) {
        return false;
    }
    host::RiffReader file(data, size);
    if (!file.FindForm("MIDS") || !file.FindChunk("fmt ") || file.ChunkSize() < 12) {
        return false;
    }
    const std::uint8_t* p = file.Chunk().data;
    m_timeDivision = host::ReadLe32(p);
    m_maxBufferSize = host::ReadLe32(p + 4);
    m_formatFlags = host::ReadLe32(p + 8);
    return true;
}

bool CMidiPlayer::ReadBlocks(const std::uint8_t* data, std::uint32_t size) {
    FreeBlocks();
    if (!data) {
        return false;
    }
    host::RiffReader file(data, size);
    if (!file.FindForm("MIDS") || !file.FindChunk("data") || file.ChunkSize() < 4) {
        return false;
    }
    const host::RiffSpan chunk = file.Chunk();
    const std::uint32_t count = host::ReadLe32(chunk.data);
    // Every block needs at least its start tick and byte count in the chunk, so a count the
    // data cannot hold is refused before anything is allocated.
    if (count == 0 || count > MIDS_MAX_BLOCKS || count > (chunk.size - 4) / 8 ||
        m_maxBufferSize == 0 || m_maxBufferSize > MIDS_MAX_BUFFER_SIZE) {
        return false;
    }
    // Each header sits at an 8-byte boundary, so the buffer is rounded up to one.
    const std::uint32_t stride = host::MIDIHDR_BYTES + ((m_maxBufferSize + 7u) & ~7u);
    const std::uint64_t total = static_cast<std::uint64_t>(count) * stride;
    if (total > MIDS_MAX_SONG_BYTES) {
        return false;
    }
    // The block memory only ever grows: songs change during play (round-end jingles, the
    // match song again), and once the largest song has been loaded no load allocates.
    if (total > m_storageSize) {
        delete[] m_storage;
        m_storageSize = 0;
        m_storage = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(total)];
        if (!m_storage) {
            return false;
        }
        m_storageSize = total;
    }
    m_blocks = m_storage;
    std::memset(m_blocks, 0, static_cast<std::size_t>(total));
    m_blockCount = count;
    m_blockStride = stride;

    std::uint32_t offset = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (chunk.size - offset < 8) {
            FreeBlocks();
            return false;
        }
        const std::uint8_t* block = chunk.data + offset;
        const std::uint32_t bytes = host::ReadLe32(block + 4); // the start tick is not used
        if (bytes > chunk.size - offset - 8) {
            FreeBlocks();
            return false;
        }
        std::uint8_t* memory = m_blocks + static_cast<std::size_t>(i) * stride;
        host::MIDIHDR* header = new (memory) host::MIDIHDR;
        header->data = memory + host::MIDIHDR_BYTES;
        header->bufferLength = m_maxBufferSize;
        if (m_formatFlags & MIDS_NOSTREAMID) {
            if (!ExpandEvents(header, block + 8, bytes)) {
                FreeBlocks();
                return false;
            }
        } else {
            // The byte count is trusted by nobody: it must fit the block's buffer.
            if (bytes > m_maxBufferSize) {
                FreeBlocks();
                return false;
            }
            std::memcpy(header->data, block + 8, bytes);
            header->bytesRecorded = bytes;
        }
        offset += 8 + bytes;
    }
    return true;
}

bool CMidiPlayer::ExpandEvents(host::MIDIHDR* header, const std::uint8_t* events,
                               std::uint32_t length) {
    if (!header || !header->data || (length % 4) != 0) {
        return false;
    }
    const std::uint32_t room = header->bufferLength;
    std::uint8_t* out = header->data;
    std::uint32_t in = 0;
    std::uint32_t written = 0;
    while (in < length) {
        if (room - written < host::MidiEventRecord::BYTES) {
            return false;
        }
        // The delta time must be followed by its event word.
        if (length - in < 8) {
            return false;
        }
        const std::uint32_t delta = host::ReadLe32(events + in);
        const std::uint32_t event = host::ReadLe32(events + in + 4);
        in += 8;
        host::MidiEventRecord::Write(out + written, delta, event);
        written += host::MidiEventRecord::BYTES;
        const std::uint32_t params = host::MidiEventRecord::ParamRoom(event);
        if (params > 0) {
            if (params > length - in || params > room - written) {
                return false;
            }
            std::memcpy(out + written, events + in, params);
            in += params;
            written += params;
        }
    }
    header->bytesRecorded = written;
    return true;
}

bool CMidiPlayer::OpenStream() {
    if (m_stream) {
        CloseStream();
        if (m_stream) {
            // The old stream could not be closed; opening over it would lose it for good.
            return false;
        }
    }
    host::HMIDISTRM stream = nullptr;
    if (host::midiStreamOpen(&stream, &m_deviceId, 1, &CMidiPlayer::StreamCallback, this,
                             host::CALLBACK_FUNCTION) != host::MMSYSERR_NOERROR) {
        return false;
    }
    m_stream = stream;
    host::MIDIPROPTIMEDIV property;
    property.size = sizeof property;
    property.timeDiv = m_timeDivision;
    if (host::midiStreamProperty(m_stream, &property,
                                 host::MIDIPROP_SET | host::MIDIPROP_TIMEDIV) !=
        host::MMSYSERR_NOERROR) {
        CloseStream();
        return false;
    }
    return true;
}

void CMidiPlayer::CloseStream() {
    if (!m_stream) {
        return;
    }
    const host::MMRESULT reset = host::midiOutReset(m_stream);
    if (reset == host::MMSYSERR_INVALHANDLE || reset == host::MMSYSERR_NODRIVER) {
        // The MIDI layer no longer knows this stream (its device was shut down): nothing is
        // left to close.
        m_stream = nullptr;
        m_deviceId = host::MIDI_MAPPER;
        return;
    }
    if (reset != host::MMSYSERR_NOERROR) {
        return;
    }
    if (m_blocks) {
        for (std::uint32_t i = 0; i < m_blockCount; ++i) {
            host::midiOutUnprepareHeader(m_stream, Block(i), host::MIDIHDR_BYTES);
        }
    }
    if (host::midiStreamClose(m_stream) != host::MMSYSERR_NOERROR) {
        return;
    }
    m_stream = nullptr;
    m_deviceId = host::MIDI_MAPPER;
}

bool CMidiPlayer::Play(bool loop) {
    Guard guard(m_lock);
    if (!m_enabled) {
        return false;
    }
    return Start(loop);
}

bool CMidiPlayer::Start(bool loop) {
    if (!m_blocks || m_playing.load()) {
        return false;
    }
    m_loop.store(loop);
    m_doneCount.store(0);
    if (!OpenStream()) {
        return false;
    }
    // Closing the old stream may have reported its queued blocks; this song counts from 0.
    m_doneCount.store(0);
    for (std::uint32_t i = 0; i < m_blockCount; ++i) {
        host::MIDIHDR* header = Block(i);
        if (host::midiOutPrepareHeader(m_stream, header, host::MIDIHDR_BYTES) !=
                host::MMSYSERR_NOERROR ||
            host::midiStreamOut(m_stream, header, host::MIDIHDR_BYTES) != host::MMSYSERR_NOERROR) {
            return false;
        }
    }
    // The stream opens paused: while the music is off it stays so, and turning the music on
    // resumes it from the start.
    if (m_enabled && host::midiStreamRestart(m_stream) != host::MMSYSERR_NOERROR) {
        return false;
    }
    m_playing.store(true);
    return true;
}

bool CMidiPlayer::Stop() {
    Guard guard(m_lock);
    m_song = 0;
    if (!m_playing.load()) {
        return false;
    }
    // Cleared first, so the reports that stopping causes restart nothing.
    m_playing.store(false);
    host::midiStreamStop(m_stream);
    CloseStream();
    return true;
}

bool CMidiPlayer::Pause() {
    Guard guard(m_lock);
    return m_stream && host::midiStreamPause(m_stream) == host::MMSYSERR_NOERROR;
}

bool CMidiPlayer::Resume() {
    Guard guard(m_lock);
    return m_stream && host::midiStreamRestart(m_stream) == host::MMSYSERR_NOERROR;
}

void CMidiPlayer::SetEnabled(bool enabled) {
    Guard guard(m_lock);
    if (!enabled) {
        Pause();
    } else if (!m_enabled) {
        Resume();
    }
    m_enabled = enabled;
}

void CMidiPlayer::Free() {
    Guard guard(m_lock);
    Stop();
    // A song that ended, or a Play that failed half-way, can leave its stream open; it must
    // not outlive the blocks it points at.
    CloseStream();
    FreeBlocks();
}

void CMidiPlayer::FreeBlocks() {
    // The memory stays for the next song; only the destructor gives it back.
    m_blocks = nullptr;
    m_blockCount = 0;
    m_blockStride = 0;
}

void CMidiPlayer::StreamCallback(host::HMIDISTRM, std::uint32_t message, void* instance,
                                 host::MIDIHDR*) {
    static_cast<CMidiPlayer*>(instance)->OnBufferDone(message);
}

void CMidiPlayer::OnBufferDone(std::uint32_t message) {
    if (message != host::MOM_DONE) {
        return;
    }
    const std::uint32_t done = m_doneCount.fetch_add(1) + 1;
    // Stream functions may not be called from here: the restart runs as a task, right after
    // this report, on the same thread.
    if (done == m_blockCount && m_playing.load() && m_loop.load()) {
        host::PostMidiTask(&CMidiPlayer::RestartTask, this);
    }
}

void CMidiPlayer::RestartTask(void* player) {
    CMidiPlayer* self = static_cast<CMidiPlayer*>(player);
    Guard guard(self->m_lock);
    // The window's thread may have stopped or replaced the song since the report.
    if (self->m_playing.load() && self->m_loop.load() && self->m_blocks &&
        self->m_doneCount.load() == self->m_blockCount) {
        self->m_playing.store(false);
        // The music may have been turned off since the report: the loop is queued anyway,
        // held until the music is turned on again.
        self->Start(true);
    }
}
