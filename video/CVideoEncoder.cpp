/*
 * Turns palette pictures and 16-bit stereo sound into one video file through FFmpeg. Open sets up
 * both encoders, creates the part file and writes its header; until that has succeeded,
 * AddPicture, AddSound and Finish refuse to work. A picture is converted and goes straight to
 * Send, while sound passes through the resampler and a fifo, from which EncodeSoundFrames cuts
 * frames of the encoder's size for Send. Send writes the packets of both streams to the same file.
 * Finish empties these stages in the order the sound runs through them, then renames the file;
 * Abort drops everything.
 */
#include "video/CVideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdio>

namespace {

// The sound is converted in pieces of at most this many input frames; the converted piece
// (at 48000 Hz at most, with what the resampler held back) fits in CONVERTED_FRAMES.
constexpr int SOUND_PIECE = 4096;
// A full piece of 4096 frames at 44100 Hz becomes about 4459 at 48000 Hz, so the rest is room for
// held-back frames.
constexpr int CONVERTED_FRAMES = 8192;

// Joins what was being tried and FFmpeg's text for the error code into the one-line reason that
// callers hand on.
std::string Describe(const char* what, int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return std::string(what) + ": " + text;
}

// BT.601 in the studio range, as players assume for a picture of this size.
void ToYuv(const host::PaletteEntry& c, std::uint8_t* y, std::uint8_t* u, std::uint8_t* v) {
    // The weights are in 256ths and the 128 rounds. White gives (220 * 255 + 128) >> 8 = 219, plus
    // 16 is luma 235; black gives 16. For any grey the chroma weights cancel out and both chroma
    // values are 128.
    const int r = c.red;
    const int g = c.green;
    const int b = c.blue;
    *y = static_cast<std::uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
    *u = static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
    *v = static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

} // namespace

CVideoEncoder::CVideoEncoder() = default;

// After a successful Finish both file flags are clear, so this removes nothing.
CVideoEncoder::~CVideoEncoder() {
    Abort();
}

bool CVideoEncoder::Open(const std::string& path, std::string* problem) {
    // Must come before m_partPath changes: an unfinished earlier file is removed under its old
    // name.
    Abort();
    const Container container = ContainerOf(path);
    if (container == CONTAINER_NONE) {
        *problem = "a video is .webm (VP9 and Opus) or .mp4 (H.264 and AAC): " + path;
        return false;
    }
    // FFmpeg's own notes (the encoder's version, its settings) are not the game's to print.
    av_log_set_level(AV_LOG_ERROR);
    m_path = path;
    m_partPath = path + ".part";
    const bool webm = container == CONTAINER_WEBM;
    // The format is named outright because the path ends in ".part", which tells FFmpeg nothing
    // about the container.
    int error = avformat_alloc_output_context2(&m_format, nullptr, webm ? "webm" : "mp4",
                                               m_partPath.c_str());
    if (error < 0 || !m_format) {
        *problem = Describe("cannot set up the video file", error);
        Close();
        return false;
    }
    m_packet = av_packet_alloc();
    // Both streams must exist with their parameters filled in before the header is written. Video
    // is added first, so it is stream 0 and sound is stream 1.
    if (!m_packet || !OpenVideo(webm ? AV_CODEC_ID_VP9 : AV_CODEC_ID_H264, problem) ||
        !OpenSound(webm ? AV_CODEC_ID_OPUS : AV_CODEC_ID_AAC, problem)) {
        // OpenVideo and OpenSound give their own reason, and neither has run if the packet is
        // missing.
        if (!m_packet) {
            *problem = "out of memory";
        }
        // No file has been created yet, so Close is enough; once avio_open succeeds, a failure
        // needs Abort to remove the file as well.
        Close();
        return false;
    }
    error = avio_open(&m_format->pb, m_partPath.c_str(), AVIO_FLAG_WRITE);
    if (error < 0) {
        *problem = Describe(("cannot create " + m_partPath).c_str(), error);
        Close();
        return false;
    }
    // From here on Abort knows there is a file to remove, even if the header fails.
    m_fileOpen = true;
    AVDictionary* options = nullptr;
    if (!webm) {
        // The index goes first, so a shared file plays while it downloads.
        av_dict_set(&options, "movflags", "+faststart", 0);
    }
    error = avformat_write_header(m_format, &options);
    // FFmpeg leaves the options it did not use in the dictionary, which stays ours to free.
    av_dict_free(&options);
    if (error < 0) {
        *problem = Describe(("cannot write " + m_partPath).c_str(), error);
        Abort();
        return false;
    }
    m_headerWritten = true;
    return true;
}

bool CVideoEncoder::OpenVideo(int codecId, std::string* problem) {
    // Debian's FFmpeg encodes both through libvpx and libx264.
    const AVCodec* codec = avcodec_find_encoder(static_cast<AVCodecID>(codecId));
    if (!codec) {
        *problem = std::string("FFmpeg has no ") +
                   avcodec_get_name(static_cast<AVCodecID>(codecId)) + " encoder";
        return false;
    }
    m_video = avcodec_alloc_context3(codec);
    // The stream belongs to m_format and is freed with it, so Close only clears the pointer.
    m_videoStream = avformat_new_stream(m_format, nullptr);
    m_picture = av_frame_alloc();
    if (!m_video || !m_videoStream || !m_picture) {
        *problem = "out of memory";
        return false;
    }
    m_video->width = WIDTH;
    m_video->height = HEIGHT;
    // One unit is one picture, so a picture's timestamp is simply its number: picture 50 starts at
    // 1 s.
    m_video->time_base = AVRational{1, FRAME_RATE};
    m_video->framerate = AVRational{FRAME_RATE, 1};
    m_video->pix_fmt = AV_PIX_FMT_YUV420P;
    m_video->gop_size = 2 * FRAME_RATE; // a key picture every 2 s, for seeking in a player
    m_video->colorspace = AVCOL_SPC_SMPTE170M;
    m_video->color_range = AVCOL_RANGE_MPEG;
    m_video->thread_count = 0; // every core
    if (codecId == AV_CODEC_ID_VP9) {
        // Constant quality at libvpx's fastest real-time setting, its rows in parallel:
        // a match exports in a fraction of its length.
        m_video->bit_rate = 0;
        av_opt_set(m_video->priv_data, "deadline", "realtime", 0);
        av_opt_set_int(m_video->priv_data, "cpu-used", 8, 0);
        av_opt_set_int(m_video->priv_data, "row-mt", 1, 0);
        av_opt_set_int(m_video->priv_data, "tile-columns", 1, 0);
        // libvpx takes this as constant quality only because the bit rate above is 0; otherwise
        // the rate would limit it.
        av_opt_set_int(m_video->priv_data, "crf", 30, 0);
    } else {
        av_opt_set(m_video->priv_data, "preset", "veryfast", 0);
        av_opt_set_int(m_video->priv_data, "crf", 20, 0);
    }
    // Such containers keep the codec's setup data in their own header instead of in the packets.
    // The encoder must know this before it is opened.
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER) {
        m_video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    int error = avcodec_open2(m_video, codec, nullptr);
    if (error < 0) {
        *problem = Describe(codec->name, error);
        return false;
    }
    // Copied only after the open, which is when the encoder has produced its setup data for the
    // file's header.
    error = avcodec_parameters_from_context(m_videoStream->codecpar, m_video);
    // This is only a request: avformat_write_header may choose another time base, which is why
    // Send rescales.
    m_videoStream->time_base = m_video->time_base;
    m_videoStream->avg_frame_rate = m_video->framerate;
    m_picture->format = m_video->pix_fmt;
    m_picture->width = WIDTH;
    m_picture->height = HEIGHT;
    if (error < 0 || av_frame_get_buffer(m_picture, 0) < 0) {
        *problem = "out of memory";
        return false;
    }
    return true;
}

// Sets up the encoder first, since the resampler, the fifo and the frame all take their sample
// format, and the frame its size, from it.
bool CVideoEncoder::OpenSound(int codecId, std::string* problem) {
    const AVCodec* codec = avcodec_find_encoder(static_cast<AVCodecID>(codecId));
    if (!codec) {
        *problem = std::string("FFmpeg has no ") +
                   avcodec_get_name(static_cast<AVCodecID>(codecId)) + " encoder";
        return false;
    }
    m_sound = avcodec_alloc_context3(codec);
    m_soundStream = avformat_new_stream(m_format, nullptr);
    m_soundFrame = av_frame_alloc();
    if (!m_sound || !m_soundStream || !m_soundFrame) {
        *problem = "out of memory";
        return false;
    }
    // Opus runs at 48000 Hz only; AAC takes the game's rate as it is.
    m_sound->sample_rate = codecId == AV_CODEC_ID_OPUS ? 48000 : SOUND_RATE;
    // The encoder's first listed format is used, and the resampler converts the game's 16-bit
    // samples to it.
    m_sound->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&m_sound->ch_layout, &stereo);
    m_sound->bit_rate = 160000;
    // One unit is one sample frame, so m_soundPts can count frames directly.
    m_sound->time_base = AVRational{1, m_sound->sample_rate};
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER) {
        m_sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    int error = avcodec_open2(m_sound, codec, nullptr);
    if (error < 0) {
        *problem = Describe(codec->name, error);
        return false;
    }
    error = avcodec_parameters_from_context(m_soundStream->codecpar, m_sound);
    m_soundStream->time_base = m_sound->time_base;
    if (error < 0) {
        *problem = "out of memory";
        return false;
    }
    // The output side is given first, then the input. For AAC the rates are equal and only the
    // sample format changes.
    error = swr_alloc_set_opts2(&m_resampler, &m_sound->ch_layout, m_sound->sample_fmt,
                                m_sound->sample_rate, &stereo, AV_SAMPLE_FMT_S16, SOUND_RATE, 0,
                                nullptr);
    if (error < 0 || swr_init(m_resampler) < 0) {
        *problem = Describe("cannot convert the sound", error);
        return false;
    }
    // An encoder that reports 0 sets no frame size of its own, so 1024 is used.
    const int frameSize = m_sound->frame_size > 0 ? m_sound->frame_size : 1024;
    m_fifo = av_audio_fifo_alloc(m_sound->sample_fmt, SOUND_CHANNELS, CONVERTED_FRAMES);
    m_soundFrame->format = m_sound->sample_fmt;
    m_soundFrame->sample_rate = m_sound->sample_rate;
    // The format, layout and count must be set before av_frame_get_buffer, which works out the
    // buffer's size from them.
    m_soundFrame->nb_samples = frameSize;
    av_channel_layout_copy(&m_soundFrame->ch_layout, &m_sound->ch_layout);
    if (!m_fifo || av_frame_get_buffer(m_soundFrame, 0) < 0 ||
        av_samples_alloc(m_converted, nullptr, SOUND_CHANNELS, CONVERTED_FRAMES,
                         m_sound->sample_fmt, 0) < 0) {
        *problem = "out of memory";
        return false;
    }
    return true;
}

