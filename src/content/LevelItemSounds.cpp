/*
 * Fills three mono clips sample by sample and hands them to the bank by name. makeClip sizes the
 * buffer, then a loop per sound multiplies sines or noise by falling exponentials, with attack
 * easing the start and toSample turning the result into 16 bits. Nothing is kept between calls.
 */
#include "content/LevelItemSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/SoundBank.h"

namespace quellix {

namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 6.28318530718f;

// The length is cut to whole samples: 0.05 s makes 1102.5, so 1102.
platform::SoundClip makeClip(const char* name, float seconds) {
    platform::SoundClip c;
    c.name = name;
    c.sampleRate = kRate;
    c.channels = 1;
    c.samples.resize(static_cast<std::size_t>(seconds * kRate));
    return c;
}

// Clamping must precede the cast, since converting a float beyond the 16-bit range is undefined.
std::int16_t toSample(float v) { return static_cast<std::int16_t>(std::clamp(v, -1.f, 1.f) * 32000.f); }

// A linear rise from silence, so a clip starts without a click; 0.002 s is about 44 samples.
// `seconds` must be above zero.
float attack(float t, float seconds) { return std::min(t / seconds, 1.f); }

// Two bright bell tones a fifth apart, the second a beat later, with a metallic partial:
// it reads as a coin even through small speakers.
platform::SoundClip jewelChime() {
    platform::SoundClip c = makeClip("jewel_chime", 0.6f);
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float first = std::exp(-t * 9.f) * attack(t, 0.002f) *
                            (std::sin(kTwoPi * 1318.5f * t) + 0.3f * std::sin(kTwoPi * 1318.5f * 2.4f * t));
        const float t2 = t - 0.07f;
        // Before 0.07 s t2 is negative and the decay would grow above 1, so the second bell is
        // held at zero.
        const float second = t2 <= 0.f ? 0.f
                                       : std::exp(-t2 * 7.f) * attack(t2, 0.002f) *
                                             (std::sin(kTwoPi * 1975.5f * t2) +
                                              0.25f * std::sin(kTwoPi * 1975.5f * 2.4f * t2));
        // At most 0.32 * 1.3 + 0.38 * 1.25 = 0.891, so the clamp never flattens the chime.
        c.samples[i] = toSample(0.32f * first + 0.38f * second);
    }
    return c;
}

platform::SoundClip softTick() {
    platform::SoundClip c = makeClip("ui_tick", 0.05f);
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        c.samples[i] = toSample(0.3f * std::exp(-t * 120.f) * attack(t, 0.001f) * std::sin(kTwoPi * 2400.f * t));
    }
    return c;
}

platform::SoundClip softClick() {
    platform::SoundClip c = makeClip("ui_click", 0.12f);
    // Xorshift state: it must not be zero, or it would stay zero and the noise would be constant.
    std::uint32_t s = 0x1234567u;
    float lp = 0.f;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        lp += 0.3f * (static_cast<float>(s) / 4294967295.f * 2.f - 1.f - lp);
        // The pitch heard is the slope of the whole phase: 1400 Hz at the start, 900 Hz after 1/60
        // s, briefly a little lower, then 900 Hz again.
        const float body = std::exp(-t * 45.f) * std::sin(kTwoPi * (900.f + 500.f * std::exp(-t * 60.f)) * t);
        const float snap = std::exp(-t * 400.f) * lp;
        c.samples[i] = toSample(attack(t, 0.0005f) * (0.5f * body + 0.4f * snap));
    }
    return c;
}

}  // namespace

void LevelItemSounds::registerAll(platform::SoundBank& bank) {
    bank.registerClip("jewel_chime", jewelChime());
    bank.registerClip("ui_tick", softTick());
    bank.registerClip("ui_click", softClick());
}

}  // namespace quellix
