#pragma once
// Decoded sound data: mono or stereo 16-bit samples at their own rate, loaded from a
// WAV file or made in code. The game reads samples and loudness through it (the
// narrator's mouth, beat-synced effects); the audio backend uploads the same data.
#include <cstdint>
#include <string>
#include <vector>

namespace quellix::platform {

class SoundClip {
public:
    std::string name;
    int sampleRate = 22050;
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved when stereo

    std::size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    float length() const { return sampleRate > 0 ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate) : 0.f; }
    // The first channel's sample at a frame, in -1..1 (0 outside the clip).
    float sampleAt(std::size_t frame) const;
    // Root-mean-square level (0..1) of the window of seconds starting at `start`,
    // all channels together. 0 outside the clip.
    float loudness(float start, float window = 0.05f) const;
    // Peak absolute level (0..1) of the whole clip.
    float peak() const;

    // Parses a RIFF/WAVE image: PCM 8, 16 or 24 bit, or 32-bit float, 1 or 2 channels.
    // On failure returns false and says why in `error`; the clip is left empty.
    static bool decodeWav(const std::vector<std::uint8_t>& bytes, SoundClip& out, std::string& error);
};

}  // namespace quellix::platform
