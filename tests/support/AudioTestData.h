#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Small WAVE and MIDS files built in the tests, in the formats the game reads, and the
// readers the tests take such files apart with.
namespace audiotest {

using Bytes = std::vector<std::uint8_t>;

void PutLe32(Bytes& out, std::uint32_t v);
void PutLe16(Bytes& out, std::uint16_t v);
void PutTag(Bytes& out, const char* tag);
// A chunk: id, size, body, and a pad byte when the body is odd.
Bytes Chunk(const char* id, const Bytes& body);
Bytes Riff(const char* form, const Bytes& chunks);

// The 18-byte format record: PCM, `channels`, `rate`, `bits`.
Bytes FormatBody(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
// A mono 8-bit 44100 Hz WAVE file of the given samples.
Bytes Wave(const Bytes& samples);
// `count` samples of the same value.
Bytes Constant(std::uint8_t value, std::size_t count);

// One stream event: delta ticks, event word, and for long events the parameter bytes.
struct Event {
    std::uint32_t delta;
    std::uint32_t word;
    Bytes params;
};

std::uint32_t NoteOn(int channel, int key, int velocity);
std::uint32_t NoteOff(int channel, int key);
std::uint32_t Tempo(std::uint32_t microsecondsPerQuarter);
std::uint32_t Nop();

// A block's event bytes: 12-byte records with stream id 0, or 8-byte records without it.
Bytes EventBytes(const std::vector<Event>& events, bool withStreamId = true);

struct Block {
    Bytes events;
};
// A MIDS file: fmt (division, max buffer, flags) and data (count, blocks).
Bytes Mids(std::uint32_t division, std::uint32_t maxBuffer, std::uint32_t flags,
           const std::vector<Block>& blocks);
// The same with the block count given outright (to lie about it).
Bytes MidsWithCount(std::uint32_t division, std::uint32_t maxBuffer, std::uint32_t flags,
                    std::uint32_t count, const std::vector<Block>& blocks);

// Little-endian values and four-character tags at byte `at` (the caller keeps it in range).
std::uint32_t Le32At(const Bytes& bytes, std::size_t at);
std::uint16_t Le16At(const Bytes& bytes, std::size_t at);
std::string TagAt(const Bytes& bytes, std::size_t at);
// A whole file; empty when it cannot be read.
Bytes ReadFile(const std::string& path);

} // namespace audiotest
