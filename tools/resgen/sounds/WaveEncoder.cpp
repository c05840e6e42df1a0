#include "tools/resgen/sounds/WaveEncoder.h"

#include "host/audio/AudioDevice.h"
#include "host/audio/WavWriter.h"
#include "host/audio/WaveFormat.h"

#include <algorithm>
#include <cmath>

static_assert(WaveEncoder::kSampleRate == host::AUDIO_SAMPLE_RATE,
              "the generator's sounds play at the game's rate");

namespace {

// Raised-cosine fades: 2 ms in (still a sharp attack), 6 ms out.
constexpr std::size_t kFadeIn = 96;
constexpr std::size_t kFadeOut = 256;

double Fade(std::size_t position, std::size_t length) {
    return 0.5 - 0.5 * std::cos(3.14159265358979323846 * static_cast<double>(position) /
                                static_cast<double>(length));
}

} // namespace

std::vector<std::uint8_t> WaveEncoder::Encode(const std::vector<double>& signal) {
    const std::size_t count = signal.size();
    std::vector<std::uint8_t> pcm(count, 128);
    // A gentle downward expander for the last few steps of 8-bit resolution: a decaying
    // tail would otherwise end in a sparse ticking of single steps around the midpoint.
    const double floor = 3.0 / 127.0;
    const double release = std::exp(-1.0 / (0.004 * kSampleRate));
    double level = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        level = std::max(std::fabs(signal[i]), level * release);
        double gain = level < floor ? level / floor : 1.0;
        if (i < kFadeIn) {
            gain = Fade(i, kFadeIn);
        }
        std::size_t fromEnd = count - 1 - i;
        if (fromEnd < kFadeOut) {
            gain = std::min(gain, Fade(fromEnd, kFadeOut));
        }
        double v = std::clamp(signal[i] * gain, -1.0, 1.0);
        long q = std::lround(128.0 + v * 127.0);
        pcm[i] = static_cast<std::uint8_t>(std::clamp(q, 0L, 255L));
    }

    // The player copies 18 bytes of the format chunk.
    return host::WavWriter::Encode(1, 8, host::WAVE_FORMAT_BYTES, pcm);
}
