#include "content/MenuSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/SoundBank.h"
#include "platform/SoundClip.h"

namespace quellix {

namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

float midiHz(int note) { return 440.f * std::pow(2.f, static_cast<float>(note - 69) / 12.f); }

platform::SoundClip toClip(const char* name, const std::vector<float>& s, float gain) {
    platform::SoundClip c;
    c.name = name;
    c.sampleRate = MenuSounds::kRate;
    c.channels = 1;
    c.samples.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        c.samples[i] = static_cast<std::int16_t>(std::clamp(s[i] * gain, -1.f, 1.f) * 32767.f);
    return c;
}

// Four chords of four seconds, each note two slightly detuned sines with a slow swell,
// so the loop breathes; the chord tails overlap into the next so the seam cannot be heard.
platform::SoundClip ambientPad() {
    constexpr int kChordSeconds = 4;
    constexpr int kChords[4][3] = {{57, 64, 72}, {53, 60, 69}, {48, 55, 64}, {55, 62, 71}};  // Am F C G
    const int chordLen = MenuSounds::kRate * kChordSeconds;
    const int total = chordLen * 4;
    std::vector<float> out(static_cast<std::size_t>(total), 0.f);
    for (int c = 0; c < 4; ++c) {
        for (int note : kChords[c]) {
            const float f = midiHz(note), g = 1.f / 3.f;
            // 1.5 chords long: half a chord of tail under the next one, wrapping at the end.
            const int len = chordLen * 3 / 2;
            float pa = 0.f, pb = 0.f;
            const float da = kTwoPi * f / MenuSounds::kRate, db = kTwoPi * f * 1.004f / MenuSounds::kRate;
            for (int i = 0; i < len; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(len);
                const float env = std::sin(std::numbers::pi_v<float> * t);  // swell in and out
                pa += da;
                pb += db;
                if (pa > kTwoPi) pa -= kTwoPi;
                if (pb > kTwoPi) pb -= kTwoPi;
                const float v = (std::sin(pa) + 0.6f * std::sin(pb) + 0.15f * std::sin(2.f * pa)) * env * env * g;
                out[static_cast<std::size_t>((c * chordLen + i) % total)] += v;
            }
        }
    }
    // A bass drone an octave under each chord's root.
    for (int i = 0; i < total; ++i) {
        const int c = i / chordLen;
        const float f = midiHz(kChords[c][0] - 12);
        const float t = static_cast<float>(i % chordLen) / static_cast<float>(chordLen);
        out[static_cast<std::size_t>(i)] +=
            0.25f * std::sin(kTwoPi * f * static_cast<float>(i) / MenuSounds::kRate) * std::sin(std::numbers::pi_v<float> * t);
    }
    return toClip("menu_music", out, 0.22f);
}

platform::SoundClip jingle() {
    constexpr int kNotes[] = {72, 76, 79, 84, 88};
    const int step = MenuSounds::kRate / 10;
    const int total = step * 5 + MenuSounds::kRate;
    std::vector<float> out(static_cast<std::size_t>(total), 0.f);
    for (int n = 0; n < 5; ++n) {
        const float f = midiHz(kNotes[n]);
        for (int i = 0; i + n * step < total; ++i) {
            const float t = static_cast<float>(i) / MenuSounds::kRate;
            const float env = std::exp(-t * 5.f) * std::min(1.f, t * 400.f);
            out[static_cast<std::size_t>(i + n * step)] +=
                env * (std::sin(kTwoPi * f * t) + 0.3f * std::sin(kTwoPi * 2.01f * f * t)) * 0.3f;
        }
    }
    return toClip("chest_jingle", out, 0.8f);
}

platform::SoundClip whoosh() {
    const int total = MenuSounds::kRate * 6 / 10;
    std::vector<float> out(static_cast<std::size_t>(total));
    std::uint32_t seed = 0x1234567u;
    float low = 0.f;
    for (int i = 0; i < total; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = static_cast<float>(seed >> 8) / static_cast<float>(1 << 24) * 2.f - 1.f;
        const float t = static_cast<float>(i) / static_cast<float>(total);
        // The filter opens and closes with the swell: a rush of air, not a hiss.
        const float k = 0.02f + 0.2f * std::sin(std::numbers::pi_v<float> * t);
        low += (noise - low) * k;
        out[static_cast<std::size_t>(i)] = low * std::sin(std::numbers::pi_v<float> * t);
    }
    return toClip("fade_whoosh", out, 1.6f);
}

}  // namespace

void MenuSounds::registerAll(platform::SoundBank& bank) {
    bank.registerClip("menu_music", ambientPad());
    bank.registerClip("chest_jingle", jingle());
    bank.registerClip("fade_whoosh", whoosh());
}

}  // namespace quellix