bool CVideoEncoder::AddPicture(const std::uint8_t* pixels, int pitch,
                               const host::PaletteEntry* palette, std::string* problem) {
    if (!m_headerWritten) {
        *problem = "no video file is open";
        return false;
    }
    // The encoder may still hold the previous picture's buffer; in that case the frame gets a new
    // one rather than overwriting it.
    int error = av_frame_make_writable(m_picture);
    if (error < 0) {
        *problem = Describe("cannot encode a picture", error);
        return false;
    }
    // Written by hand rather than through libswscale: at twice the size each screen pixel is a
    // 2x2 block, which is exactly one chroma sample of 4:2:0, so the picture needs only the
    // palette's 256 colours converted and no filtering at all.
    std::uint8_t lumaOf[256];
    std::uint8_t blueOf[256];
    std::uint8_t redOf[256];
    // Done afresh for each picture because the caller may pass a different palette each time; 256
    // conversions stand in for 153600 pixels.
    for (int i = 0; i < 256; ++i) {
        ToYuv(palette[i], &lumaOf[i], &blueOf[i], &redOf[i]);
    }
    // Source row 10 fills luma rows 20 and 21 and chroma row 10. Rows are stepped by linesize, not
    // by width, since FFmpeg may pad them.
    for (int y = 0; y < SOURCE_HEIGHT; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        std::uint8_t* luma0 =
            m_picture->data[0] + static_cast<std::ptrdiff_t>(2 * y) * m_picture->linesize[0];
        std::uint8_t* luma1 = luma0 + m_picture->linesize[0];
        std::uint8_t* blue =
            m_picture->data[1] + static_cast<std::ptrdiff_t>(y) * m_picture->linesize[1];
        std::uint8_t* red =
            m_picture->data[2] + static_cast<std::ptrdiff_t>(y) * m_picture->linesize[2];
        for (int x = 0; x < SOURCE_WIDTH; ++x) {
            const std::uint8_t index = row[x];
            const std::uint8_t l = lumaOf[index];
            luma0[2 * x] = l;
            luma0[2 * x + 1] = l;
            luma1[2 * x] = l;
            luma1[2 * x + 1] = l;
            blue[x] = blueOf[index];
            red[x] = redOf[index];
        }
    }
    m_picture->pts = m_pictures;
    m_pictures += 1;
    return Send(m_video, m_videoStream, m_picture, problem);
}

