#pragma once

#include "host/audio/AudioSystem.h"
#include "host/audio/OfflineAudioDevice.h"
#include "host/midi/RecordingSynth.h"
#include "host/resources/ResourceTable.h"
#include "support/AudioTestData.h"

#include <cstdint>
#include <deque>
#include <vector>

// An audio system without a sound card: the offline device and a recording synth, with a
// resource table of the test's own WAVE and MIDS files.
class AudioRig {
public:
    explicit AudioRig(bool withSynth = true);
    ~AudioRig();

    void AddWave(int id, audiotest::Bytes bytes);
    void AddMids(int id, audiotest::Bytes bytes);

    // Renders `frames` frames and returns them as float stereo.
    std::vector<float> Pull(int frames);
    // Renders in buffers of `piece` frames, as a sound card would.
    void PullInPieces(int frames, int piece = 512);
    std::uint64_t Frame() const { return device.FramesRendered(); }

    // Note-on messages (velocity > 0) the synth got, with their frames.
    std::vector<host::RecordingSynth::Message> NoteOns();

    host::OfflineAudioDevice device{host::AudioFormat{2, host::SampleType::Float32}};
    host::RecordingSynth synth;

private:
    void Publish();
    std::deque<audiotest::Bytes> m_storage;
    std::vector<host::ResourceEntry> m_entries;
};
