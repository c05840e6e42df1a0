#include "host/audio/AudioSystem.h"
#include "host/audio/OfflineAudioDevice.h"
#include "host/fluidsynth/FluidSynthSynth.h"
#include "host/fluidsynth/TrimmedSoundFont.h"
#include "host/midi/SongNotes.h"
#include "host/resources/ResourceTable.h"
#include "platform/CMidiPlayer.h"
#include "platform/GameIds.h"
#include "support/AudioTestData.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace audiotest;

namespace {

// The SoundFont the game would choose, or null when none is installed.
const char* InstalledSoundFont() {
    for (const char* const* path = host::FluidSynthSynth::SOUND_FONT_PATHS; *path; ++path) {
        if (access(*path, R_OK) == 0) {
            return *path;
        }
    }
    return nullptr;
}

const char* SmallSoundFont() {
    const char* path = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    return access(path, R_OK) == 0 ? path : nullptr;
}

std::uint64_t FileSize(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

host::SongNotes GameSongNotes() {
    RegisterEmbeddedResources();
    host::SongNotes notes;
    EXPECT_TRUE(
        CMidiPlayer::AddSongsTo(GAME_SONGS, static_cast<int>(std::size(GAME_SONGS)), &notes));
    return notes;
}

// The first `seconds` of a game song as the synth renders it.
std::vector<float> RenderSong(host::FluidSynthSynth& synth, int songId, int seconds) {
    host::OfflineAudioDevice device(host::AudioFormat{2, host::SampleType::Float32});
    std::vector<float> out(static_cast<std::size_t>(2 * 44100 * seconds));
    if (!host::AudioSystem::Install(&device, &synth)) {
        ADD_FAILURE() << "the offline device did not start";
        return out;
    }
    {
        CMidiPlayer player;
        EXPECT_TRUE(player.Load(songId));
        EXPECT_TRUE(player.Play(false));
        for (int second = 0; second < seconds; ++second) {
            device.PullStereo(44100, out.data() + std::size_t{2} * 44100 * second);
        }
    }
    host::AudioSystem::Uninstall();
    return out;
}

double Rms(const std::vector<float>& v) {
    double sum = 0;
    for (float x : v) {
        sum += static_cast<double>(x) * x;
    }
    return std::sqrt(sum / static_cast<double>(v.size()));
}

// How loud a note is on a fresh channel with the program, rendered for a tenth of a second.
double NoteLoudness(host::FluidSynthSynth& synth, int channel, int program, int key) {
    synth.Prepare(0xC0u | static_cast<std::uint32_t>(channel) |
                  (static_cast<std::uint32_t>(program) << 8));
    synth.ShortMessage(0xC0u | static_cast<std::uint32_t>(channel) |
                       (static_cast<std::uint32_t>(program) << 8));
    std::vector<float> out(2 * 4410);
    synth.ShortMessage(NoteOn(channel, key, 110));
    synth.Render(out.data(), 4410);
    synth.ShortMessage(NoteOff(channel, key));
    std::vector<float> tail(2 * 44100);
    synth.Render(tail.data(), 44100);
    return Rms(out);
}

// A file of its own for bytes the test writes, in a scratch folder.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& bytes) : m_path(m_folder.File("scratch.sf2")) {
        if (std::FILE* out = std::fopen(m_path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
    }
    const char* Path() const { return m_path.c_str(); }

private:
    ScratchFolder m_folder;
    std::string m_path;
};

} // namespace

// The part holds every zone a song's note reaches, with the same samples in the same order:
// the songs render sample for sample as with the whole file.
TEST(SoundFontPart, EveryGameSongSoundsAsWithTheWholeSoundFont) {
    const char* font = InstalledSoundFont();
    if (!font) {
        GTEST_SKIP() << "no SoundFont installed";
    }
    const host::SongNotes notes = GameSongNotes();
    ASSERT_TRUE(notes.Known());
    for (int song : GAME_SONGS) {
        std::vector<float> whole, part;
        {
            host::FluidSynthSynth synth;
            ASSERT_TRUE(synth.OpenWith(font));
            EXPECT_FALSE(synth.LoadedInPart());
            whole = RenderSong(synth, song, 12);
        }
        {
            host::FluidSynthSynth synth;
            ASSERT_TRUE(synth.OpenWith(font, &notes));
            EXPECT_TRUE(synth.LoadedInPart());
            part = RenderSong(synth, song, 12);
        }
        EXPECT_GT(Rms(whole), 0.001) << "song " << song << " is silent";
        ASSERT_EQ(whole.size(), part.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            differ += whole[i] != part[i] ? 1 : 0;
        }
        EXPECT_EQ(differ, 0u) << "song " << song;
    }
}

TEST(SoundFontPart, HoldsOnlyThePresetsAndKeysTheSongsPlay) {
    const char* font = SmallSoundFont();
    if (!font) {
        GTEST_SKIP() << "no small SoundFont installed";
    }
    host::SongNotes notes;
    notes.BeginSong();
    notes.Message(0xC0u | (48u << 8)); // strings on channel 0
    notes.Message(NoteOn(0, 60, 100));
    notes.Message(NoteOn(9, 36, 100)); // a bass drum on the standard kit
    host::TrimmedSoundFont part;
    ASSERT_TRUE(part.Build(font, notes));
    EXPECT_EQ(part.Presets(), 2); // the strings and the standard kit
    EXPECT_GT(part.Samples(), 0);
    EXPECT_LT(part.Size(), FileSize(font) / 4);
    // The part reads as a SoundFont: a RIFF form of its size.
    std::uint8_t head[12];
    ASSERT_TRUE(part.ReadAt(0, head, sizeof head));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 4), "RIFF");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 8, 4), "sfbk");
    EXPECT_EQ(Le32At(Bytes(head, head + 12), 4) + 8u, part.Size());
    std::uint8_t byte;
    EXPECT_TRUE(part.ReadAt(part.Size() - 1, &byte, 1));
    EXPECT_FALSE(part.ReadAt(part.Size(), &byte, 1));
    EXPECT_FALSE(part.ReadAt(part.Size() - 1, head, 2));

    // Each note on synths of its own, so that no reverb of an earlier note is heard.
    struct Case {
        int channel, program, key;
        bool sounds; // with the part
    } cases[] = {
        {0, 48, 60, true}, // played by the song
        {9, 0, 36, true},  // the drum the song strikes
        {9, 0, 38, false}, // a drum it does not
        {1, 0, 60, false}, // a program no song chooses
    };
    for (const Case& c : cases) {
        host::FluidSynthSynth whole, trimmed;
        ASSERT_TRUE(whole.OpenWith(font));
        ASSERT_TRUE(trimmed.OpenWith(font, &notes));
        ASSERT_TRUE(trimmed.LoadedInPart());
        const double full = NoteLoudness(whole, c.channel, c.program, c.key);
        const double loudness = NoteLoudness(trimmed, c.channel, c.program, c.key);
        EXPECT_GT(full, 0.002) << "program " << c.program << " key " << c.key;
        if (c.sounds) {
            EXPECT_EQ(loudness, full) << "program " << c.program << " key " << c.key;
        } else {
            EXPECT_LT(loudness, 1e-6) << "program " << c.program << " key " << c.key;
        }
    }
}

