// Feeds arbitrary bytes to the game as WAVE resource: the resource reader, and a sound-effect
// slot that loads, plays and mixes what it accepts.
#include "host/audio/AudioSystem.h"
#include "host/audio/OfflineAudioDevice.h"
#include "host/resources/ResourceTable.h"
#include "platform/CSoundEffect.h"
#include "platform/CWaveResource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so reading a byte past the end is caught.
    std::vector<std::uint8_t> bytes(data, data + size);
    host::ResourceEntry entry{host::ResourceType::Wave, 1, bytes.data(), bytes.size()};
    host::SetResourceTable(&entry, 1);

    CWaveResource wave(1);
    host::WaveFormat format;
    const bool haveFormat = wave.ReadFormat(&format);
    const std::uint32_t dataSize = wave.DataSize();
    if (dataSize > size) {
        std::abort();
    }
    std::uint8_t buffer[64];
    std::uint8_t* destination = buffer;
    if (wave.ReadData(destination, sizeof buffer) > sizeof buffer) {
        std::abort();
    }
    std::uint8_t* allocated = nullptr;
    if (wave.ReadData(allocated, dataSize) != dataSize) {
        std::abort();
    }
    delete[] allocated;

    // A fresh audio system for each input: the slot's destruction releases the shared device.
    static host::OfflineAudioDevice device;
    host::AudioSystem::Install(&device, nullptr);
    {
        CSoundEffect slot;
        const bool loaded = slot.Load(1);
        if (loaded &&
            (!haveFormat || format.bitsPerSample != 8 || format.channels != 1 || dataSize == 0)) {
            std::abort();
        }
        for (int i = 0; i < 4; ++i) {
            slot.Play();
        }
        std::int16_t out[2 * 600];
        device.Pull(600, out);
    }
    host::AudioSystem::Uninstall();
    host::SetResourceTable(nullptr, 0);
    return 0;
}
