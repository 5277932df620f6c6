/*
 * Computes short mono sound clips sample by sample and hands them to the sound bank by name. A
 * generator asks makeClip for a buffer of the right length, turns each sample index into a time,
 * shapes tones or noise with a decay and often a short attack, and stores the result through
 * toSample. Oscillator phases, filter states and noise sources are local to one generator, so the
 * clips do not depend on the order in which registerAll builds them.
 */
#include "content/GoalSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SoundBank.h"

namespace quellix {

namespace {

// Used both for the length of a clip and for the time of a sample, so pitch and duration stay
// right together if it changes.
constexpr int kRate = 22050;
constexpr float kTwoPi = 6.28318530718f;

platform::SoundClip makeClip(const std::string& name, float seconds) {
    platform::SoundClip c;
    c.name = name;
    c.sampleRate = kRate;
    c.channels = 1;
    // The product is cut down to whole samples: 0.5 s gives 11025.
    c.samples.resize(static_cast<std::size_t>(seconds * kRate));
    return c;
}

// Clamping comes before the cast because converting an out-of-range float to an integer is
// undefined. Full level becomes 32000, a little below the 16-bit limit of 32767.
std::int16_t toSample(float v) { return static_cast<std::int16_t>(std::clamp(v, -1.f, 1.f) * 32000.f); }

// A small deterministic noise source, so the sounds are the same on every run.
struct Noise {
    std::uint32_t s;
    // The seed must not be zero: shifts and xors keep a zero state at zero, and next() would then
    // return -1 forever.
    explicit Noise(std::uint32_t seed) : s(seed) {}
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 4294967295.f * 2.f - 1.f;
    }
};

// A linear ramp from 0 to 1 that spares a clip the click of a sudden start. `seconds` must be
// above zero; with 0.001, the level at 0.0005 s is 0.5.
float attack(float t, float seconds) { return std::min(t / seconds, 1.f); }

platform::SoundClip gateTick() {
    platform::SoundClip c = makeClip("gate_tick", 0.18f);
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // At a decay of 28 per second the level at the clip's end, 0.18 s, is about 0.006, so the
        // cut there is hardly heard.
        const float env = std::exp(-t * 28.f) * attack(t, 0.001f);
        c.samples[i] = toSample(env * (0.45f * std::sin(kTwoPi * 2100.f * t) + 0.2f * std::sin(kTwoPi * 3150.f * t)));
    }
    return c;
}

platform::SoundClip ringHit(int k) {
    platform::SoundClip c = makeClip("ring_hit_" + std::to_string(k), 0.6f);
    // The factor is applied k times: 660, 881, 1176 and 1570 Hz for k from 0 to 3.
    const float f = 660.f * std::pow(1.3348f, static_cast<float>(k));  // a fourth apart
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float env = std::exp(-t * 7.f) * attack(t, 0.002f);
        // The higher partials carry their own extra decay, so the pluck starts bright and ends as
        // a nearly pure tone.
        const float v = 0.5f * std::sin(kTwoPi * f * t) + 0.22f * std::sin(kTwoPi * f * 2.f * t) * std::exp(-t * 12.f) +
                        0.12f * std::sin(kTwoPi * f * 3.01f * t) * std::exp(-t * 20.f);
        c.samples[i] = toSample(env * v);
    }
    return c;
}

// Glass or metal breaking: a noise burst over a cluster of inharmonic partials.
platform::SoundClip shatter(const char* name, float seconds, float base, std::uint32_t seed) {
    platform::SoundClip c = makeClip(name, seconds);
    Noise noise(seed);
    static constexpr float kPartials[] = {1.f, 1.47f, 2.09f, 2.56f, 3.31f, 4.12f};
    float hp = 0.f, prev = 0.f;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float n = noise.next();
        // A one-pole high-pass built from the change between neighbouring noise samples. It needs
        // the previous raw value, so prev is updated after this line.
        hp = 0.9f * (hp + n - prev);  // bright noise for the crack
        prev = n;
        float ring = 0.f;
        // Partial p starts p radians into its cycle, which keeps the six from rising in step, and
        // dies faster the higher it is: the decay runs from 6 per second for the first to 21 for
        // the last.
        for (std::size_t p = 0; p < std::size(kPartials); ++p)
            ring += std::sin(kTwoPi * base * kPartials[p] * t + static_cast<float>(p)) *
                    std::exp(-t * (6.f + 3.f * static_cast<float>(p)));
        const float v = 0.55f * hp * std::exp(-t * 14.f) + 0.16f * ring;
        c.samples[i] = toSample(v * attack(t, 0.001f));
    }
    return c;
}

platform::SoundClip cageOpen() {
    platform::SoundClip c = makeClip("cage_open", 0.5f);
    float phase = 0.f;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The pitch moves, so the phase is summed from small steps; multiplying the current
        // frequency by t would sweep too far. It climbs from 180 Hz through 440 Hz at 0.25 s to
        // 700 Hz at the end.
        phase += kTwoPi * (180.f + 520.f * t / 0.5f) / kRate;
        const float saw = std::fmod(phase / kTwoPi, 1.f) * 2.f - 1.f;  // a buzzing edge
        const float env = attack(t, 0.03f) * std::exp(-t * 3.f);
        c.samples[i] = toSample(0.3f * env * (saw + 0.5f * std::sin(phase * 2.f)));
    }
    return c;
}

