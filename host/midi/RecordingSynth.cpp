#include "host/midi/RecordingSynth.h"

#include <cstring>

namespace host {

RecordingSynth::RecordingSynth(std::size_t capacity) {
    m_messages.reserve(capacity);
}

void RecordingSynth::ShortMessage(std::uint32_t message) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_messages.size() < m_messages.capacity()) {
        m_messages.push_back(Message{m_frames, message, 0});
    }
}

void RecordingSynth::LongMessage(const std::uint8_t*, std::uint32_t length) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_messages.size() < m_messages.capacity()) {
        m_messages.push_back(Message{m_frames, 0, length});
    }
}

void RecordingSynth::Render(float* stereo, int frames) {
    std::memset(stereo, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
    std::lock_guard<std::mutex> guard(m_lock);
    m_frames += static_cast<std::uint64_t>(frames);
}

std::vector<RecordingSynth::Message> RecordingSynth::Messages() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_messages;
}

std::uint64_t RecordingSynth::FramesRendered() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_frames;
}

void RecordingSynth::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_messages.clear();
}

} // namespace host
