#pragma once

#include <cstdint>

namespace host {

using MMRESULT = std::uint32_t;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIDIERR_UNPREPARED = 64;
constexpr MMRESULT MIDIERR_STILLPLAYING = 65;

constexpr std::uint32_t MIDI_MAPPER = 0xFFFFFFFFu;
constexpr std::uint32_t CALLBACK_FUNCTION = 0x00030000u;

// Messages to the stream's callback.
constexpr std::uint32_t MOM_DONE = 0x3C9;

// Stream event words: the type in the top byte, data in the low 24 bits.
constexpr std::uint32_t MEVT_F_LONG = 0x80000000u;
constexpr std::uint32_t MEVT_F_CALLBACK = 0x40000000u;
constexpr std::uint32_t MEVT_SHORTMSG = 0x00;
constexpr std::uint32_t MEVT_TEMPO = 0x01;
constexpr std::uint32_t MEVT_NOP = 0x02;
constexpr std::uint32_t MEVT_LONGMSG = 0x80;
// The event word's type, without the callback flag, and its 24 bits of data (a short
// message, a tempo, or the byte count of a long event's parameters).
constexpr std::uint32_t MidiEventType(std::uint32_t word) {
    return (word >> 24) & 0xBFu;
}
constexpr std::uint32_t MidiEventData(std::uint32_t word) {
    return word & 0xFFFFFFu;
}

// A short message's status byte: the kind in the high nibble, the channel in the low one.
constexpr std::uint32_t MIDI_STATUS_KIND_MASK = 0xF0u;
constexpr std::uint32_t MIDI_CHANNEL_MASK = 0x0Fu;
constexpr std::uint32_t MIDI_NOTE_OFF = 0x80u;
constexpr std::uint32_t MIDI_NOTE_ON = 0x90u;
constexpr std::uint32_t MIDI_KEY_PRESSURE = 0xA0u;
constexpr std::uint32_t MIDI_CONTROL_CHANGE = 0xB0u;
constexpr std::uint32_t MIDI_PROGRAM_CHANGE = 0xC0u;
constexpr std::uint32_t MIDI_CHANNEL_PRESSURE = 0xD0u;
constexpr std::uint32_t MIDI_PITCH_BEND = 0xE0u;
// The first status byte that is not a channel message; also the start of a system-exclusive
// message.
constexpr std::uint32_t MIDI_SYSTEM_EXCLUSIVE = 0xF0u;
constexpr std::uint32_t MIDI_END_OF_EXCLUSIVE = 0xF7u;
constexpr std::uint32_t MIDI_CHANNELS = 16;
constexpr std::uint32_t MIDI_DRUM_CHANNEL = 9;
// Controller numbers.
constexpr std::uint32_t MIDI_CC_SUSTAIN = 64;
constexpr std::uint32_t MIDI_CC_ALL_NOTES_OFF = 123;

// Microseconds per quarter note until a tempo event says otherwise.
constexpr std::uint32_t MIDI_DEFAULT_TEMPO = 500000;

// Stream properties.
constexpr std::uint32_t MIDIPROP_SET = 0x80000000u;
constexpr std::uint32_t MIDIPROP_GET = 0x40000000u;
constexpr std::uint32_t MIDIPROP_TIMEDIV = 0x00000001u;
constexpr std::uint32_t MIDIPROP_TEMPO = 0x00000002u;

struct MIDIPROPTIMEDIV {
    std::uint32_t size = 8;
    std::uint32_t timeDiv = 0;
};
struct MIDIPROPTEMPO {
    std::uint32_t size = 8;
    std::uint32_t tempo = 0;
};

constexpr std::uint32_t MHDR_DONE = 0x1;
constexpr std::uint32_t MHDR_PREPARED = 0x2;
constexpr std::uint32_t MHDR_INQUEUE = 0x4;

// A block of stream events handed to the stream. The caller owns it and its buffer; the
// stream reads them from midiStreamOut until the block is reported done.
struct MIDIHDR {
    std::uint8_t* data = nullptr;
    std::uint32_t bufferLength = 0;
    std::uint32_t bytesRecorded = 0;
    std::uintptr_t user = 0;
    std::uint32_t flags = 0;
    MIDIHDR* next = nullptr;
    // The stream's own: read position and list link.
    std::uint32_t offset = 0;
    MIDIHDR* link = nullptr;
};
// Room the game's song memory keeps for each block's header.
constexpr std::uint32_t MIDIHDR_BYTES = 64;
static_assert(sizeof(MIDIHDR) <= MIDIHDR_BYTES, "a block header must fit its 64 bytes");

struct MidiStream;
using HMIDISTRM = MidiStream*;

// Called on the MIDI layer's notifier thread, never inside the audio callback. It must not
// call stream functions; work that needs them is posted with PostMidiTask.
using MidiCallback = void (*)(HMIDISTRM stream, std::uint32_t message, void* instance,
                              MIDIHDR* header);

} // namespace host
