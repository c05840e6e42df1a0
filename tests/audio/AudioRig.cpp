/*
 * Installs an offline device, with or without a recording synth, as the process's audio system for
 * as long as the rig lives. Files a test adds are kept in m_storage, a deque, because the table
 * entries point into its elements and those do not move on push_back. The entries sit in a vector
 * that may move, so the table is published again after each addition.
 */
#include "audio/AudioRig.h"

AudioRig::AudioRig(bool withSynth) {
    host::AudioSystem::Install(&device, withSynth ? &synth : nullptr);
}

// Stops the audio system first, then withdraws the table before the members it points to are
// destroyed.
AudioRig::~AudioRig() {
    host::AudioSystem::Uninstall();
    host::SetResourceTable(nullptr, 0);
}

void AudioRig::Publish() {
    host::SetResourceTable(m_entries.data(), static_cast<int>(m_entries.size()));
}

void AudioRig::AddWave(int id, audiotest::Bytes bytes) {
    m_storage.push_back(std::move(bytes));
    m_entries.push_back(host::ResourceEntry{host::ResourceType::Wave, id, m_storage.back().data(),
                                            m_storage.back().size()});
    Publish();
}

void AudioRig::AddMids(int id, audiotest::Bytes bytes) {
    m_storage.push_back(std::move(bytes));
    m_entries.push_back(host::ResourceEntry{host::ResourceType::Mids, id, m_storage.back().data(),
                                            m_storage.back().size()});
    Publish();
}

std::vector<float> AudioRig::Pull(int frames) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    device.PullStereo(frames, out.data());
    return out;
}

void AudioRig::PullInPieces(int frames, int piece) {
    std::vector<float> out(2 * static_cast<std::size_t>(piece));
    while (frames > 0) {
        // The last piece may be shorter: 1000 frames in pieces of 512 give 512 and 488.
        int n = frames < piece ? frames : piece;
        device.PullStereo(n, out.data());
        frames -= n;
    }
}

std::vector<host::RecordingSynth::Message> AudioRig::NoteOns() {
    std::vector<host::RecordingSynth::Message> notes;
    for (const host::RecordingSynth::Message& m : synth.Messages()) {
        // The status is in the low byte and the velocity in bits 16 to 22. 0x6E3C90 is key 60 on
        // channel 0 with velocity 110 and counts; velocity 0 means a release in MIDI.
        if ((m.message & 0xF0u) == 0x90u && ((m.message >> 16) & 0x7Fu) != 0) {
            notes.push_back(m);
        }
    }
    return notes;
}
