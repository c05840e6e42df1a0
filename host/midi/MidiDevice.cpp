/*
 * Runs one MIDI stream and a small task list over a shared lock and a notifier thread. Out queues
 * blocks in the sequencer, Render plays them on the caller's thread, and finished blocks wait
 * there until the notifier reports them through the stream's callback. Tasks posted with PostTask
 * run on that same thread. Callbacks and tasks run with the lock released, so they may call back
 * into the device. Start must come before Open, and a stream's queue must be empty before Close.
 */
#include "host/midi/MidiDevice.h"

#include "host/midi/MidiEventRecord.h"

namespace host {

namespace {
// The time division of a stream until its property is set.
constexpr std::uint32_t DEFAULT_TIME_DIVISION = 96;
// Stream buffers are limited to 64 KB.
constexpr std::uint32_t MAX_BUFFER_LENGTH = 65536;
} // namespace

// The notifier must be joined before the members go, since destroying a std::thread that is still
// joinable ends the program.
MidiDevice::~MidiDevice() {
    Stop();
}

void MidiDevice::Start(ISynth* synth) {
    Stop();
    std::lock_guard<std::mutex> guard(m_lock);
    m_synth = synth;
    m_quit = false;
    m_taskCount = 0;
    m_stream.open = false;
    m_stream.sequencer.Reset(DEFAULT_TIME_DIVISION);
    m_started = true;
    // The new thread blocks on the lock held here, so it cannot look at the state before
    // m_notifierId is set.
    m_notifier = std::thread([this] { NotifierLoop(); });
    m_notifierId = m_notifier.get_id();
}

// Must not be called from a callback or a task, because the notifier would then have to join
// itself. Calling it again, or before Start, does nothing.
void MidiDevice::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_started) {
            return;
        }
        // Blocks still queued are finished and their reports dropped at once, so stopping the
        // device does not call the callback for them.
        m_stream.sequencer.FinishAll();
        m_stream.sequencer.DropFinished();
        m_stream.open = false;
        m_taskCount = 0;
        m_quit = true;
    }
    // The lock is released by now, because the notifier needs it to see m_quit and leave its loop.
    Wake();
    if (m_notifier.joinable()) {
        m_notifier.join();
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_started = false;
    m_synth = nullptr;
    m_notifierId = std::thread::id();
}

// The count must change before the notify: an atomic wait goes back to sleep when it still finds
// the old value.
void MidiDevice::Wake() {
    m_signal.fetch_add(1, std::memory_order_release);
    m_signal.notify_one();
}

// Does one piece of work per pass, finished blocks before tasks, and sleeps only when neither is
// left. The lock is held except while a callback or task runs and during the sleep.
void MidiDevice::NotifierLoop() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        // Read before looking for work, so a wake-up that comes after the look is not lost.
        const std::uint32_t seen = m_signal.load(std::memory_order_acquire);
        MIDIHDR* finished = m_stream.open ? m_stream.sequencer.TakeFinished() : nullptr;
        if (finished) {
            // Callback and instance are copied, and m_delivering set, before the lock is released,
            // so that Close can see a report under way and wait for it.
            MidiCallback callback = m_stream.callback;
            void* instance = m_stream.instance;
            m_delivering = true;
            lock.unlock();
            if (callback) {
                callback(&m_stream, MOM_DONE, instance, finished);
            }
            lock.lock();
            m_delivering = false;
            m_progress.notify_all();
            continue;
        }
        if (m_taskCount > 0) {
            // The task leaves the list before it runs, so its slot is free and the same task can
            // be posted again from inside it.
            Task task = m_tasks[0];
            for (int i = 1; i < m_taskCount; ++i) {
                m_tasks[i - 1] = m_tasks[i];
            }
            --m_taskCount;
            m_runningTask = task.context;
            lock.unlock();
            task.function(task.context);
            lock.lock();
            m_runningTask = nullptr;
            m_progress.notify_all();
            continue;
        }
        if (m_quit) {
            return;
        }
        lock.unlock();
        // If seen is 7 and a Wake has since made the count 8, this returns at once instead of
        // sleeping.
        m_signal.wait(seen, std::memory_order_acquire);
        lock.lock();
    }
}

void MidiDevice::Render(float* stereo, int frames) {
    bool finished = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A closed stream keeps its sequencer stopped, so only the synth's tails sound.
        finished = m_stream.sequencer.Render(m_synth, stereo, frames);
    }
    // Callbacks never run on the rendering thread; it only wakes the notifier, after giving up the
    // lock the notifier will need.
    if (finished) {
        Wake();
    }
}

// Call with the lock held. The sustain pedal is released first on each channel, since a held pedal
// would keep notes sounding past the all-notes-off. The controller number sits in the second byte,
// and the value in the third is left 0.
void MidiDevice::NotesOff() {
    if (!m_synth) {
        return;
    }
    for (std::uint32_t channel = 0; channel < MIDI_CHANNELS; ++channel) {
        m_synth->ShortMessage(MIDI_CONTROL_CHANGE | channel | (MIDI_CC_SUSTAIN << 8));
        m_synth->ShortMessage(MIDI_CONTROL_CHANGE | channel | (MIDI_CC_ALL_NOTES_OFF << 8));
    }
}

