#pragma once

#include <cstdint>

namespace host {

// Status bit of a voice that is sounding (or about to, at the next mix).
constexpr std::uint32_t VOICE_STATUS_PLAYING = 0x1;

// One static sound buffer: filled once through Lock/Unlock, then played from its start to its
// end as often as asked. Only the window's thread calls these; the mixer plays it on the
// audio thread.
class IVoice {
public:
    virtual ~IVoice() = default;

    // Gives access to `bytes` bytes from `offset`; false when that is outside the buffer or
    // the buffer is already locked or released.
    virtual bool Lock(std::uint32_t offset, std::uint32_t bytes, std::uint8_t** data,
                      std::uint32_t* lockedBytes) = 0;
    virtual bool Unlock(std::uint32_t written) = 0;
    // False when the voice was released.
    virtual bool GetStatus(std::uint32_t* status) = 0;
    // Starts the sound from its first sample, once; false when the voice was released.
    // A voice that is already sounding is left as it is.
    virtual bool Play() = 0;
    // Silences the sound at once (the mixer may finish the buffer it is mixing); false when the
    // voice was released. A stopped voice plays again from its start.
    virtual bool Stop() = 0;
};

} // namespace host
