/*
 * Checks the video encoder against real files in a scratch folder. The tests share one stretch of
 * synthetic picture and sound, fed tick by tick between Open and Finish, Abort or destruction.
 * What they pin down is mostly the file's life: it grows under a ".part" name, gets the requested
 * name on Finish, and vanishes on the other two ways out. A refused Open must explain itself in
 * one line and leave the folder empty.
 */
#include "video/CVideoEncoder.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// A screen of stripes through a grey palette and a tick's worth of a tone.
struct Material {
    // One byte a pixel, an index into the palette below.
    std::vector<std::uint8_t> pixels =
        std::vector<std::uint8_t>(CVideoEncoder::SOURCE_WIDTH * CVideoEncoder::SOURCE_HEIGHT);
    host::PaletteEntry palette[256] = {};
    std::vector<std::int16_t> sound = std::vector<std::int16_t>(441 * 2);

    Material() {
        for (int i = 0; i < 256; ++i) {
            const auto level = static_cast<std::uint8_t>(i);
            palette[i] = host::PaletteEntry{level, level, level, 0};
        }
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // Each row is the same ramp, so the stripes stand upright. The cast wraps at 256:
            // column 300 would get index 44.
            pixels[i] = static_cast<std::uint8_t>(i % CVideoEncoder::SOURCE_WIDTH);
        }
        for (std::size_t i = 0; i < sound.size(); ++i) {
            // Samples are interleaved in pairs, and i / 2 gives both of a pair the same value. The
            // sawtooth repeats every 100 pairs: samples 0 and 1 are -10000, 198 and 199 are 9800,
            // 200 is -10000 again.
            sound[i] = static_cast<std::int16_t>((i / 2 % 100) * 200 - 10000);
        }
    }

    // Sound goes in every tick, a picture only on even ones, so 20 ticks make 10 pictures. Stops
    // at the first refusal and leaves the encoder's reason in problem.
    bool AddTicks(CVideoEncoder* encoder, int ticks, std::string* problem) const {
        for (int tick = 0; tick < ticks; ++tick) {
            if (!encoder->AddSound(sound.data(), 441, problem) ||
                (tick % 2 == 0 && !encoder->AddPicture(pixels.data(), CVideoEncoder::SOURCE_WIDTH,
                                                       palette, problem))) {
                return false;
            }
        }
        return true;
    }
};

// Case does not matter and only the last extension counts, to the letter: a trailing space spoils
// it. A name that is nothing but ".webm" has no extension.
TEST(VideoEncoderTest, TheContainerIsTheExtensions) {
    const struct {
        const char* path;
        CVideoEncoder::Container container;
    } cases[] = {
        {"match.webm", CVideoEncoder::CONTAINER_WEBM},
        {"/tmp/a b/Match.WebM", CVideoEncoder::CONTAINER_WEBM},
        {"match.mp4", CVideoEncoder::CONTAINER_MP4},
        {"MATCH.MP4", CVideoEncoder::CONTAINER_MP4},
        {"match.mkv", CVideoEncoder::CONTAINER_NONE},
        {"match.webm.part", CVideoEncoder::CONTAINER_NONE},
        {"match.mp4 ", CVideoEncoder::CONTAINER_NONE},
        {"mp4", CVideoEncoder::CONTAINER_NONE},
        {".webm", CVideoEncoder::CONTAINER_NONE},
        {"", CVideoEncoder::CONTAINER_NONE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CVideoEncoder::ContainerOf(c.path), c.container) << "'" << c.path << "'";
    }
}

TEST(VideoEncoderTest, AFinishedVideoTakesItsNameAndLeavesNothingElse) {
    ScratchFolder folder;
    const Material material;
    for (const char* name : {"a.webm", "a.mp4"}) {
        const std::string path = folder.File(name);
        CVideoEncoder encoder;
        std::string problem;
        ASSERT_TRUE(encoder.Open(path, &problem)) << problem;
        // While it is written the file has a name of its own.
        EXPECT_FALSE(Exists(path));
        EXPECT_TRUE(Exists(path + ".part"));
        ASSERT_TRUE(material.AddTicks(&encoder, 20, &problem)) << problem;
        EXPECT_EQ(encoder.Pictures(), 10);
        ASSERT_TRUE(encoder.Finish(&problem)) << problem;
        EXPECT_TRUE(Exists(path));
        // A bare existence check would also pass for an empty file.
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
        EXPECT_FALSE(Exists(path + ".part"));
        // Finished is finished: nothing more goes in.
        EXPECT_FALSE(encoder.AddSound(material.sound.data(), 441, &problem));
        // A second Finish has to fail without harming the finished file, which the next line looks
        // for.
        EXPECT_FALSE(encoder.Finish(&problem));
        EXPECT_TRUE(Exists(path));
    }
}

TEST(VideoEncoderTest, AnAbortedOrAbandonedVideoLeavesNoFile) {
    ScratchFolder folder;
    const Material material;
    std::string problem;
    const std::string aborted = folder.File("aborted.webm");
    CVideoEncoder encoder;
    ASSERT_TRUE(encoder.Open(aborted, &problem)) << problem;
    ASSERT_TRUE(material.AddTicks(&encoder, 10, &problem)) << problem;
    encoder.Abort();
    EXPECT_FALSE(Exists(aborted));
    EXPECT_FALSE(Exists(aborted + ".part"));

    const std::string abandoned = folder.File("abandoned.mp4");
    {
        // Neither Finish nor Abort is called on this one: leaving the block runs the destructor,
        // which has to clean up by itself.
        CVideoEncoder dropped;
        ASSERT_TRUE(dropped.Open(abandoned, &problem)) << problem;
        ASSERT_TRUE(material.AddTicks(&dropped, 10, &problem)) << problem;
    }
    EXPECT_FALSE(Exists(abandoned));
    EXPECT_FALSE(Exists(abandoned + ".part"));
    // Catches leftovers under names the checks above don't think of.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(VideoEncoderTest, RefusesWhatItCannotWrite) {
    ScratchFolder folder;
    const struct {
        std::string path;
        const char* problemHas;
    } cases[] = {
        {folder.File("match.avi"), ".webm (VP9 and Opus) or .mp4 (H.264 and AAC)"},
        {folder.File("match"), ".webm (VP9 and Opus) or .mp4 (H.264 and AAC)"},
        {folder.File("no such folder/match.webm"), "cannot create"},
        {folder.File("no such folder/match.mp4"), "cannot create"},
    };
    for (const auto& c : cases) {
        CVideoEncoder encoder;
        std::string problem;
        EXPECT_FALSE(encoder.Open(c.path, &problem)) << c.path;
        EXPECT_NE(problem.find(c.problemHas), std::string::npos) << c.path << ": " << problem;
        // Callers print the problem as a single line, so it must not contain a break.
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
        std::string after;
        // After a failed Open the call must be refused before its arguments are looked at, since
        // both pointers are null.
        EXPECT_FALSE(encoder.AddPicture(nullptr, 0, nullptr, &after));
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

} // namespace