// There is a single stream, so a second Open fails until Close. The sequencer is reset so that
// nothing set on an earlier stream carries over.
MMRESULT MidiDevice::Open(HMIDISTRM* stream, MidiCallback callback, void* instance) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_started) {
        return MMSYSERR_NODRIVER;
    }
    if (m_stream.open) {
        return MMSYSERR_ALLOCATED;
    }
    m_stream.sequencer.Reset(DEFAULT_TIME_DIVISION);
    m_stream.callback = callback;
    m_stream.instance = instance;
    m_stream.open = true;
    *stream = &m_stream;
    return MMSYSERR_NOERROR;
}

MMRESULT MidiDevice::Property(HMIDISTRM stream, void* data, std::uint32_t flags) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!Valid(stream)) {
        return MMSYSERR_INVALHANDLE;
    }
    const bool set = (flags & MIDIPROP_SET) != 0;
    const bool get = (flags & MIDIPROP_GET) != 0;
    const std::uint32_t which = flags & ~(MIDIPROP_SET | MIDIPROP_GET);
    // Exactly one of set and get must be given: with both or neither, the two are equal and the
    // call is refused.
    if (set == get || (which != MIDIPROP_TIMEDIV && which != MIDIPROP_TEMPO)) {
        return MMSYSERR_INVALFLAG;
    }
    if (!data) {
        return MMSYSERR_INVALPARAM;
    }
    MidiSequencer& seq = m_stream.sequencer;
    if (which == MIDIPROP_TIMEDIV) {
        MIDIPROPTIMEDIV* p = static_cast<MIDIPROPTIMEDIV*>(data);
        // The caller fills in the size before the call, for a get as well as a set.
        if (p->size != sizeof(MIDIPROPTIMEDIV)) {
            return MMSYSERR_INVALPARAM;
        }
        if (get) {
            p->timeDiv = seq.TimeDivision();
            return MMSYSERR_NOERROR;
        }
        return seq.SetTimeDivision(p->timeDiv) ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
    }
    MIDIPROPTEMPO* p = static_cast<MIDIPROPTEMPO*>(data);
    if (p->size != sizeof(MIDIPROPTEMPO)) {
        return MMSYSERR_INVALPARAM;
    }
    if (get) {
        p->tempo = seq.Tempo();
        return MMSYSERR_NOERROR;
    }
    if (p->tempo == 0) {
        return MMSYSERR_INVALPARAM;
    }
    seq.SetTempo(p->tempo);
    return MMSYSERR_NOERROR;
}

// Only marks the header, which Out requires. Lengths from 1 to 65536 bytes are accepted.
MMRESULT MidiDevice::PrepareHeader(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!Valid(stream)) {
        return MMSYSERR_INVALHANDLE;
    }
    if (!header || size < sizeof(MIDIHDR) || !header->data || header->bufferLength == 0 ||
        header->bufferLength > MAX_BUFFER_LENGTH) {
        return MMSYSERR_INVALPARAM;
    }
    header->flags |= MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT MidiDevice::UnprepareHeader(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!Valid(stream)) {
        return MMSYSERR_INVALHANDLE;
    }
    if (!header || size < sizeof(MIDIHDR)) {
        return MMSYSERR_INVALPARAM;
    }
    // A block still in the queue belongs to the sequencer, so it must be finished before the
    // caller may unprepare it.
    if (header->flags & MHDR_INQUEUE) {
        return MIDIERR_STILLPLAYING;
    }
    header->flags &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

// Hands the block's program changes to the synth before the block is queued. The block is the
// caller's and not queued yet, so it is read here without the lock.
void MidiDevice::PrepareInstruments(const MIDIHDR* header) {
    ISynth* synth = nullptr;
    {
        // The lock covers only the copy of the pointer, so a slow instrument load does not hold up
        // Render.
        std::lock_guard<std::mutex> guard(m_lock);
        synth = m_synth;
    }
    if (!synth || !header || !header->data) {
        return;
    }
    // The smaller length keeps the reading inside the buffer whatever the header claims.
    const std::uint32_t length =
        header->bytesRecorded < header->bufferLength ? header->bytesRecorded : header->bufferLength;
    MidiEventRecord record;
    for (std::uint32_t offset = 0; record.Read(header->data, length, offset);
         offset += record.size) {
        const std::uint32_t word = record.word;
        if (MidiEventType(word) == MEVT_SHORTMSG &&
            (word & MIDI_STATUS_KIND_MASK) == MIDI_PROGRAM_CHANGE) {
            // Keeps the status and program bytes and drops the event type above them: 0x05C2 is
            // program 5 on channel 2.
            synth->Prepare(word & 0xFFFFu);
        }
    }
}

