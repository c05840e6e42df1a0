#pragma once

#include "host/midi/ISynth.h"
#include "host/midi/MidiSequencer.h"
#include "host/midi/MidiTypes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace host {

// The one stream the device plays.
struct MidiStream {
    bool open = false;
    MidiCallback callback = nullptr;
    void* instance = nullptr;
    MidiSequencer sequencer;
};

using MidiTaskFunction = void (*)(void* context);

// The MIDI output behind the stream functions: one stream at a time, sequenced inside the
// audio callback (Render), and a notifier thread of its own that reports finished blocks to
// the stream's callback and runs the tasks posted to it. The audio callback never waits for
// that thread: it bumps a counter and wakes it.
//
// Locking: one mutex guards the stream, the sequencer, the synth and the task list; the
// notifier calls the stream's callback and the tasks without holding it.
class MidiDevice {
public:
    MidiDevice() = default;
    ~MidiDevice();
    MidiDevice(const MidiDevice&) = delete;
    MidiDevice& operator=(const MidiDevice&) = delete;

    // Starts the notifier thread; `synth` may be null (music is then silent, all else runs).
    void Start(ISynth* synth);
    // Closes the stream without reporting anything, drops the tasks, joins the thread.
    void Stop();

    // Audio thread: advances the stream by `frames` frames and renders the synth into `stereo`.
    void Render(float* stereo, int frames);

    MMRESULT Open(HMIDISTRM* stream, MidiCallback callback, void* instance);
    MMRESULT Property(HMIDISTRM stream, void* data, std::uint32_t flags);
    MMRESULT PrepareHeader(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size);
    MMRESULT UnprepareHeader(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size);
    MMRESULT Out(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size);
    MMRESULT Restart(HMIDISTRM stream);
    MMRESULT Pause(HMIDISTRM stream);
    MMRESULT StopStream(HMIDISTRM stream);
    MMRESULT Reset(HMIDISTRM stream);
    MMRESULT Close(HMIDISTRM stream);

    bool PostTask(MidiTaskFunction function, void* context);
    void CancelTasks(void* context);
    void WaitIdle();

private:
    static constexpr int MAX_TASKS = 16;
    struct Task {
        MidiTaskFunction function;
        void* context;
    };

    bool Valid(HMIDISTRM stream) const { return stream == &m_stream && m_stream.open; }
    bool OnNotifier() const { return std::this_thread::get_id() == m_notifierId; }
    bool Idle() const;
    void PrepareInstruments(const MIDIHDR* header);
    void NotesOff();
    void Wake();
    void NotifierLoop();

    std::mutex m_lock;
    std::condition_variable m_progress; // the notifier finished an item
    std::atomic<std::uint32_t> m_signal{0};
    std::thread m_notifier;
    std::thread::id m_notifierId;
    bool m_started = false;
    bool m_quit = false;
    ISynth* m_synth = nullptr;
    MidiStream m_stream;
    bool m_delivering = false;
    void* m_runningTask = nullptr;
    Task m_tasks[MAX_TASKS] = {};
    int m_taskCount = 0;
};

} // namespace host
