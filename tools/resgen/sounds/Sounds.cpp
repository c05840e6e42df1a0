// The game's sound effects, synthesized from oscillators, filtered noise, envelopes and
// pitch sweeps. Each effect is normalised to its own peak level: up to 27 voices can sound
// at once, so none of them comes near full scale, and the frequent ones (vulcan, laser,
// hits) are the quietest.
#include "platform/GameIds.h"
#include "tools/resgen/ResourceSink.h"
#include "tools/resgen/sounds/Envelope.h"
#include "tools/resgen/sounds/FirLowPass.h"
#include "tools/resgen/sounds/NoiseSource.h"
#include "tools/resgen/sounds/SvFilter.h"
#include "tools/resgen/sounds/WaveEncoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = WaveEncoder::kSampleRate;

using Signal = std::vector<double>;

double Time(std::size_t i) {
    return static_cast<double>(i) / kRate;
}

// Band-limited step correction for naive saw and square waves (removes most aliasing).
double PolyBlep(double phase, double dt) {
    if (phase < dt) {
        double x = phase / dt;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - dt) {
        double x = (phase - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

// An oscillator whose frequency may change every sample.
class Oscillator {
public:
    double Sine(double hz) {
        double v = std::sin(2.0 * kPi * m_phase);
        Advance(hz);
        return v;
    }
    double Saw(double hz) {
        double dt = hz / kRate;
        double v = 2.0 * m_phase - 1.0 - PolyBlep(m_phase, dt);
        Advance(hz);
        return v;
    }
    double Pulse(double hz, double duty) {
        double dt = hz / kRate;
        double v = m_phase < duty ? 1.0 : -1.0;
        v += PolyBlep(m_phase, dt);
        double shifted = m_phase - duty;
        if (shifted < 0.0) {
            shifted += 1.0;
        }
        v -= PolyBlep(shifted, dt);
        Advance(hz);
        return v;
    }

private:
    void Advance(double hz) {
        m_phase += hz / kRate;
        m_phase -= std::floor(m_phase);
    }
    double m_phase = 0.0;
};

// Noise that wanders smoothly: a new random target every 1/rate seconds, eased towards.
class Wander {
public:
    Wander(std::uint32_t seed, double rateHz) : m_noise(seed), m_rate(rateHz) {}
    double Next() {
        m_pos += m_rate / kRate;
        if (m_pos >= 1.0) {
            m_pos -= 1.0;
            m_from = m_to;
            m_to = m_noise.Next();
        }
        double s = 0.5 - 0.5 * std::cos(kPi * m_pos);
        return m_from + (m_to - m_from) * s;
    }

private:
    NoiseSource m_noise;
    double m_rate;
    double m_pos = 0.0;
    double m_from = 0.0;
    double m_to = 0.0;
};

double SoftClip(double x, double drive) {
    return std::tanh(x * drive) / std::tanh(drive);
}

// Every effect ends here: first what lies above 11.5 kHz goes (the whole of it well before
// 12 kHz; FirLowPass.h), then the level is set from the peak that is left.
Signal Normalise(Signal s, double peak) {
    static const FirLowPass kBandLimit(11500.0, kRate, 511);
    s = kBandLimit.Apply(s);
    double max = 0.0;
    for (double v : s) {
        max = std::max(max, std::fabs(v));
    }
    if (max > 0.0) {
        for (double& v : s) {
            v *= peak / max;
        }
    }
    return s;
}

// Slot 0: the vulcan. Fired every third frame while held, up to three at once, so the sound
// is weight rather than noise: a low thump that drops in pitch, a short punch of mid body for
// small speakers, and only a tick of noise to mark the shot. Its tail is silent well before
// the next voice is free.
Signal Vulcan(std::size_t n) {
    Signal s(n);
    NoiseSource noise(0x1430u);
    SvFilter tickFilter;
    SvFilter punchFilter;
    SvFilter toneFilter;
    Oscillator thump;
    Oscillator overtone;
    Oscillator tone;
    for (std::size_t i = 0; i < n; ++i) {
        double t = Time(i);
        double w = noise.Next();
        double drop = std::exp(-t / 0.014);
        double pitch = 52.0 + 120.0 * drop;
        double th = (thump.Sine(pitch) + 0.6 * overtone.Sine(2.0 * pitch)) * std::exp(-t / 0.032);
        double punch = punchFilter.Band(w, 480.0, 1.2) * std::exp(-t / 0.014);
        double tick = tickFilter.High(w, 1800.0) * std::exp(-t / 0.0018);
        double bark =
            toneFilter.Low(tone.Pulse(110.0 + 500.0 * drop, 0.4), 1400.0) * std::exp(-t / 0.012);
        double attack = std::min(t / 0.0008, 1.0);
        s[i] = attack * SoftClip(1.1 * th + 5.0 * punch + 1.5 * tick + 0.9 * bark, 1.4);
    }
    return Normalise(s, 0.36);
}

// Slot 1: the laser. A falling, vibrating pulse wave ringed against a sine a fifth above:
// the classic zap, kept short because it repeats every frame while held.
Signal Laser(std::size_t n) {
    Signal s(n);
    Oscillator pulse;
    Oscillator ring;
    Oscillator vibrato;
    SvFilter lowpass;
    SvFilter highpass;
    const double length = static_cast<double>(n) / kRate;
    Envelope env;
    env.To(0.0015, 1.0).To(0.035, 0.8).To(length, 0.0, 2.5);
    for (std::size_t i = 0; i < n; ++i) {
        double t = Time(i);
        double vib = 1.0 + 0.05 * vibrato.Sine(95.0);
        double pitch = (480.0 + 2900.0 * std::exp(-t / 0.024)) * vib;
        double duty = 0.5 - 0.35 * (t / length);
        double p = pulse.Pulse(pitch, duty);
        double r = ring.Sine(pitch * 1.5);
        double v = 0.65 * p + 0.45 * p * r;
        v = lowpass.Low(v, 7000.0);
        v = highpass.High(v, 250.0);
        s[i] = env.At(t) * SoftClip(v, 1.3);
    }
    return Normalise(s, 0.34);
}

// Slots 2 and 3: an enemy destroyed. A boom with a falling sine, a noise body whose
// filter closes as it decays, and crackle of debris.
Signal Explosion(std::size_t n) {
    Signal s(n);
    NoiseSource noise(0x1380u);
    NoiseSource sparks(0x1381u);
    SvFilter bodyFilter;
    SvFilter rumbleFilter;
    SvFilter crackleFilter;
    Oscillator boom;
    const double length = static_cast<double>(n) / kRate;
    Envelope env;
    env.To(0.003, 1.0).To(0.04, 0.85).To(length, 0.0, 3.0);
    double crackle = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = Time(i);
        double w = noise.Next();
        double cutoff = 180.0 + 5200.0 * std::exp(-t / 0.07);
        double body = bodyFilter.Low(w, cutoff, 1.1);
        double rumble = rumbleFilter.Low(w, 260.0) * 2.4 * std::exp(-t / 0.4);
        double b = boom.Sine(38.0 + 90.0 * std::exp(-t / 0.05)) * std::exp(-t / 0.14);
        double density = 0.004 * std::exp(-t / 0.25);
        if (sparks.Uniform() < density) {
            crackle = sparks.Next() > 0.0 ? 1.0 : -1.0;
        }
        crackle *= 0.93;
        double c = crackleFilter.Band(crackle, 3200.0, 2.0) * 0.7;
        double v = env.At(t) * (0.9 * body + rumble + 1.0 * b) + c * std::min(1.0, 3.0 * env.At(t));
        s[i] = SoftClip(v, 2.0);
    }
    return Normalise(s, 0.58);
}

// One burst of a multi-stage blast: filtered noise with its own decay.
double Burst(double t, double start, double tau, double w) {
    if (t < start) {
        return 0.0;
    }
    double x = t - start;
    return w * std::min(x / 0.004, 1.0) * std::exp(-x / tau);
}

// Slot 4: the round-end blast, 2.6 seconds. A sharp crack, a deep falling boom, rolling
// rumble and three later detonations, all dying out into a long tail.
Signal Blast(std::size_t n) {
    Signal s(n);
    NoiseSource noise(0x1390u);
    NoiseSource sparks(0x1391u);
    Wander roll(0x1392u, 7.0);
    SvFilter crackFilter;
    SvFilter rumbleFilter;
    SvFilter deepFilter;
    SvFilter burstFilter;
    SvFilter crackleFilter;
    Oscillator boom;
    Oscillator sub;
    const double length = static_cast<double>(n) / kRate;
    Envelope tailEnv;
    tailEnv.To(0.006, 1.0).To(0.25, 0.75).To(length, 0.0, 3.2);
    const double starts[3] = {0.34, 0.78, 1.28};
    const double sizes[3] = {0.75, 0.55, 0.38};
    double crackle = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = Time(i);
        double w = noise.Next();
        double crack = crackFilter.High(w, 1800.0) * std::exp(-t / 0.025) * 1.2;
        double cutoff = 140.0 + 2600.0 * std::exp(-t / 0.25);
        double rumble = rumbleFilter.Low(w, cutoff, 0.9) * (0.8 + 0.35 * roll.Next());
        double deep = deepFilter.Low(w, 120.0) * 3.0;
        double b = boom.Sine(28.0 + 75.0 * std::exp(-t / 0.12)) * std::exp(-t / 0.45);
        double sb = sub.Sine(45.0) * std::exp(-t / 0.2) * 0.4;
        double bursts = 0.0;
        for (int k = 0; k < 3; ++k) {
            bursts += sizes[k] * Burst(t, starts[k], 0.16, 1.0);
        }
        double burst = burstFilter.Low(w, 1400.0, 1.0) * bursts * 1.6;
        double density = 0.006 * std::exp(-t / 0.9);
        if (sparks.Uniform() < density) {
            crackle = sparks.Next() > 0.0 ? 1.0 : -1.0;
        }
        crackle *= 0.95;
        double c = crackleFilter.Band(crackle, 2600.0, 1.8) * 0.5;
        double e = tailEnv.At(t);
        double v = e * (rumble + deep + 1.1 * b + sb + c) + crack + burst * e * 1.4;
        s[i] = SoftClip(v, 1.8);
    }
    return Normalise(s, 0.72);
}

// Slot 5: a shot hitting an enemy. Inharmonic partials like a struck plate, each dying at
// its own rate, over a tiny click.
Signal MetalHit(std::size_t n) {
    Signal s(n);
    NoiseSource noise(0x1540u);
    SvFilter clickFilter;
    const double ratios[5] = {1.0, 2.32, 3.87, 5.41, 7.19};
    const double amps[5] = {1.0, 0.7, 0.5, 0.32, 0.2};
    const double taus[5] = {0.032, 0.022, 0.016, 0.011, 0.008};
    Oscillator partials[5];
    for (std::size_t i = 0; i < n; ++i) {
        double t = Time(i);
        double bend = 1.0 + 0.04 * std::exp(-t / 0.01);
        double v = 0.0;
        for (int k = 0; k < 5; ++k) {
            v += amps[k] * partials[k].Sine(1180.0 * ratios[k] * bend) * std::exp(-t / taus[k]);
        }
        double click = clickFilter.Band(noise.Next(), 5200.0, 1.2) * std::exp(-t / 0.003) * 2.5;
        double attack = std::min(t / 0.0004, 1.0);
        s[i] = attack * SoftClip(0.5 * v + click, 1.4);
    }
    return Normalise(s, 0.4);
}

// Slot 6: a special attack launching its bullets. A thump, then two detuned saws rising
// through an opening filter with a whoosh of swept noise, pulsing as it fades.
Signal Launch(std::size_t n) {
    Signal s(n);
    NoiseSource noise(0x1560u);
    SvFilter sawFilter;
    SvFilter whooshFilter;
    Oscillator sawA;
    Oscillator sawB;
    Oscillator thump;
    Oscillator tremolo;
    const double length = static_cast<double>(n) / kRate;
    Envelope env;
    env.To(0.02, 1.0).To(0.3, 0.85).To(length, 0.0, 3.0);
    for (std::size_t i = 0; i < n; ++i) {
        double t = Time(i);
        double rise = 1.0 - std::exp(-t / 0.12);
        double pitch = 140.0 + 760.0 * rise - 120.0 * std::max(0.0, t - 0.4);
        double saws = sawA.Saw(pitch) + sawB.Saw(pitch * 1.012);
        double cutoff = 400.0 + 4200.0 * rise * std::exp(-std::max(0.0, t - 0.35) / 0.4);
        double tone = sawFilter.Low(saws, cutoff, 2.2) * 0.45;
        double sweep = 350.0 + 5200.0 * std::min(t / 0.5, 1.0);
        double whoosh = whooshFilter.Band(noise.Next(), sweep, 1.5) * 1.4;
        double th = thump.Sine(42.0 + 70.0 * std::exp(-t / 0.04)) * std::exp(-t / 0.09) * 1.3;
        double pulse = 0.75 + 0.25 * tremolo.Sine(15.0 + 6.0 * t);
        s[i] = SoftClip(env.At(t) * pulse * (tone + whoosh) + th, 1.5);
    }
    return Normalise(s, 0.52);
}

// Slot 7: the screen flash. A chord of high sines sweeping down, each with its own
// vibrato, sparkling under a fast tremolo over swept airy noise.
Signal Flash(std::size_t n) {
    Signal s(n);
    NoiseSource noise(0x1600u);
    SvFilter airFilter;
    SvFilter airHigh;
    const double ratios[6] = {1.0, 1.26, 1.5, 2.0, 2.52, 3.0};
    const double rates[6] = {5.1, 6.3, 4.4, 7.2, 5.7, 6.8};
    Oscillator tones[6];
    Oscillator vibratos[6];
    Oscillator sparkle;
    const double length = static_cast<double>(n) / kRate;
    Envelope env;
    env.To(0.012, 1.0).To(0.12, 0.8).To(length, 0.0, 2.2);
    for (std::size_t i = 0; i < n; ++i) {
        double t = Time(i);
        double base = 900.0 + 1500.0 * std::exp(-t / 0.25);
        double v = 0.0;
        for (int k = 0; k < 6; ++k) {
            double vib = 1.0 + 0.012 * vibratos[k].Sine(rates[k]);
            v += tones[k].Sine(base * ratios[k] * vib) / (1.0 + 0.35 * k);
        }
        double airCut = 2200.0 + 7000.0 * std::exp(-t / 0.3);
        double air = airFilter.Band(airHigh.High(noise.Next(), 1500.0), airCut, 1.6) * 1.2;
        double tremolo = 0.6 + 0.4 * sparkle.Sine(23.0);
        s[i] = env.At(t) * SoftClip((0.35 * v + air) * tremolo, 1.2);
    }
    return Normalise(s, 0.46);
}

// Slot 8: the player's ship hit. A distorted crunch of noise, a falling square with a
// rough ring modulation, a thud, and a sample-and-hold grit like a damaged circuit.
Signal ShipHit(std::size_t n) {
    Signal s(n);
    NoiseSource noise(0x1670u);
    SvFilter crunchFilter;
    SvFilter toneFilter;
    Oscillator square;
    Oscillator ring;
    Oscillator thud;
    const double length = static_cast<double>(n) / kRate;
    Envelope env;
    env.To(0.002, 1.0).To(0.05, 0.7).To(length, 0.0, 3.0);
    double held = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = Time(i);
        double crunch = crunchFilter.Low(noise.Next(), 2600.0 * std::exp(-t / 0.1) + 300.0);
        double pitch = 105.0 + 260.0 * std::exp(-t / 0.06);
        double sq =
            toneFilter.Low(square.Pulse(pitch, 0.5), 3500.0) * (0.6 + 0.4 * ring.Sine(53.0));
        double th = thud.Sine(48.0 + 80.0 * std::exp(-t / 0.03)) * std::exp(-t / 0.06);
        double v = env.At(t) * (1.3 * crunch + 0.55 * sq) + 1.1 * th;
        v = SoftClip(v * 1.8, 2.5);
        if (i % 4 == 0) {
            held = v; // 11 kHz sample-and-hold: the grit of a struck machine
        }
        s[i] = 0.7 * held + 0.3 * v;
    }
    return Normalise(s, 0.55);
}

struct SoundDesign {
    int id;
    std::size_t samples;
    Signal (*make)(std::size_t);
};

const SoundDesign kSounds[] = {
    {WAVE_VULCAN, 8820, Vulcan},        {WAVE_LASER, 3413, Laser},
    {WAVE_EXPLOSION, 29184, Explosion}, {WAVE_BLAST, 116350, Blast},
    {WAVE_METAL_HIT, 4410, MetalHit},   {WAVE_LAUNCH, 45184, Launch},
    {WAVE_FLASH, 34667, Flash},         {WAVE_SHIP_HIT, 10757, ShipHit},
};

} // namespace

void GenerateSounds(ResourceSink& sink) {
    for (const SoundDesign& sound : kSounds) {
        sink.AddResource("WAVE", sound.id, WaveEncoder::Encode(sound.make(sound.samples)));
    }
}
