#pragma once

#include "host/midi/ISynth.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace host {

// A synth for tests: renders silence and records every message with the frame it came at
// (frames rendered before it).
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

    // A copy of what was recorded so far (safe from any thread).
    std::vector<Message> Messages();
    std::uint64_t FramesRendered();
    void Clear();

private:
    std::mutex m_lock;
    std::vector<Message> m_messages; // room reserved up front: recording never allocates
    std::uint64_t m_frames = 0;
};

} // namespace host
