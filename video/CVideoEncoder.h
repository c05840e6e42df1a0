#pragma once

#include "host/video/PaletteEntry.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct AVAudioFifo;
struct SwrContext;

// Writes the game's pictures and sound as a video file through FFmpeg's libraries: WebM (VP9
// and Opus) or MP4 (H.264 and AAC), chosen by the file's extension. Each picture is the 480x320
// 8-bit screen with its palette, shown twice as large (every pixel a 2x2 block) at 50 pictures
// a second; the sound is the game's 16-bit stereo at 44100 Hz.
//
// The file is written under a name of its own beside the target and takes the target's name
// only when Finish succeeds, so an export that fails or is given up leaves no half file.
class CVideoEncoder {
public:
    static constexpr int SOURCE_WIDTH = 480;
    static constexpr int SOURCE_HEIGHT = 320;
    static constexpr int SCALE = 2;
    static constexpr int WIDTH = SOURCE_WIDTH * SCALE;
    static constexpr int HEIGHT = SOURCE_HEIGHT * SCALE;
    static constexpr int FRAME_RATE = 50;
    static constexpr int SOUND_RATE = 44100;
    static constexpr int SOUND_CHANNELS = 2;

    enum Container { CONTAINER_NONE, CONTAINER_WEBM, CONTAINER_MP4 };
    // By the extension, in any case: ".webm" or ".mp4"; anything else is CONTAINER_NONE.
    // Here in the header: the window's save dialog asks it without linking FFmpeg.
    static Container ContainerOf(const std::string& path) {
        if (EndsWithLowered(path, ".webm")) {
            return CONTAINER_WEBM;
        }
        if (EndsWithLowered(path, ".mp4")) {
            return CONTAINER_MP4;
        }
        return CONTAINER_NONE;
    }

    CVideoEncoder();
    ~CVideoEncoder(); // an unfinished file is given up
    CVideoEncoder(const CVideoEncoder&) = delete;
    CVideoEncoder& operator=(const CVideoEncoder&) = delete;

    // False with a one-line reason when the extension is neither, an encoder is missing or the
    // file cannot be made.
    bool Open(const std::string& path, std::string* problem);
    // One picture: SOURCE_HEIGHT rows of SOURCE_WIDTH palette indices, `pitch` bytes apart.
    bool AddPicture(const std::uint8_t* pixels, int pitch, const host::PaletteEntry* palette,
                    std::string* problem);
    // Interleaved stereo samples.
    bool AddSound(const std::int16_t* samples, int frames, std::string* problem);
    // Drains the encoders, closes the file and gives it its name.
    bool Finish(std::string* problem);
    // Closes and removes what was written; nothing is left under either name.
    void Abort();

    long Pictures() const { return m_pictures; }

private:
    // Whether `text` is longer than `end` (ASCII lower case) and ends with it in any case.
    static bool EndsWithLowered(const std::string& text, const char* end) {
        const std::size_t length = std::char_traits<char>::length(end);
        if (text.size() <= length) {
            return false;
        }
        for (std::size_t i = 0; i < length; ++i) {
            const char c = text[text.size() - length + i];
            if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != end[i]) {
                return false;
            }
        }
        return true;
    }

    bool OpenVideo(int codecId, std::string* problem);
    bool OpenSound(int codecId, std::string* problem);
    bool EncodeSoundFrames(bool flush, std::string* problem);
    bool Send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame, std::string* problem);
    void Close();

    std::string m_path;
    std::string m_partPath;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_sound = nullptr;
    AVStream* m_videoStream = nullptr;
    AVStream* m_soundStream = nullptr;
    AVFrame* m_picture = nullptr;
    AVFrame* m_soundFrame = nullptr;
    AVPacket* m_packet = nullptr;
    SwrContext* m_resampler = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    std::uint8_t* m_converted[SOUND_CHANNELS] = {}; // one piece of sound in the encoder's format
    long m_pictures = 0;
    std::int64_t m_soundPts = 0;
    bool m_fileOpen = false;
    bool m_headerWritten = false;
};