platform::SoundClip cageClose() {
    platform::SoundClip c = makeClip("cage_close", 0.45f);
    Noise noise(0x51ED2701u);
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float clank = std::sin(kTwoPi * 310.f * t) * std::exp(-t * 11.f) + 0.6f * std::sin(kTwoPi * 787.f * t) * std::exp(-t * 16.f) +
                            0.35f * std::sin(kTwoPi * 1453.f * t) * std::exp(-t * 24.f);
        // Gone almost at once: after 0.05 s about 5 percent is left, and the three ringing tones
        // carry the rest.
        const float thud = noise.next() * std::exp(-t * 60.f);
        c.samples[i] = toSample(0.45f * clank + 0.4f * thud);
    }
    return c;
}

platform::SoundClip cageHit() {
    platform::SoundClip c = makeClip("cage_hit", 0.5f);
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float v = std::sin(kTwoPi * 1240.f * t) * std::exp(-t * 9.f) + 0.5f * std::sin(kTwoPi * 2893.f * t) * std::exp(-t * 14.f);
        c.samples[i] = toSample(0.45f * v * attack(t, 0.0008f));
    }
    return c;
}

// Glides from `from` to `to` in Hz over the clip, so the order of the two sets the character:
// jelly_attach falls from 260 to 90, jelly_pop rises from 120 to 420.
platform::SoundClip squelch(const char* name, float seconds, float from, float to, std::uint32_t seed) {
    platform::SoundClip c = makeClip(name, seconds);
    Noise noise(seed);
    float phase = 0.f, lp = 0.f;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float u = t / seconds;
        // The 14 Hz wobble swings the pitch by 25 Hz either way around the glide.
        phase += kTwoPi * (from + (to - from) * u + 25.f * std::sin(kTwoPi * 14.f * t)) / kRate;
        // A low-pass that moves 8 percent of the way to the new noise value per sample, leaving a
        // dull, wet rumble.
        lp += 0.08f * (noise.next() - lp);
        const float env = attack(t, 0.01f) * std::exp(-t * 6.f);
        c.samples[i] = toSample(env * (0.5f * std::sin(phase) + 0.9f * lp));
    }
    return c;
}

platform::SoundClip rocketThrust() {
    // One second; the noise is cross-faded with its own start so the loop has no seam.
    platform::SoundClip c = makeClip("rocket_thrust", 1.f);
    Noise noise(0x0CE7A11Eu);
    const std::size_t n = c.samples.size();
    std::vector<float> v(n);
    float lp1 = 0.f, lp2 = 0.f;
    for (std::size_t i = 0; i < n; ++i) {
        const float x = noise.next();
        // Two low-passes run over the same noise: the faster gives the hiss, the slower the deep
        // rumble, which gets the larger gain because heavier smoothing leaves it weaker.
        lp1 += 0.12f * (x - lp1);
        lp2 += 0.02f * (x - lp2);
        v[i] = 0.8f * lp1 + 1.6f * lp2;
    }
    const std::size_t fade = n / 8;
    for (std::size_t i = 0; i < n; ++i) {
        float s = v[i];
        if (i >= n - fade) {
            const float w = static_cast<float>(i - (n - fade)) / static_cast<float>(fade);
            s = s * (1.f - w) + v[i - (n - fade)] * w;
        }
        c.samples[i] = toSample(0.7f * s);
    }
    return c;
}

platform::SoundClip chargeHum() {
    platform::SoundClip c = makeClip("charge_hum", 3.f);
    float phase = 0.f;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The rise is quadratic, slow at first: 70 Hz at the start, 135 Hz at 1.5 s and 330 Hz at
        // 3 s.
        phase += kTwoPi * (70.f + 260.f * (t / 3.f) * (t / 3.f)) / kRate;
        // Swells instead of dying away: past the 0.2 s ramp the level keeps growing, up to 1 at 3
        // s.
        const float env = attack(t, 0.2f) * (0.4f + 0.6f * t / 3.f);
        const float v = std::sin(phase) + 0.4f * std::sin(phase * 2.f) + 0.2f * std::sin(phase * 3.02f);
        c.samples[i] = toSample(0.3f * env * v * (0.8f + 0.2f * std::sin(kTwoPi * 9.f * t)));
    }
    return c;
}

}  // namespace

// Synthesis happens here, once per clip. The key given to the bank repeats the name stored in the
// clip, so rename both together.
void GoalSounds::registerAll(platform::SoundBank& bank) {
    bank.registerClip("gate_tick", gateTick());
    for (int k = 0; k < 4; ++k) bank.registerClip("ring_hit_" + std::to_string(k), ringHit(k));
    bank.registerClip("ring_cage_break", shatter("ring_cage_break", 0.9f, 1900.f, 0x1BADB002u));
    bank.registerClip("cage_open", cageOpen());
    bank.registerClip("cage_close", cageClose());
    bank.registerClip("cage_hit", cageHit());
    bank.registerClip("cage_destroy", shatter("cage_destroy", 0.8f, 900.f, 0xC0FFEE11u));
    bank.registerClip("jelly_attach", squelch("jelly_attach", 0.4f, 260.f, 90.f, 0x6E11A000u));
    bank.registerClip("jelly_pop", squelch("jelly_pop", 0.3f, 120.f, 420.f, 0x0B10B000u));
    bank.registerClip("rocket_thrust", rocketThrust());
    bank.registerClip("charge_hum", chargeHum());
}

}  // namespace quellix
