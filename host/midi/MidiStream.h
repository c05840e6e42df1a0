#pragma once

#include "host/midi/MidiDevice.h"
#include "host/midi/MidiTypes.h"

#include <cstdint>

// The MIDI stream functions the music player calls: open a stream on the installed MIDI
// device, queue blocks of stream events, start, pause, stop, reset, close. Finished blocks are
// reported to the stream's callback as MOM_DONE, once each, on the MIDI layer's notifier
// thread. Every function returns MMSYSERR_NODRIVER when no audio system is installed.
namespace host {

// The device the functions use (the audio system installs it; null: none).
void SetMidiDevice(MidiDevice* device);

// One stream on device MIDI_MAPPER or 0, with a CALLBACK_FUNCTION callback. It starts
// paused, at time division 96 and tempo 500000 us per quarter note.
MMRESULT midiStreamOpen(HMIDISTRM* stream, std::uint32_t* deviceId, std::uint32_t deviceCount,
                        MidiCallback callback, void* instance, std::uint32_t flags);
// MIDIPROP_SET or MIDIPROP_GET with MIDIPROP_TIMEDIV (MIDIPROPTIMEDIV) or MIDIPROP_TEMPO
// (MIDIPROPTEMPO).
MMRESULT midiStreamProperty(HMIDISTRM stream, void* data, std::uint32_t flags);
MMRESULT midiOutPrepareHeader(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size);
MMRESULT midiOutUnprepareHeader(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size);
// Queues a prepared block; its events are MIDIEVENT records of 12 bytes (delta ticks, stream
// id, event) plus, for MEVT_F_LONG events, their parameters padded to 4 bytes.
MMRESULT midiStreamOut(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size);
MMRESULT midiStreamRestart(HMIDISTRM stream);
// Holds the position and silences the notes that sound.
MMRESULT midiStreamPause(HMIDISTRM stream);
// Ends every queued block (each reported done), silences the notes, back to position 0.
MMRESULT midiStreamStop(HMIDISTRM stream);
// The same for a stream handle.
MMRESULT midiOutReset(HMIDISTRM stream);
// Fails with MIDIERR_STILLPLAYING while blocks are queued. Reports not delivered yet are
// dropped; when it returns, the callback is not running for this stream.
MMRESULT midiStreamClose(HMIDISTRM stream);

// Runs `function(context)` on the notifier thread, after the callback that posted it has
// returned: the place to call stream functions from. A task already waiting with the same
// function and context is not queued twice. False when no device is installed or the queue
// is full.
bool PostMidiTask(MidiTaskFunction function, void* context);
// Drops the tasks waiting with `context` and waits for one that is running.
void CancelMidiTasks(void* context);
// Waits until every finished block was reported and every posted task ran (tests, and the
// headless driver when it wants what it renders to follow the game exactly).
void WaitMidiIdle();

} // namespace host
