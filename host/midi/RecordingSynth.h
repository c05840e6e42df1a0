#pragma once

#include "host/midi/ISynth.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace host {

// A synth for tests: renders silence and records every message with the frame it came at
// (frames rendered before it). The MIDI layer calls it one caller at a time; the test reads
// it from its own thread, so the record is published entry by entry without a lock.
class RecordingSynth : public ISynth {
public:
    struct Message {
        std::uint64_t frame;
        std::uint32_t message; // 0 for a long message
        std::uint32_t length;  // bytes of a long message
    };

    explicit RecordingSynth(std::size_t capacity = 65536);

    void ShortMessage(std::uint32_t message) override;
    void LongMessage(const std::uint8_t* bytes, std::uint32_t length) override;
    void Render(float* stereo, int frames) override;
    void Prepare(std::uint32_t programChange) override;

    // What was recorded since the last Clear.
    std::vector<Message> Messages() const;
    std::uint64_t FramesRendered() const { return m_frames.load(std::memory_order_acquire); }
    // Program changes handed over ahead of time, and the last of them.
    int PreparedCount() const { return m_preparedCount.load(); }
    std::uint32_t LastPrepared() const { return m_lastPrepared.load(); }
    // Forgets what was recorded so far and gives its room back, so a long run before the
    // Clear cannot fill the record. Called while nothing renders (the card's thread joined,
    // or from the thread that renders).
    void Clear();
    // Messages that found the record full since the last Clear: they are missing from
    // Messages(), so a test that counts messages should expect none.
    std::size_t Dropped() const { return m_dropped.load(std::memory_order_acquire); }

private:
    void Record(std::uint32_t message, std::uint32_t length);

    std::unique_ptr<Message[]> m_messages; // room taken up front: recording never allocates
    std::size_t m_capacity;
    std::atomic<std::size_t> m_count{0};
    std::atomic<std::size_t> m_dropped{0};
    std::atomic<std::uint64_t> m_frames{0};
    std::atomic<int> m_preparedCount{0};
    std::atomic<std::uint32_t> m_lastPrepared{0};
};

} // namespace host
