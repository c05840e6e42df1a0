#include "audio/AudioRig.h"
#include "host/fluidsynth/FluidSynthSynth.h"
#include "host/midi/MidiStream.h"
#include "host/sdl/SdlAudioDevice.h"
#include "platform/CMidiPlayer.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace audiotest;

namespace {

// Null when the file is absent or unreadable, and the callers then skip or leave out their cases.
// The path is a literal, so the pointer stays good.
const char* SmallSoundFont() {
    const char* path = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    return access(path, R_OK) == 0 ? path : nullptr;
}

// The bounds count samples, not frames: in stereo, frame n starts at index 2n. The range must not
// be empty, since its length is the divisor.
double Rms(const std::vector<float>& v, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(v[i]) * v[i];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

// A folder of its own for files the test writes, removed with what it holds.
class ScratchFiles {
public:
    // The length comes from the string and not from a terminator, so contents with zero bytes are
    // written whole.
    std::string Write(const char* name, const std::string& bytes) const {
        const std::string path = m_folder.File(name);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return path;
    }
    // Names a file without creating it, for the case of a path where nothing is.
    std::string Path(const char* name) const { return m_folder.File(name); }

private:
    ScratchFolder m_folder;
};

// The start of a real file, cut off: what a full disk or a broken download leaves.
std::string HeadOf(const char* path, std::size_t bytes) {
    std::string head(bytes, '\0');
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        return std::string();
    }
    // Shrinks to what was read, so a file shorter than the limit gives just its own bytes.
    head.resize(std::fread(head.data(), 1, bytes, f));
    std::fclose(f);
    return head;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so it must outlive this object; the tests pass
    // literals.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old) {
            // Copied, because the setenv below may change or free the text getenv points to.
            m_old = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // A variable that was not set is removed again, which is not the same as leaving it empty.
        if (m_had) {
            setenv(m_name, m_old.c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

} // namespace

TEST(FluidSynthDevice, NoteSoundsWhenItsEventComesAndFadesAfterItsRelease) {
    const char* font = SmallSoundFont();
    if (!font) {
        GTEST_SKIP() << "no SoundFont installed";
    }
    host::FluidSynthSynth synth;
    ASSERT_TRUE(synth.OpenWith(font));
    host::OfflineAudioDevice device(host::AudioFormat{2, host::SampleType::Float32});
    ASSERT_TRUE(host::AudioSystem::Install(&device, &synth));
    // The numbers before the messages are ticks since the previous event, at 480 a quarter note.
    // At 22050 frames a quarter, the note starts at frame 22050 and is released at 44100.
    Bytes song = Mids(480, 4096, 0,
                      {Block{EventBytes({{0, 0xC0u | (0u << 8), {}}, // piano
                                         {480, NoteOn(0, 60, 110), {}},
                                         {480, NoteOff(0, 60), {}}})}});
    // The entry points into song without owning it, so song has to stay until the table is
    // cleared.
    host::ResourceEntry entry{host::ResourceType::Mids, 1, song.data(), song.size()};
    host::SetResourceTable(&entry, 1);
    {
        // The block ends the player's life before the audio system and the table it uses are taken
        // away.
        CMidiPlayer player;
        ASSERT_TRUE(player.Load(1));
        ASSERT_TRUE(player.Play(false));
        std::vector<float> out(2 * 88200 * 2);
        device.PullStereo(88200 * 2, out.data());
        // Silent for the first quarter note (apart from the synth's 64-frame block), sounding
        // in the second, then decaying after its release.
        EXPECT_LT(Rms(out, 0, 2 * 21000), 1e-4);
        // Frames 23000 to 44000 lie inside the held note, clear of its start and its release.
        const double held = Rms(out, 2 * 23000, 2 * 44000);
        EXPECT_GT(held, 0.01);
        // This stretch begins about 2.4 seconds after the release. It is measured against the held
        // level, since how loud a note is depends on the font.
        EXPECT_LT(Rms(out, 2 * 150000, 2 * 176400), held / 10);
        float peak = 0;
        for (float v : out) {
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LT(peak, 1.0f);
    }
    host::AudioSystem::Uninstall();
    host::SetResourceTable(nullptr, 0);
}

// How loud a note is, rendered on its own for a tenth of a second.
double NoteLoudness(host::FluidSynthSynth& synth, int channel, int key) {
    std::vector<float> out(2 * 4410);
    synth.ShortMessage(NoteOn(channel, key, 110));
    synth.Render(out.data(), 4410);
    synth.ShortMessage(NoteOff(channel, key));
    // A second of rendering after the release keeps this note out of the next measurement on the
    // same synth. It does not count in the result.
    std::vector<float> tail(2 * 44100);
    synth.Render(tail.data(), 44100); // let it fade
    return Rms(out, 0, out.size());
}

TEST(FluidSynthDevice, MelodicChannelsStartWithoutAProgramAndTheDrumChannelWithItsKit) {
    const char* font = SmallSoundFont();
    if (!font) {
        GTEST_SKIP() << "no SoundFont installed";
    }
    host::FluidSynthSynth synth;
    ASSERT_TRUE(synth.OpenWith(font));
    // No song has chosen a program for channel 0: nothing is loaded for it, nothing sounds.
    EXPECT_LT(NoteLoudness(synth, 0, 60), 1e-5);
    // The songs play the drum channel as it is.
    EXPECT_GT(NoteLoudness(synth, 9, 38), 0.005);
    // A program change is 0xC0 plus the channel, with the program in the next byte: here program 0
    // on channel 0. The note that was silent above must now sound.
    synth.ShortMessage(0xC0u | (0u << 8));
    EXPECT_GT(NoteLoudness(synth, 0, 60), 0.005);
}

TEST(FluidSynthDevice, ProgramsPreparedLongAgoMakeWayAndStillSoundWhenChosen) {
    const char* font = SmallSoundFont();
    if (!font) {
        GTEST_SKIP() << "no SoundFont installed";
    }
    host::FluidSynthSynth synth;
    ASSERT_TRUE(synth.OpenWith(font));
    // Far more programs than spare channels: the first ones lose their place.
    for (std::uint32_t program = 0; program < 40; ++program) {
        synth.Prepare(0xC0u | (program << 8));
    }
    // Chosen again, the first is read again and plays.
    synth.Prepare(0xC0u | (0u << 8));
    synth.ShortMessage(0xC0u | (0u << 8));
    EXPECT_GT(NoteLoudness(synth, 0, 60), 0.005);
    // Program 39 is the last one the loop prepared, chosen here on another channel, 1.
    synth.ShortMessage(0xC1u | (39u << 8));
    EXPECT_GT(NoteLoudness(synth, 1, 60), 0.005);
}

// A chord held, then cut off: the voices sounding while it is held, and how loud the tenth of
// a second after the cut is (the reverb's and chorus's tail, the voices having ended).
struct ChordSound {
    int voices = 0;
    double tail = 0;
};

ChordSound PlayChord(const host::FluidSynthSynth::Settings& settings, const char* font) {
    host::FluidSynthSynth synth;
    // The settings are given before the font is opened, so that the synth opens with them.
    synth.SetSettings(settings);
    ChordSound sound;
    if (!synth.OpenWith(font)) {
        // A font that fails to open gives zeros, which the caller's check for more than 8 voices
        // turns into a failure.
        return sound;
    }
    synth.ShortMessage(0xC0u | (0u << 8)); // piano
    // Keys 48 to 71 make 24 notes at once, well above the limit of 8 voices that the test sets.
    for (int key = 48; key < 72; ++key) {
        synth.ShortMessage(NoteOn(0, key, 100));
    }
    std::vector<float> out(2 * 4410);
    synth.Render(out.data(), 4410);
    // Read before the cut below, which ends the voices.
    sound.voices = synth.ActiveVoices();
    synth.ShortMessage(0xB0u | (120u << 8)); // all sound off: the voices end at once
    synth.Render(out.data(), 4410);
    sound.tail = Rms(out, 2 * 441, out.size()); // past the cut's own 10 ms
    return sound;
}

TEST(FluidSynthDevice, SettingsLimitTheVoicesAndTurnTheRoomOff) {
    const char* font = SmallSoundFont();
    if (!font) {
        GTEST_SKIP() << "no SoundFont installed";
    }
    const ChordSound game = PlayChord(host::FluidSynthSynth::Settings{}, font);
    host::FluidSynthSynth::Settings few;
    few.polyphony = 8;
    host::FluidSynthSynth::Settings dry;
    dry.reverb = false;
    dry.chorus = false;
    const ChordSound fewVoices = PlayChord(few, font);
    const ChordSound noRoom = PlayChord(dry, font);
    // Shows that the chord takes more than 8 voices when not limited; without this the next check
    // could pass with no limit at work.
    EXPECT_GT(game.voices, 8);
    EXPECT_LE(fewVoices.voices, 8);
    EXPECT_GT(game.tail, 1e-4) << "the room sounds on after the voices";
    // Exactly zero: with the voices ended and both effects off, nothing may be left to render.
    EXPECT_EQ(noRoom.tail, 0.0) << game.tail;
}

TEST(FluidSynthDevice, CountsTheVoicesThatRingOnAfterTheirRelease) {
    const char* font = SmallSoundFont();
    if (!font) {
        GTEST_SKIP() << "no SoundFont installed";
    }
    host::FluidSynthSynth synth;
    ASSERT_TRUE(synth.OpenWith(font));
    synth.ShortMessage(0xC0u | (0u << 8)); // piano
    std::vector<float> out(2 * 441);
    synth.ShortMessage(NoteOn(0, 60, 100));
    synth.ShortMessage(NoteOn(0, 64, 100));
    synth.Render(out.data(), 441);
    // Compared with later counts and not with a fixed number, since one note may take several
    // voices, depending on the font.
    const int held = synth.ActiveVoices();
    EXPECT_GT(held, 0);
    EXPECT_EQ(synth.ReleasedVoices(), 0);
    synth.ShortMessage(NoteOff(0, 60));
    synth.Render(out.data(), 441);
    EXPECT_GT(synth.ReleasedVoices(), 0);
    EXPECT_LT(synth.ReleasedVoices(), synth.ActiveVoices()) << "64 is still held";
    synth.ShortMessage(NoteOff(0, 64));
    synth.Render(out.data(), 441);
    // With both keys up, every voice still sounding must count as released.
    EXPECT_EQ(synth.ReleasedVoices(), synth.ActiveVoices());
}

TEST(FluidSynthDevice, MissingSoundFontFailsToOpen) {
    host::FluidSynthSynth synth;
    EXPECT_FALSE(synth.OpenWith("/nonexistent/none.sf2"));
    EXPECT_FALSE(synth.IsOpen());
    // Left unset, so that Render itself has to write the silence even though no font is open.
    float frames[2 * 64];
    synth.Render(frames, 64); // silence, no crash
    EXPECT_EQ(frames[0], 0.0f);
}

TEST(SdlAudioDevice, RendersOnItsOwnThreadWithTheDummyDriver) {
    // SDL's dummy driver (unless the environment names another): no sound card needed.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Shared by the test and SDL's audio thread, so the counts are touched only under the lock.
    // Render is static because the device takes a plain function and hands the object back as
    // self.
    struct Counter {
        std::mutex lock;
        std::condition_variable called;
        int calls = 0;
        int largest = 0;
        static void Render(void* self, float* stereo, int frames) {
            Counter* c = static_cast<Counter*>(self);
            for (int i = 0; i < 2 * frames; ++i) {
                stereo[i] = 0;
            }
            // Taken after the buffer is filled, so the audio thread holds it only while it counts.
            std::lock_guard<std::mutex> guard(c->lock);
            ++c->calls;
            c->largest = std::max(c->largest, frames);
            c->called.notify_all();
        }
    } counter;
    host::SdlAudioDevice device;
    if (!device.Start(&Counter::Render, &counter)) {
        GTEST_SKIP() << "SDL could not open an audio device here";
    }
    {
        std::unique_lock<std::mutex> lock(counter.lock);
        // Waiting gives up the lock, so Render can count meanwhile. It ends at the second call or
        // after five seconds, and in the latter case the check below fails.
        counter.called.wait_for(lock, std::chrono::seconds(5), [&] { return counter.calls >= 2; });
        // Still under the lock, because the device goes on calling Render.
        EXPECT_GE(counter.calls, 2);
        EXPECT_LE(counter.largest, host::AUDIO_MAX_FRAMES);
    }
    // Outside the block above, so the lock is free: a Render waiting for it could otherwise hold
    // up the stop.
    device.Stop();
}

TEST(FluidSynthDevice, ADamagedSoundFontIsNamedAndTheNextOneTried) {
    ScratchFiles files;
    const std::string garbage = files.Write("garbage.sf2", std::string(4096, '\x5a'));
    // A RIFF header that promises far more than the file holds.
    const std::string cut =
        files.Write("cut.sf2", std::string("RIFF\x00\x00\x10\x00sfbkLIST\x00\x01\x00\x00INFO", 24));
    // An empty file exists and fails to load, so it is reported. A missing one is passed over
    // without a word.
    const std::string empty = files.Write("empty.sf2", std::string());
    const std::string missing = files.Path("missing.sf2");
    const char* good = SmallSoundFont();
    const std::string truncatedReal =
        good ? files.Write("truncated.sf2", HeadOf(good, 200000)) : "";

    struct Case {
        std::vector<std::string> paths;
        bool opens;
        std::vector<std::string> named; // each failed file, in the order tried
        const char* closing;            // the last line's words
    };
    std::vector<Case> cases = {
        {{garbage}, false, {garbage}, "no SoundFont could be loaded"},
        {{missing, cut, empty}, false, {cut, empty}, "no SoundFont could be loaded"},
        {{missing}, false, {}, "install the package fluid-soundfont-gm"},
    };
    // These cases need a font that loads. Without one the failing cases still run.
    if (good) {
        cases.push_back({{garbage, good}, true, {garbage}, nullptr});
        cases.push_back({{truncatedReal, missing, good}, true, {truncatedReal}, nullptr});
    }
    for (const Case& c : cases) {
        // Holds pointers into the strings of c.paths, which outlive the call to Open.
        std::vector<const char*> list;
        for (const std::string& p : c.paths) {
            list.push_back(p.c_str());
        }
        // Open finds the end of the list by this null.
        list.push_back(nullptr);
        host::FluidSynthSynth synth;
        // The capture has to enclose Open, since the messages go to stderr. It ends before the
        // checks, so that their own output is not mixed in.
        testing::internal::CaptureStderr();
        const bool opened = synth.Open(list.data());
        const std::string said = testing::internal::GetCapturedStderr();
        SCOPED_TRACE(said);
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(synth.IsOpen(), c.opens);
        // Moves past each line found, so the failed files must be named in the order they were
        // tried.
        std::size_t at = 0;
        for (const std::string& failed : c.named) {
            // One line per file: its name and FluidSynth's reason after it.
            const std::string start = "zanbit: the SoundFont " + failed + " does not load: ";
            at = said.find(start, at);
            // Stops here when the line is missing, because the position would then be no valid
            // index into the text below.
            ASSERT_NE(at, std::string::npos) << failed;
            at += start.size();
            // A line break right after the prefix would mean an empty reason.
            EXPECT_NE(said[at], '\n') << "no reason given for " << failed;
        }
        if (c.closing) {
            EXPECT_NE(said.find(c.closing), std::string::npos);
        } else {
            EXPECT_EQ(said.find("music is silent"), std::string::npos);
        }
        if (!c.named.empty()) {
            // The advice to install a package belongs only to the case where no listed place had a
            // file.
            EXPECT_EQ(said.find("install the package"), std::string::npos)
                << "the package is there; its file is what failed";
        }
        EXPECT_EQ(said.find(missing), std::string::npos) << "a place with no file is not news";
        EXPECT_EQ(said.find("CRITICAL"), std::string::npos)
            << "the reader's own asserts stay quiet";
    }
}

TEST(FluidSynthDevice, AnUnreadableSoundFontSaysWhy) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    ScratchFiles files;
    const std::string locked = files.Write("locked.sf2", std::string(64, 'x'));
    // Takes away all permissions only after the file is written. The contents are no SoundFont
    // either, but the reason given must be the permission.
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    const char* list[] = {locked.c_str(), nullptr};
    host::FluidSynthSynth synth;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(synth.Open(list));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(locked + " does not load: Permission denied"), std::string::npos) << said;
}

TEST(SdlAudioDevice, ADriverThatDoesNotStartSaysWhy) {
    // Puts the old value back at the end of the test, also after the plain setenv further down has
    // changed it again.
    ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    struct Silence {
        static void Render(void*, float* stereo, int frames) {
            std::memset(stereo, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
        }
    };
    host::SdlAudioDevice device;
    EXPECT_STREQ(device.Problem(), "");
    EXPECT_FALSE(device.Start(&Silence::Render, nullptr));
    const std::string problem = device.Problem();
    EXPECT_NE(problem.find("nonexistent"), std::string::npos) << problem;
    // The audio system says no and installs nothing; the game plays on without sound.
    EXPECT_FALSE(host::AudioSystem::Install(&device, nullptr));
    EXPECT_FALSE(host::AudioSystem::Installed());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The same device object is started again after its failure. Where even the dummy driver
    // cannot open, this last check is left out.
    if (device.Start(&Silence::Render, nullptr)) {
        EXPECT_STREQ(device.Problem(), "") << "a start that works leaves no problem behind";
        device.Stop();
    }
}

TEST(SdlAudioDevice, AsksASoundServerForItsBufferUnlessThePlayerChoseOne) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    struct Silence {
        static void Render(void*, float* stereo, int frames) {
            std::memset(stereo, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
        }
    };
    const std::string ours = std::to_string(host::SdlAudioDevice::SOUND_SERVER_BUFFER_MS);
    struct Case {
        const char* set; // null: not set
        std::string expected;
    };
    const Case cases[] = {{nullptr, ours}, {"30", "30"}};
    for (const Case& c : cases) {
        // The empty value does not matter, as both branches below replace it. The object is here
        // to restore the player's own setting after each case.
        ScopedEnv latency("PULSE_LATENCY_MSEC", "");
        if (c.set) {
            setenv("PULSE_LATENCY_MSEC", c.set, 1);
        } else {
            // Removed and not left empty, since the case is about a variable that is not set at
            // all.
            unsetenv("PULSE_LATENCY_MSEC");
        }
        host::SdlAudioDevice device;
        device.Start(&Silence::Render, nullptr); // the ask stands whether or not a device opens
        device.Stop();
        const char* now = std::getenv("PULSE_LATENCY_MSEC");
        // Has to stop the test on null, because the comparison below reads the text.
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now, c.expected);
    }
}
