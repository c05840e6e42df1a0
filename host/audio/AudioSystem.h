#pragma once

#include "host/audio/AudioDevice.h"
#include "host/audio/SoundDevice.h"
#include "host/audio/VoiceMixer.h"
#include "host/midi/ISynth.h"

// The program's sound: one output device, the effect voices and the MIDI stream with its
// synth, mixed in one render callback. The game's classes (CSoundEffect, CMidiPlayer) find it
// here; while none is installed, effect slots disable themselves at load and music is silent.
//
// Installing it:
//   The window (app/qt), before the main frame is created:
//       host::FluidSynthSynth synth;                  // host/fluidsynth/FluidSynthSynth.h
//       bool music = synth.Open();                   // loads the SoundFont; false: none found
//       host::SdlAudioDevice device;                 // host/sdl/SdlAudioDevice.h
//       if (!host::AudioSystem::Install(&device, music ? &synth : nullptr)) {
//           // no sound card: the game runs silent
//       }
//       ... run ...; destroy the main frame (its slots and player), then
//       host::AudioSystem::Uninstall();
//   The headless driver (tools/sim):
//       host::OfflineAudioDevice device;             // 16-bit stereo
//       host::FluidSynthSynth synth;                  // optional: only if Open() succeeds
//       host::AudioSystem::Install(&device, synth.Open() ? &synth : nullptr);
//       each tick: device.Pull(441, samples); writer.Write(samples, 441);  // host::WavWriter
//   Tests: an OfflineAudioDevice and a host::RecordingSynth (or none).
// The device and synth must outlive the installation. Install and Uninstall run on the
// window's thread.
namespace host {

class AudioSystem {
public:
    // Starts the device rendering the mix; false (and nothing installed) when the device
    // cannot start. `synth` may be null: songs then play silently.
    static bool Install(IAudioDevice* device, ISynth* synth);
    // Stops the device, closes any stream and frees the voices.
    static void Uninstall();
    static bool Installed();

    // Null while none is installed.
    static VoiceMixer* Mixer();
    static ISynth* Synth();
    // The effects' shared device: fresh at each installation.
    static SoundDevice* Sound();

    // The player's volumes in percent (0 to 100, held there): effects as the mixer's gain,
    // music as the synth's. 100 is the full level the sounds were made for; the limiter keeps
    // the sum from clipping. Kept across installations; any thread.
    static void SetVolumes(int effectsPercent, int musicPercent);
    static float EffectsGain();
    static float MusicGain();

    // The render callback: the synth at the music's gain, then the voices, then the limiter.
    static void Render(void* context, float* stereo, int frames);
};

} // namespace host
