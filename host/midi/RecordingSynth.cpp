/*
 * Logs synth messages into a fixed array and renders silence. Render advances the frame counter
 * after each buffer and Record stamps entries with it, so a message that comes after Render calls
 * of 50 and 462 frames gets frame 512.
 */
#include "host/midi/RecordingSynth.h"

#include <cstring>

namespace host {

RecordingSynth::RecordingSynth(std::size_t capacity)
    : m_messages(new Message[capacity]), m_capacity(capacity) {}

void RecordingSynth::Record(std::uint32_t message, std::uint32_t length) {
    // With one recording caller at a time, a plain load and a later store are enough to claim an
    // entry.
    const std::size_t n = m_count.load(std::memory_order_relaxed);
    if (n < m_capacity) {
        m_messages[n] = Message{m_frames.load(std::memory_order_relaxed), message, length};
        // Publishes the entry: readers copy only entries below the count.
        m_count.store(n + 1, std::memory_order_release);
    } else {
        m_dropped.fetch_add(1, std::memory_order_release);
    }
}

void RecordingSynth::Clear() {
    // The frame counter is left running, so entries after a Clear do not start again at frame 0.
    m_count.store(0, std::memory_order_release);
    m_dropped.store(0, std::memory_order_release);
}

void RecordingSynth::ShortMessage(std::uint32_t message) {
    Record(message, 0);
}

void RecordingSynth::LongMessage(const std::uint8_t*, std::uint32_t length) {
    Record(0, length);
}

void RecordingSynth::Render(float* stereo, int frames) {
    std::memset(stereo, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
    m_frames.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_release);
}

void RecordingSynth::Prepare(std::uint32_t programChange) {
    m_lastPrepared.store(programChange);
    m_preparedCount.fetch_add(1);
}

std::vector<RecordingSynth::Message> RecordingSynth::Messages() const {
    const std::size_t count = m_count.load(std::memory_order_acquire);
    std::vector<Message> out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(m_messages[i]);
    }
    return out;
}

} // namespace host
