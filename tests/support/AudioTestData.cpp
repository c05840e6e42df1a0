/*
 * Builds small RIFF files in memory, byte by byte, and reads values back out of such bytes. The
 * Put functions append to a buffer, Chunk wraps a body with its tag and size, and Riff wraps
 * finished chunks once more. Wave and Mids put a "fmt " chunk before a "data" chunk. For MIDS,
 * events are first flattened with EventBytes, and the result becomes the content of a Block.
 */
#include "support/AudioTestData.h"

#include <fstream>
#include <iterator>

namespace audiotest {

void PutLe32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void PutLe16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutTag(Bytes& out, const char* tag) {
    // Copies exactly four characters without a terminator, so the tag must have at least four;
    // shorter names are padded with a space, as in "fmt ".
    out.insert(out.end(), tag, tag + 4);
}

Bytes Chunk(const char* id, const Bytes& body) {
    Bytes out;
    PutTag(out, id);
    PutLe32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    // The size written above leaves the pad out: a 3-byte body gives size 3 but 12 bytes in all.
    if (body.size() & 1) {
        out.push_back(0);
    }
    return out;
}

Bytes Riff(const char* form, const Bytes& chunks) {
    Bytes body;
    PutTag(body, form);
    body.insert(body.end(), chunks.begin(), chunks.end());
    return Chunk("RIFF", body);
}

Bytes FormatBody(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    Bytes f;
    // Bytes per sample frame: 2 channels of 16 bits give 4, and at 44100 Hz the byte rate below is
    // 176400.
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    PutLe16(f, 1);
    PutLe16(f, channels);
    PutLe32(f, rate);
    PutLe32(f, rate * align);
    PutLe16(f, align);
    PutLe16(f, bits);
    // A zero extension size, which brings the record to 18 bytes.
    PutLe16(f, 0);
    return f;
}

Bytes Wave(const Bytes& samples) {
    Bytes chunks = Chunk("fmt ", FormatBody(1, 44100, 8));
    Bytes data = Chunk("data", samples);
    chunks.insert(chunks.end(), data.begin(), data.end());
    return Riff("WAVE", chunks);
}

Bytes Constant(std::uint8_t value, std::size_t count) {
    return Bytes(count, value);
}

std::uint32_t NoteOn(int channel, int key, int velocity) {
    // Status in the low byte, then key, then velocity: channel 0, key 60, velocity 100 gives
    // 0x00643C90. A channel above 15 would spill into the status bits.
    return static_cast<std::uint32_t>(0x90 | channel | (key << 8) | (velocity << 16));
}

std::uint32_t NoteOff(int channel, int key) {
    return static_cast<std::uint32_t>(0x80 | channel | (key << 8));
}

std::uint32_t Tempo(std::uint32_t microsecondsPerQuarter) {
    // The top byte 1 marks a tempo event and the low 24 bits hold the value: 500000 gives
    // 0x0107A120.
    return (1u << 24) | (microsecondsPerQuarter & 0xFFFFFFu);
}

std::uint32_t Nop() {
    return 2u << 24;
}

Bytes EventBytes(const std::vector<Event>& events, bool withStreamId) {
    Bytes out;
    for (const Event& e : events) {
        PutLe32(out, e.delta);
        if (withStreamId) {
            PutLe32(out, 0);
        }
        PutLe32(out, e.word);
        out.insert(out.end(), e.params.begin(), e.params.end());
        // The fixed fields are whole 4-byte words, so padding the buffer pads just the parameters:
        // 5 bytes take up 8.
        while (out.size() % 4) {
            out.push_back(0);
        }
    }
    return out;
}

Bytes MidsWithCount(std::uint32_t division, std::uint32_t maxBuffer, std::uint32_t flags,
                    std::uint32_t count, const std::vector<Block>& blocks) {
    Bytes fmt;
    PutLe32(fmt, division);
    PutLe32(fmt, maxBuffer);
    PutLe32(fmt, flags);
    Bytes data;
    PutLe32(data, count);
    for (const Block& b : blocks) {
        // Each block starts with a zero word and then its length in bytes, not in events.
        PutLe32(data, 0);
        PutLe32(data, static_cast<std::uint32_t>(b.events.size()));
        data.insert(data.end(), b.events.begin(), b.events.end());
    }
    Bytes chunks = Chunk("fmt ", fmt);
    Bytes d = Chunk("data", data);
    chunks.insert(chunks.end(), d.begin(), d.end());
    return Riff("MIDS", chunks);
}

Bytes Mids(std::uint32_t division, std::uint32_t maxBuffer, std::uint32_t flags,
           const std::vector<Block>& blocks) {
    return MidsWithCount(division, maxBuffer, flags, static_cast<std::uint32_t>(blocks.size()),
                         blocks);
}

std::uint32_t Le32At(const Bytes& bytes, std::size_t at) {
    // The top byte is widened to unsigned first, since a value of 0x80 or more shifted by 24 does
    // not fit in an int.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::uint16_t Le16At(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::string TagAt(const Bytes& bytes, std::size_t at) {
    return std::string(bytes.begin() + static_cast<long>(at),
                       bytes.begin() + static_cast<long>(at) + 4);
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace audiotest