// Takes any number of frames, whatever the encoder's frame size; what does not fill a frame waits
// in the fifo for the next call.
bool CVideoEncoder::AddSound(const std::int16_t* samples, int frames, std::string* problem) {
    if (!m_headerWritten) {
        *problem = "no video file is open";
        return false;
    }
    while (frames > 0) {
        const int piece = std::min(frames, SOUND_PIECE);
        // Interleaved samples form a single plane, so one input pointer serves both channels.
        const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(samples)};
        // The result is the frames written per channel, which can be fewer than the rates suggest
        // while the resampler holds some back.
        const int out = swr_convert(m_resampler, m_converted, CONVERTED_FRAMES, in, piece);
        // The fifo grows to what it must hold.
        if (out < 0 ||
            av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(m_converted), out) != out) {
            *problem = "cannot convert the sound";
            return false;
        }
        samples += static_cast<std::ptrdiff_t>(piece) * SOUND_CHANNELS;
        frames -= piece;
    }
    return EncodeSoundFrames(false, problem);
}

bool CVideoEncoder::EncodeSoundFrames(bool flush, std::string* problem) {
    const int frameSize =
        m_soundFrame->nb_samples > 0 && m_sound->frame_size > 0 ? m_sound->frame_size : 1024;
    // With 441 frames a call and a frame size of 1024, the third call brings the fifo to 1323: one
    // frame is encoded and 299 stay. With flush the loop runs until the fifo is empty, and an
    // empty fifo sends nothing.
    while (av_audio_fifo_size(m_fifo) >= frameSize || (flush && av_audio_fifo_size(m_fifo) > 0)) {
        if (av_frame_make_writable(m_soundFrame) < 0) {
            *problem = "cannot encode the sound";
            return false;
        }
        // If 299 frames are left of 1024, silence goes in from position 299 on and the read below
        // fills the front.
        const int frames = std::min(frameSize, av_audio_fifo_size(m_fifo));
        if (frames < frameSize) {
            // The last frame is filled up with silence: not every encoder takes a short one.
            av_samples_set_silence(m_soundFrame->data, frames, frameSize - frames, SOUND_CHANNELS,
                                   m_sound->sample_fmt);
        }
        m_soundFrame->nb_samples = frameSize;
        if (av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(m_soundFrame->data), frames) !=
            frames) {
            *problem = "cannot encode the sound";
            return false;
        }
        m_soundFrame->pts = m_soundPts;
        m_soundPts += frameSize;
        if (!Send(m_sound, m_soundStream, m_soundFrame, problem)) {
            return false;
        }
    }
    return true;
}

