#pragma once

#include "host/midi/ISynth.h"
#include "host/midi/MidiTypes.h"

#include <cstdint>

namespace host {

// Plays the queued blocks of one stream into the synth, at the sample times their delta
// ticks give with the time division and the tempo events. Runs inside the audio callback;
// every call comes with the MIDI layer's lock held.
class MidiSequencer {
public:
    // Back to the start: empty queue, position 0, default tempo, stopped.
    void Reset(std::uint32_t timeDivision);
    // Ticks per quarter note; false for 0 or a SMPTE division (bit 15), which songs never use.
    bool SetTimeDivision(std::uint32_t timeDivision);
    std::uint32_t TimeDivision() const { return m_division; }
    void SetTempo(std::uint32_t tempo);
    std::uint32_t Tempo() const { return m_tempo; }

    void SetRunning(bool running) { m_running = running; }
    bool Running() const { return m_running; }

    void Queue(MIDIHDR* header);
    bool Queued(const MIDIHDR* header) const;
    bool QueueEmpty() const { return m_head == nullptr; }
    // Ends every queued block at once (stop, reset): each becomes finished, in order.
    void FinishAll();
    // Position and tempo back to the start (stop).
    void Rewind();

    // Renders `frames` frames, cutting the synth's rendering at each event's sample; the
    // synth may be null (events are then dropped, the timing still runs). True when a block
    // finished.
    bool Render(ISynth* synth, float* stereo, int frames);

    // The oldest finished block that was not reported yet, or null.
    MIDIHDR* TakeFinished();
    bool HasFinished() const { return m_finishedHead != nullptr; }
    // Forgets finished blocks without reporting them (the stream is closing).
    void DropFinished();

    // Samples played since the start.
    std::uint64_t Position() const { return m_position; }

private:
    using Units = unsigned __int128;

    bool LoadNext();
    void FinishHead();
    void Dispatch(ISynth* synth);

    std::uint32_t m_division = 0;
    std::uint32_t m_tempo = MIDI_DEFAULT_TEMPO;
    bool m_running = false;

    MIDIHDR* m_head = nullptr;
    MIDIHDR* m_tail = nullptr;
    MIDIHDR* m_finishedHead = nullptr;
    MIDIHDR* m_finishedTail = nullptr;
    std::uint64_t m_finishedCount = 0;

    // Time is counted in units of 1 / (1000000 * division) samples, so tick arithmetic is
    // exact: a tick lasts tempo * 44100 units.
    Units m_lastEventUnits = 0;
    std::uint64_t m_position = 0;

    bool m_haveEvent = false;
    std::uint64_t m_eventSample = 0;
    Units m_eventUnits = 0;
    std::uint32_t m_eventWord = 0;
    const std::uint8_t* m_eventParams = nullptr;
    std::uint32_t m_eventParamLength = 0;
};

} // namespace host