TEST(SoundFontPart, TheWholeFileIsLoadedWhenNoPartCanBeMade) {
    const char* font = SmallSoundFont();
    if (!font) {
        GTEST_SKIP() << "no small SoundFont installed";
    }
    host::SongNotes missingKit; // a drum kit the file does not have
    missingKit.BeginSong();
    missingKit.Message(0xC9u | (99u << 8));
    missingKit.Message(NoteOn(9, 36, 100));
    host::SongNotes banks; // a bank that is not followed
    banks.BeginSong();
    banks.Message(0xB0u | (0u << 8) | (1u << 16));
    const ScratchFile garbage(std::string(4096, 'z'));
    struct Case {
        const char* name;
        const char* path;
        const host::SongNotes* notes;
        bool opens;
    } cases[] = {
        {"missing kit", font, &missingKit, true},
        {"bank", font, &banks, true},
        {"not a SoundFont", garbage.Path(), &banks, false},
        {"no file", "/nonexistent/none.sf2", &banks, false},
    };
    for (const Case& c : cases) {
        host::TrimmedSoundFont part;
        EXPECT_FALSE(part.Build(c.path, *c.notes)) << c.name;
        EXPECT_FALSE(part.IsBuilt()) << c.name;
        host::FluidSynthSynth synth;
        EXPECT_EQ(synth.OpenWith(c.path, c.notes), c.opens) << c.name;
        EXPECT_FALSE(synth.LoadedInPart()) << c.name;
    }
}
