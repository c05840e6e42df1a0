/*
 * Puts free functions in front of one installed MidiDevice, whose pointer is kept in an atomic.
 * Each stream or task call loads that pointer and passes its arguments to the matching device
 * method, or gives up when there is none; only midiStreamOpen checks arguments first. No stream
 * state is kept here, and the device is not owned.
 */
#include "host/midi/MidiStream.h"

#include <atomic>

namespace host {

namespace {

std::atomic<MidiDevice*> g_device{nullptr};

MidiDevice* Device() {
    return g_device.load(std::memory_order_acquire);
}

// The stream calls go to the installed device; without one there is no driver.
MMRESULT Forward(MMRESULT (MidiDevice::*call)(HMIDISTRM), HMIDISTRM stream) {
    // Loaded once, so the null test and the call use the same pointer even if another device is
    // installed in between.
    MidiDevice* device = Device();
    return device ? (device->*call)(stream) : MMSYSERR_NODRIVER;
}

MMRESULT Forward(MMRESULT (MidiDevice::*call)(HMIDISTRM, MIDIHDR*, std::uint32_t), HMIDISTRM stream,
                 MIDIHDR* header, std::uint32_t size) {
    MidiDevice* device = Device();
    return device ? (device->*call)(stream, header, size) : MMSYSERR_NODRIVER;
}

} // namespace

void SetMidiDevice(MidiDevice* device) {
    // Release pairs with the acquire in Device: a thread that gets the pointer also sees the setup
    // done before this store. The store does not wait for calls already running on the old device,
    // which has to outlive them.
    g_device.store(device, std::memory_order_release);
}

MMRESULT midiStreamOpen(HMIDISTRM* stream, std::uint32_t* deviceId, std::uint32_t deviceCount,
                        MidiCallback callback, void* instance, std::uint32_t flags) {
    // Tested before the handle is cleared; from then on, a bad argument or an absent device leaves
    // the caller with a null handle.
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
    MidiDevice* device = Device();
    return device ? device->Open(stream, callback, instance) : MMSYSERR_NODRIVER;
}

MMRESULT midiStreamProperty(HMIDISTRM stream, void* data, std::uint32_t flags) {
    MidiDevice* device = Device();
    return device ? device->Property(stream, data, flags) : MMSYSERR_NODRIVER;
}

MMRESULT midiOutPrepareHeader(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size) {
    return Forward(&MidiDevice::PrepareHeader, stream, header, size);
}

MMRESULT midiOutUnprepareHeader(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size) {
    return Forward(&MidiDevice::UnprepareHeader, stream, header, size);
}

MMRESULT midiStreamOut(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size) {
    return Forward(&MidiDevice::Out, stream, header, size);
}

MMRESULT midiStreamRestart(HMIDISTRM stream) {
    return Forward(&MidiDevice::Restart, stream);
}

MMRESULT midiStreamPause(HMIDISTRM stream) {
    return Forward(&MidiDevice::Pause, stream);
}

MMRESULT midiStreamStop(HMIDISTRM stream) {
    return Forward(&MidiDevice::StopStream, stream);
}

MMRESULT midiOutReset(HMIDISTRM stream) {
    return Forward(&MidiDevice::Reset, stream);
}

MMRESULT midiStreamClose(HMIDISTRM stream) {
    return Forward(&MidiDevice::Close, stream);
}

bool PostMidiTask(MidiTaskFunction function, void* context) {
    // False covers both an absent device and one that refuses the task.
    MidiDevice* device = Device();
    return device && device->PostTask(function, context);
}

void CancelMidiTasks(void* context) {
    MidiDevice* device = Device();
    if (device) {
        device->CancelTasks(context);
    }
}

void WaitMidiIdle() {
    MidiDevice* device = Device();
    if (device) {
        device->WaitIdle();
    }
}

} // namespace host
