/*
 * Keeps the one process-wide sound state and connects it to an output device. Install prepares the
 * mixer, limiter and MIDI layer, then starts the device, which calls Render with that state;
 * Uninstall takes it down again. The music gain is atomic because Render reads it while another
 * thread may set it.
 */
#include "host/audio/AudioSystem.h"

#include "host/audio/Limiter.h"
#include "host/midi/MidiDevice.h"
#include "host/midi/MidiStream.h"

#include <atomic>

namespace host {

namespace {

struct Installation {
    IAudioDevice* device = nullptr;
    ISynth* synth = nullptr;
    VoiceMixer mixer;
    SoundDevice sound{&mixer};
    MidiDevice midi;
    Limiter limiter;
    std::atomic<float> musicGain{1.0f};
};

// Never destroyed: a player or slot that outlives main() must not find its MIDI layer and
// voices torn down under it by the order of static destruction.
Installation& State() {
    static Installation* state = new Installation;
    return *state;
}

bool g_installed = false; // window thread only

float PercentToGain(int percent) {
    return static_cast<float>(percent < 0 ? 0 : (percent > 100 ? 100 : percent)) / 100.0f;
}

} // namespace

bool AudioSystem::Install(IAudioDevice* device, ISynth* synth) {
    // Ends any earlier installation first, so each failure below leaves none installed.
    Uninstall();
    if (!device) {
        return false;
    }
    Installation& s = State();
    s.device = device;
    s.synth = synth;
    s.mixer.Reset();
    s.sound = SoundDevice(&s.mixer);
    s.limiter.Reset();
    s.midi.Start(synth);
    // The device may call Render as soon as it starts, so everything Render uses has to be ready
    // by now. The MIDI device is published only once the start has succeeded.
    if (!device->Start(&AudioSystem::Render, &s)) {
        s.midi.Stop();
        s.device = nullptr;
        s.synth = nullptr;
        return false;
    }
    SetMidiDevice(&s.midi);
    g_installed = true;
    return true;
}

void AudioSystem::Uninstall() {
    if (!g_installed) {
        return;
    }
    Installation& s = State();
    g_installed = false;
    SetMidiDevice(nullptr);
    // Must come before the MIDI layer stops and the voices are released, since Render uses both
    // until this returns.
    s.device->Stop();
    s.midi.Stop();
    s.mixer.ReleaseAll();
    s.device = nullptr;
    s.synth = nullptr;
}

bool AudioSystem::Installed() {
    return g_installed;
}

VoiceMixer* AudioSystem::Mixer() {
    return g_installed ? &State().mixer : nullptr;
}

ISynth* AudioSystem::Synth() {
    return g_installed ? State().synth : nullptr;
}

SoundDevice* AudioSystem::Sound() {
    return g_installed ? &State().sound : nullptr;
}

void AudioSystem::SetVolumes(int effectsPercent, int musicPercent) {
    // State() creates the object on first use, so volumes can be set before Install.
    Installation& s = State();
    s.mixer.SetGain(PercentToGain(effectsPercent));
    s.musicGain.store(PercentToGain(musicPercent), std::memory_order_relaxed);
}

float AudioSystem::EffectsGain() {
    return State().mixer.Gain();
}

float AudioSystem::MusicGain() {
    return State().musicGain.load(std::memory_order_relaxed);
}

void AudioSystem::Render(void* context, float* stereo, int frames) {
    Installation* s = static_cast<Installation*>(context);
    s->midi.Render(stereo, frames);
    // At full volume the synth's samples pass untouched.
    const float musicGain = s->musicGain.load(std::memory_order_relaxed);
    if (musicGain != 1.0f) {
        for (int i = 0; i < 2 * frames; ++i) {
            stereo[i] *= musicGain;
        }
    }
    // Mixed in after the music gain, which would otherwise scale the effects too; the limiter
    // comes last so that it works on the whole sum.
    s->mixer.Mix(stereo, frames);
    s->limiter.Process(stereo, frames);
}

} // namespace host
