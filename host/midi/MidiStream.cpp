#include "host/midi/MidiStream.h"

#include <atomic>

namespace host {

namespace {
std::atomic<MidiDevice*> g_device{nullptr};
}

void SetMidiDevice(MidiDevice* device) {
    g_device.store(device, std::memory_order_release);
}

MMRESULT midiStreamOpen(HMIDISTRM* stream, std::uint32_t* deviceId, std::uint32_t deviceCount,
                        MidiCallback callback, void* instance, std::uint32_t flags) {
    if (!stream) {
        return MMSYSERR_INVALPARAM;
    }
    *stream = nullptr;
    if (!deviceId || (*deviceId != MIDI_MAPPER && *deviceId != 0)) {
        return MMSYSERR_BADDEVICEID;
    }
    if (deviceCount != 1 || flags != CALLBACK_FUNCTION) {
        return MMSYSERR_INVALPARAM;
    }
    MidiDevice* device = g_device.load(std::memory_order_acquire);
    return device ? device->Open(stream, callback, instance) : MMSYSERR_NODRIVER;
}

MMRESULT midiStreamProperty(HMIDISTRM stream, void* data, std::uint32_t flags) {
    MidiDevice* device = g_device.load(std::memory_order_acquire);
    return device ? device->Property(stream, data, flags) : MMSYSERR_NODRIVER;
}

MMRESULT midiOutPrepareHeader(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size) {
    MidiDevice* device = g_device.load(std::memory_order_acquire);
    return device ? device->PrepareHeader(stream, header, size) : MMSYSERR_NODRIVER;
}

MMRESULT midiOutUnprepareHeader(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size) {
    MidiDevice* device = g_device.load(std::memory_order_acquire);
    return device ? device->UnprepareHeader(stream, header, size) : MMSYSERR_NODRIVER;
}

MMRESULT midiStreamOut(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size) {
    MidiDevice* device = g_device.load(std::memory_order_acquire);
    return device ? device->Out(stream, header, size) : MMSYSERR_NODRIVER;
}

MMRESULT midiStreamRestart(HMIDISTRM stream) {
    MidiDevice* device = g_device.load(std::memory_order_acquire);
    return device ? device->Restart(stream) : MMSYSERR_NODRIVER;
}

MMRESULT midiStreamPause(HMIDISTRM stream) {
    MidiDevice* device = g_device.load(std::memory_order_acquire);
    return device ? device->Pause(stream) : MMSYSERR_NODRIVER;
}

MMRESULT midiStreamStop(HMIDISTRM stream) {
    MidiDevice* device = g_device.load(std::memory_order_acquire);
    return device ? device->StopStream(stream) : MMSYSERR_NODRIVER;
}

MMRESULT midiOutReset(HMIDISTRM stream) {
    MidiDevice* device = g_device.load(std::memory_order_acquire);
    return device ? device->Reset(stream) : MMSYSERR_NODRIVER;
}

MMRESULT midiStreamClose(HMIDISTRM stream) {
    MidiDevice* device = g_device.load(std::memory_order_acquire);
    return device ? device->Close(stream) : MMSYSERR_NODRIVER;
}

bool PostMidiTask(MidiTaskFunction function, void* context) {
    MidiDevice* device = g_device.load(std::memory_order_acquire);
    return device && device->PostTask(function, context);
}

void CancelMidiTasks(void* context) {
    MidiDevice* device = g_device.load(std::memory_order_acquire);
    if (device) {
        device->CancelTasks(context);
    }
}

void WaitMidiIdle() {
    MidiDevice* device = g_device.load(std::memory_order_acquire);
    if (device) {
        device->WaitIdle();
    }
}

} // namespace host
