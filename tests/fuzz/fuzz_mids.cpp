// Feeds arbitrary bytes to the music player as a MIDS song: the format and block readers,
// the expansion of events without stream ids, and the sequencer that plays what loads.
#include "host/audio/AudioSystem.h"
#include "host/audio/OfflineAudioDevice.h"
#include "host/midi/ISynth.h"
#include "host/midi/MidiStream.h"
#include "host/resources/ResourceTable.h"
#include "platform/CMidiPlayer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Takes every message and checks what a synth may rely on.
class CheckingSynth : public host::ISynth {
public:
    void ShortMessage(std::uint32_t message) override {
        if ((message & 0x80u) == 0 || message > 0xFFFFFFu) {
            std::abort();
        }
    }
    void LongMessage(const std::uint8_t* bytes, std::uint32_t length) override {
        if (length == 0 || bytes[0] != 0xF0) {
            std::abort();
        }
        volatile std::uint8_t last = bytes[length - 1]; // must be readable
        (void)last;
    }
    void Render(float* stereo, int frames) override {
        std::memset(stereo, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CheckingSynth synth;
    static host::OfflineAudioDevice device;
    static bool installed = host::AudioSystem::Install(&device, &synth);
    if (!installed) {
        std::abort();
    }
    std::vector<std::uint8_t> bytes(data, data + size);
    host::ResourceEntry entry{host::ResourceType::Mids, 1, bytes.data(), bytes.size()};
    host::SetResourceTable(&entry, 1);
    {
        CMidiPlayer player;
        if (player.Load(1)) {
            if (!player.m_blocks || player.m_blockCount == 0 ||
                player.m_blockCount > MIDS_MAX_BLOCKS) {
                std::abort();
            }
            for (std::uint32_t i = 0; i < player.m_blockCount; ++i) {
                const host::MIDIHDR* header = player.Block(i);
                if (header->bytesRecorded > header->bufferLength ||
                    header->bufferLength != player.m_maxBufferSize) {
                    std::abort();
                }
            }
            player.Play(true);
            std::int16_t out[2 * 512];
            for (int i = 0; i < 8; ++i) {
                device.Pull(512, out);
            }
            host::WaitMidiIdle();
            device.Pull(512, out);
            player.Pause();
            player.Resume();
            device.Pull(512, out);
        } else if (player.m_blocks) {
            std::abort(); // a song that failed to load leaves nothing behind
        }
    }
    host::WaitMidiIdle();
    host::SetResourceTable(nullptr, 0);
    return 0;
}