MMRESULT MidiDevice::Out(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size) {
    // Instruments load before the lock is taken, so this test repeats part of the checks below,
    // which decide the result.
    if (header && size >= sizeof(MIDIHDR) && header->bytesRecorded <= header->bufferLength) {
        PrepareInstruments(header);
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (!Valid(stream)) {
        return MMSYSERR_INVALHANDLE;
    }
    if (!header || size < sizeof(MIDIHDR) || header->bytesRecorded > header->bufferLength) {
        return MMSYSERR_INVALPARAM;
    }
    if (!(header->flags & MHDR_PREPARED)) {
        return MIDIERR_UNPREPARED;
    }
    // The flag lies in the caller's memory, so the sequencer's own queue is asked as well; one
    // header must not be queued twice.
    if ((header->flags & MHDR_INQUEUE) || m_stream.sequencer.Queued(header)) {
        return MIDIERR_STILLPLAYING;
    }
    header->flags = (header->flags & ~MHDR_DONE) | MHDR_INQUEUE;
    m_stream.sequencer.Queue(header);
    return MMSYSERR_NOERROR;
}

MMRESULT MidiDevice::Restart(HMIDISTRM stream) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!Valid(stream)) {
        return MMSYSERR_INVALHANDLE;
    }
    m_stream.sequencer.SetRunning(true);
    return MMSYSERR_NOERROR;
}

MMRESULT MidiDevice::Pause(HMIDISTRM stream) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!Valid(stream)) {
        return MMSYSERR_INVALHANDLE;
    }
    // Notes go off only when the stream was running. The queue and position stay, unlike in
    // StopStream, so Restart goes on from there.
    if (m_stream.sequencer.Running()) {
        m_stream.sequencer.SetRunning(false);
        // A paused song must be silent, not hold its chords until it goes on.
        NotesOff();
    }
    return MMSYSERR_NOERROR;
}

MMRESULT MidiDevice::StopStream(HMIDISTRM stream) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!Valid(stream)) {
            return MMSYSERR_INVALHANDLE;
        }
        m_stream.sequencer.SetRunning(false);
        m_stream.sequencer.FinishAll();
        m_stream.sequencer.Rewind();
        NotesOff();
    }
    // The blocks are reported later from the notifier thread, so this may return before their
    // callbacks have run.
    Wake();
    return MMSYSERR_NOERROR;
}

MMRESULT MidiDevice::Reset(HMIDISTRM stream) {
    // A reset does what a stop does: every queued block is handed back, the song rewinds and
    // its notes go off.
    return StopStream(stream);
}

MMRESULT MidiDevice::Close(HMIDISTRM stream) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (!Valid(stream)) {
        return MMSYSERR_INVALHANDLE;
    }
    // A caller with blocks still queued must stop the stream first.
    if (!m_stream.sequencer.QueueEmpty()) {
        return MIDIERR_STILLPLAYING;
    }
    // Reports not yet delivered die with the stream, and one being delivered is waited for:
    // once Close returns, the callback is not running for this stream and never will.
    m_stream.sequencer.DropFinished();
    m_stream.sequencer.SetRunning(false);
    m_stream.open = false;
    // A callback may close its own stream: m_delivering stays set until that callback returns, so
    // waiting for it here would never end.
    if (!OnNotifier()) {
        m_progress.wait(lock, [this] { return !m_delivering; });
    }
    m_stream.callback = nullptr;
    m_stream.instance = nullptr;
    return MMSYSERR_NOERROR;
}

bool MidiDevice::PostTask(MidiTaskFunction function, void* context) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_started || m_quit || !function) {
            return false;
        }
        // A task already waiting is not added twice, and the caller still gets true. One that is
        // running has left the list, so posting it then makes it run once more.
        for (int i = 0; i < m_taskCount; ++i) {
            if (m_tasks[i].function == function && m_tasks[i].context == context) {
                return true; // already waiting to run
            }
        }
        if (m_taskCount == MAX_TASKS) {
            return false;
        }
        m_tasks[m_taskCount++] = Task{function, context};
    }
    Wake();
    return true;
}

void MidiDevice::CancelTasks(void* context) {
    std::unique_lock<std::mutex> lock(m_lock);
    // Closes the gaps in place and keeps the order: cancelling A in A, B, A leaves B with a count
    // of 1.
    int kept = 0;
    for (int i = 0; i < m_taskCount; ++i) {
        if (m_tasks[i].context != context) {
            m_tasks[kept++] = m_tasks[i];
        }
    }
    m_taskCount = kept;
    // Waits out a running task of this context, so its owner can be destroyed afterwards. A task
    // cancelling its own context must not wait for itself.
    if (!OnNotifier()) {
        m_progress.wait(lock, [this, context] { return m_runningTask != context; });
    }
}

// Call with the lock held. Work under way is tested apart from the lists, because it has already
// been taken off them. Blocks still queued to play do not count.
bool MidiDevice::Idle() const {
    const bool reportsLeft = m_stream.open && m_stream.sequencer.HasFinished();
    return !reportsLeft && m_taskCount == 0 && !m_delivering && m_runningTask == nullptr;
}

void MidiDevice::WaitIdle() {
    std::unique_lock<std::mutex> lock(m_lock);
    // On the notifier thread the current work would never end while waited for, so this returns at
    // once.
    if (!m_started || OnNotifier()) {
        return;
    }
    m_progress.wait(lock, [this] { return Idle(); });
}

} // namespace host
