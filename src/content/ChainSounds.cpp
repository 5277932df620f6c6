/*
 * Computes the samples of three mono clips in memory and hands them to the sound bank. Each
 * generator gets a silent buffer from makeClip, fills it sample by sample from sines, filtered
 * noise and an envelope, and converts through toSample. The generators share no state: those that
 * need noise start their own source from the same seed.
 */
#include "content/ChainSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/SoundBank.h"

namespace quellix {

namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 6.28318530718f;

platform::SoundClip makeClip(const char* name, float seconds) {
    platform::SoundClip c;
    c.name = name;
    c.sampleRate = kRate;
    c.channels = 1;
    c.samples.resize(static_cast<std::size_t>(seconds * kRate));
    return c;
}

// The clamp comes before the scaling, so a loud mix flattens at 32000 instead of overflowing 16
// bits.
std::int16_t toSample(float v) { return static_cast<std::int16_t>(std::clamp(v, -1.f, 1.f) * 32000.f); }

// A small deterministic noise source, so the sounds are the same on every run.
struct Noise {
    // The seed must not be zero: shifts and xors of zero give zero for ever.
    std::uint32_t s = 0x2545F491u;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 4294967295.f * 2.f - 1.f;
    }
};

platform::SoundClip glassPop() {
    platform::SoundClip c = makeClip("ball_hit", 0.3f);
    float phase1 = 0.f, phase2 = 0.f;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = 1400.f - 500.f * std::min(t / 0.08f, 1.f);  // a quick downward chirp
        // The phase is summed step by step because the pitch moves (1400 Hz at the start, 1150 at
        // 0.04 s, 900 from 0.08 s); sin(2*pi*f*t) with a changing f would bend the pitch wrongly.
        phase1 += kTwoPi * f / kRate;
        phase2 += kTwoPi * f * 2.76f / kRate;                        // glassy inharmonic partial
        // The 2 ms rise starts the clip at zero, which avoids a click.
        const float env = std::exp(-t * 18.f) * std::min(t / 0.002f, 1.f);
        c.samples[i] = toSample(env * (0.6f * std::sin(phase1) + 0.25f * std::sin(phase2) * std::exp(-t * 30.f)));
    }
    return c;
}

platform::SoundClip rollingHum() {
    // Two seconds of whole cycles of every partial, so the loop has no seam.
    platform::SoundClip c = makeClip("rolling", 2.f);
    Noise noise;
    float lp = 0.f;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        lp += 0.02f * (noise.next() - lp);
        // Swings the loudness between 0.5 and 1, three whole times in the two seconds.
        const float wobble = 0.75f + 0.25f * std::sin(kTwoPi * 1.5f * t);
        const float v = 0.35f * std::sin(kTwoPi * 55.f * t) + 0.18f * std::sin(kTwoPi * 110.f * t) +
                        0.08f * std::sin(kTwoPi * 165.f * t) + 0.6f * lp;
        c.samples[i] = toSample(0.6f * wobble * v);
    }
    return c;
}

platform::SoundClip deepBoom() {
    platform::SoundClip c = makeClip("boom", 1.2f);
    Noise noise;
    float phase = 0.f, lp = 0.f;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The pitch drops from 130 Hz towards 40 Hz.
        phase += kTwoPi * (40.f + 90.f * std::exp(-t * 6.f)) / kRate;
        lp += 0.05f * (noise.next() - lp);
        const float env = std::exp(-t * 3.5f) * std::min(t / 0.005f, 1.f);
        c.samples[i] = toSample(env * (0.7f * std::sin(phase) + 0.9f * lp));
    }
    return c;
}

}  // namespace

void ChainSounds::registerAll(platform::SoundBank& bank) {
    bank.registerClip("ball_hit", glassPop());
    bank.registerClip("rolling", rollingHum());
    bank.registerClip("boom", deepBoom());
}

}  // namespace quellix
