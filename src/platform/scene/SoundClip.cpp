/*
 * Decodes WAV bytes into interleaved 16-bit samples and measures the level of the result. Decoding
 * first walks the chunks to find the format and the data, then checks the format, and only then
 * converts, so a refused file leaves the sample list empty. The measuring methods scale by 32768,
 * which puts their sample values in -1 to just under 1.
 */
#include "platform/scene/SoundClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quellix::platform {

namespace {

// Built byte by byte, so neither the host's byte order nor the alignment of p matters.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

// Reads the first channel only; a frame past the end is silence.
float SoundClip::sampleAt(std::size_t frame) const {
    const std::size_t i = frame * static_cast<std::size_t>(channels);
    if (channels <= 0 || i >= samples.size()) return 0.f;
    return static_cast<float>(samples[i]) / 32768.f;
}

// Root mean square over all channels of the part of the window that lies inside the clip. At 8000
// Hz, start 1 and window 0.5 mean frames 8000 to 12000; a clip of 10000 frames is measured over
// its last 2000 and divided by those alone, so the missing part does not lower the result.
float SoundClip::loudness(float start, float window) const {
    if (sampleRate <= 0 || channels <= 0 || samples.empty() || window <= 0.f) return 0.f;
    const double first = std::floor(static_cast<double>(start) * sampleRate);
    const double last = std::floor(static_cast<double>(start + window) * sampleRate);
    const auto frames = static_cast<double>(frameCount());
    const double a = std::clamp(first, 0.0, frames), b = std::clamp(last, 0.0, frames);
    if (b <= a) return 0.f;
    const auto from = static_cast<std::size_t>(a) * static_cast<std::size_t>(channels);
    const auto to = static_cast<std::size_t>(b) * static_cast<std::size_t>(channels);
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        const double v = samples[i] / 32768.0;
        sum += v * v;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

float SoundClip::peak() const {
    int p = 0;
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
    for (std::int16_t s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return static_cast<float>(p) / 32768.f;
}

bool SoundClip::decodeWav(const std::vector<std::uint8_t>& bytes, SoundClip& out, std::string& error) {
    out.samples.clear();
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t pos = 12;
    // The condition guarantees a whole 8-byte chunk header. The walk continues past the data
    // chunk, so the format may come after it.
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::uint32_t size = le32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t avail = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) {
                error = "format chunk is too short";
                return false;
            }
            format = le16(chunk + 8);
            channels = le16(chunk + 10);
            rate = le32(chunk + 12);
            bits = le16(chunk + 22);
            if (format == 0xFFFE && size >= 40 && avail >= 40) format = le16(chunk + 8 + 24);  // extensible: sub-format
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Points into the caller's bytes, with nothing copied until the format has been
            // checked.
            data = chunk + 8;
            // A truncated file keeps what it has rather than being refused.
            dataSize = std::min<std::size_t>(size, avail);
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        pos = body + size + (size & 1u);
        if (pos < body) break;  // size overflowed
    }
    if (!format) {
        error = "no format chunk";
        return false;
    }
    if (!data) {
        error = "no data chunk";
        return false;
    }
    if (channels < 1 || channels > 2) {
        error = "unsupported channel count " + std::to_string(channels);
        return false;
    }
    if (rate < 1000 || rate > 192000) {
        error = "unsupported sample rate " + std::to_string(rate);
        return false;
    }
    const bool pcm = format == 1, flt = format == 3;
    if (!(pcm && (bits == 8 || bits == 16 || bits == 24)) && !(flt && bits == 32)) {
        error = "unsupported sample format (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)";
        return false;
    }
    const std::size_t bytesPer = static_cast<std::size_t>(bits / 8);
    // Dividing before multiplying drops an incomplete last frame: 1003 bytes of 16-bit stereo give
    // 501 samples, 250 frames, and so 500 samples.
    const std::size_t count = dataSize / bytesPer / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
    out.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + i * bytesPer;
        // Every format is brought to the 16-bit range. 8-bit samples are unsigned around 128, so 0
        // becomes -32768 and 255 becomes 32512. 24-bit samples are placed in the top of a 32-bit
        // word so that their sign bit lands in its sign bit, and the shift down then drops the
        // lowest byte.
        int v = 0;
        if (bits == 8) v = (static_cast<int>(p[0]) - 128) << 8;
        else if (bits == 16) v = static_cast<std::int16_t>(le16(p));
        else if (bits == 24) v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 | static_cast<std::uint32_t>(p[1]) << 16 | static_cast<std::uint32_t>(p[2]) << 24) >> 16;
        else {
            float f;
            std::memcpy(&f, p, 4);
            // NaN would pass through the clamp and has no meaningful rounded value, so it becomes
            // silence, as infinities do.
            if (!std::isfinite(f)) f = 0.f;
            v = static_cast<int>(std::lround(std::clamp(f, -1.f, 1.f) * 32767.f));
        }
        out.samples[i] = static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
    }
    // Set only on success; after a failure these two keep their earlier values beside an empty
    // sample list.
    out.channels = channels;
    out.sampleRate = static_cast<int>(rate);
    return true;
}

}  // namespace quellix::platform