bool CVideoEncoder::Send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame,
                         std::string* problem) {
    // A null frame tells the encoder that its input has ended; it then gives out what it held back
    // and accepts no more frames.
    int error = avcodec_send_frame(codec, frame);
    if (error < 0) {
        *problem = Describe("cannot encode", error);
        return false;
    }
    for (;;) {
        error = avcodec_receive_packet(codec, m_packet);
        // One frame can yield no packet or several. EAGAIN means the encoder wants more input, end
        // of file that it is drained; both are normal ends.
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) {
            return true;
        }
        if (error < 0) {
            *problem = Describe("cannot encode", error);
            return false;
        }
        // In a stream that counts milliseconds, picture 3 goes from 3 fiftieths to 60.
        av_packet_rescale_ts(m_packet, codec->time_base, stream->time_base);
        m_packet->stream_index = stream->index;
        // FFmpeg holds packets back until it can write both streams in time order. It takes over
        // the packet's data and leaves m_packet blank for the next round.
        error = av_interleaved_write_frame(m_format, m_packet);
        if (error < 0) {
            *problem = Describe(("cannot write " + m_partPath).c_str(), error);
            return false;
        }
    }
}

bool CVideoEncoder::Finish(std::string* problem) {
    if (!m_headerWritten) {
        *problem = "no video file is open";
        return false;
    }
    // What the resampler still holds, then the encoders' own delay.
    const int out = swr_convert(m_resampler, m_converted, CONVERTED_FRAMES, nullptr, 0);
    bool done =
        out >= 0 && av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(m_converted), out) == out;
    if (!done) {
        *problem = "cannot convert the sound";
    }
    // The fifo has to be emptied before the sound encoder gets its null frame. The first failure
    // stops the chain, so its reason is the one kept.
    done = done && EncodeSoundFrames(true, problem) &&
           Send(m_video, m_videoStream, nullptr, problem) &&
           Send(m_sound, m_soundStream, nullptr, problem);
    if (done) {
        // Writes out packets still waiting to be interleaved and completes the file, so both
        // encoders must be drained by now.
        const int error = av_write_trailer(m_format);
        if (error < 0) {
            *problem = Describe(("cannot write " + m_partPath).c_str(), error);
            done = false;
        }
    }
    // Closing writes the last buffered bytes and can fail, so it is checked before the file gets
    // its final name.
    if (done && avio_closep(&m_format->pb) < 0) {
        *problem = "cannot write " + m_partPath;
        done = false;
    }
    m_fileOpen = m_format->pb != nullptr;
    if (done && std::rename(m_partPath.c_str(), m_path.c_str()) != 0) {
        *problem = "cannot name the video " + m_path;
        done = false;
    }
    if (!done) {
        // m_headerWritten is still set, so the part file is removed even when it has already been
        // closed.
        Abort();
        return false;
    }
    m_headerWritten = false;
    // This also sets the picture count back to 0, so Pictures() must be read before Finish.
    Close();
    return true;
}

void CVideoEncoder::Abort() {
    // Read before Close, which clears m_fileOpen; the file is closed first and removed afterwards.
    const bool written = m_fileOpen || m_headerWritten;
    Close();
    if (written) {
        std::remove(m_partPath.c_str());
    }
    m_headerWritten = false;
}

// Works from any half-built state and can run twice, as each pointer is null or cleared once
// freed. It leaves m_headerWritten to Finish and Abort.
void CVideoEncoder::Close() {
    // avformat_free_context does not close the file, so this has to come first.
    if (m_format && m_format->pb) {
        avio_closep(&m_format->pb);
    }
    m_fileOpen = false;
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_sound);
    av_frame_free(&m_picture);
    av_frame_free(&m_soundFrame);
    av_packet_free(&m_packet);
    swr_free(&m_resampler);
    av_freep(&m_converted[0]); // one block holds every channel's samples
    m_converted[1] = nullptr;
    if (m_fifo) {
        av_audio_fifo_free(m_fifo);
        m_fifo = nullptr;
    }
    avformat_free_context(m_format);
    m_format = nullptr;
    m_videoStream = nullptr;
    m_soundStream = nullptr;
    // Timestamps of the next file start again from 0.
    m_pictures = 0;
    m_soundPts = 0;
}
