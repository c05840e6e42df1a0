/*
 * Turns queued blocks of MIDI events into synth calls at exact sample times. Render loads one
 * event at a time, has the synth render up to that event's sample, dispatches it and loads the
 * next. A block with nothing left to read moves from the queue to the finished list, where
 * TakeFinished picks it up. Both lists thread through the header's single link field, so moving a
 * block allocates nothing.
 */
#include "host/midi/MidiSequencer.h"

#include "host/midi/MidiEventRecord.h"

#include <cstring>

namespace host {

// Forgets both lists without reporting their blocks or changing their flags. The division is not
// checked here; Render plays no events while it is 0.
void MidiSequencer::Reset(std::uint32_t timeDivision) {
    m_head = m_tail = nullptr;
    m_finishedHead = m_finishedTail = nullptr;
    m_running = false;
    m_division = timeDivision;
    Rewind();
}

bool MidiSequencer::SetTimeDivision(std::uint32_t timeDivision) {
    if (timeDivision == 0 || timeDivision > 0x7FFF) {
        return false;
    }
    m_division = timeDivision;
    return true;
}

// Counts from the next event loaded: one already loaded keeps its sample. A tempo of 0 is ignored,
// since ticks would then take no time.
void MidiSequencer::SetTempo(std::uint32_t tempo) {
    if (tempo != 0) {
        m_tempo = tempo;
    }
}

void MidiSequencer::Rewind() {
    m_tempo = MIDI_DEFAULT_TEMPO;
    m_lastEventUnits = 0;
    m_position = 0;
    m_haveEvent = false;
}

// The header must not be in either list already, because clearing its link would cut off the
// blocks behind it.
void MidiSequencer::Queue(MIDIHDR* header) {
    header->offset = 0;
    header->link = nullptr;
    if (m_tail) {
        m_tail->link = header;
    } else {
        m_head = header;
    }
    m_tail = header;
}

bool MidiSequencer::Queued(const MIDIHDR* header) const {
    for (const MIDIHDR* h = m_head; h; h = h->link) {
        if (h == header) {
            return true;
        }
    }
    return false;
}

// Needs a queued block. Its link is read before being cleared, as the finished list uses the same
// field.
void MidiSequencer::FinishHead() {
    MIDIHDR* h = m_head;
    m_head = h->link;
    if (!m_head) {
        m_tail = nullptr;
    }
    h->link = nullptr;
    h->flags = (h->flags & ~MHDR_INQUEUE) | MHDR_DONE;
    if (m_finishedTail) {
        m_finishedTail->link = h;
    } else {
        m_finishedHead = h;
    }
    m_finishedTail = h;
    ++m_finishedCount;
}

void MidiSequencer::FinishAll() {
    while (m_head) {
        FinishHead();
    }
    // The loaded event's parameters point into a block that is now finished, so it must not be
    // dispatched any more.
    m_haveEvent = false;
}

MIDIHDR* MidiSequencer::TakeFinished() {
    MIDIHDR* h = m_finishedHead;
    if (h) {
        m_finishedHead = h->link;
        if (!m_finishedHead) {
            m_finishedTail = nullptr;
        }
        h->link = nullptr;
    }
    return h;
}

void MidiSequencer::DropFinished() {
    while (TakeFinished()) {
    }
}

// Reads the next event of the oldest block. A block whose events are all played is finished
// here, at the time of its last event; a record cut short ends its block.
bool MidiSequencer::LoadNext() {
    while (m_head) {
        MIDIHDR* h = m_head;
        const std::uint32_t length =
            h->bytesRecorded < h->bufferLength ? h->bytesRecorded : h->bufferLength;
        MidiEventRecord record;
        if (record.Read(h->data, length, h->offset)) {
            h->offset += record.size;
            m_eventWord = record.word;
            m_eventParams = record.params;
            m_eventParamLength = record.paramLength;
            const std::uint32_t delta = record.delta;
            // At division 96 and tempo 500000 one tick is 500000 * 44100 units, or 229.6875
            // samples: tick 1 falls on sample 229, tick 2 on 459. Adding to the exact units keeps
            // the rounding from piling up. The product can pass 64 bits, hence the wide type.
            m_eventUnits = m_lastEventUnits + static_cast<Units>(delta) * m_tempo *
                                                  static_cast<Units>(AUDIO_SAMPLE_RATE);
            const Units unitsPerSample = static_cast<Units>(1000000u) * m_division;
            m_eventSample = static_cast<std::uint64_t>(m_eventUnits / unitsPerSample);
            m_haveEvent = true;
            return true;
        }
        h->offset = length;
        FinishHead();
    }
    return false;
}

void MidiSequencer::Dispatch(ISynth* synth) {
    m_haveEvent = false;
    m_lastEventUnits = m_eventUnits;
    const std::uint32_t type = MidiEventType(m_eventWord);
    const std::uint32_t data = MidiEventData(m_eventWord);
    if (type == MEVT_SHORTMSG) {
        // Channel messages only; a stream has no use for running status or system messages.
        const std::uint32_t status = data & 0xFFu;
        if (synth && status >= MIDI_NOTE_OFF && status < MIDI_SYSTEM_EXCLUSIVE) {
            synth->ShortMessage(data);
        }
    } else if (type == MEVT_TEMPO) {
        SetTempo(data);
    } else if (type == MEVT_LONGMSG) {
        if (synth && m_eventParamLength > 0 && m_eventParams[0] == MIDI_SYSTEM_EXCLUSIVE) {
            synth->LongMessage(m_eventParams, m_eventParamLength);
        }
    }
    // MEVT_NOP and the others only take their time.
}

bool MidiSequencer::Render(ISynth* synth, float* stereo, int frames) {
    const std::uint64_t finishedBefore = m_finishedCount;
    int done = 0;
    while (done < frames) {
        int piece = frames - done;
        if (m_running && m_division != 0) {
            // Every event due by now goes out before the next frame is rendered, so events with
            // delta 0 share a sample.
            while ((m_haveEvent || LoadNext()) && m_eventSample <= m_position) {
                Dispatch(synth);
            }
            // With the position at 1000, an event at 1100 and 256 frames wanted, this piece is 100
            // frames and the next at most 156. The loop above leaves only later events, so a piece
            // is never empty.
            if (m_haveEvent && m_eventSample - m_position < static_cast<std::uint64_t>(piece)) {
                piece = static_cast<int>(m_eventSample - m_position);
            }
        }
        if (synth) {
            synth->Render(stereo + 2 * done, piece);
        } else {
            std::memset(stereo + 2 * done, 0, sizeof(float) * 2 * static_cast<std::size_t>(piece));
        }
        done += piece;
        if (m_running) {
            m_position += static_cast<std::uint64_t>(piece);
        }
    }
    return m_finishedCount != finishedBefore;
}

} // namespace host
