/*
 * Expands one 64-bit seed into four state words, then takes every draw from that state, so equal
 * seeds and equal call order give equal results. Integer and float draws each advance the same
 * state.
 */
#include "platform/core/Random.h"

namespace quellix::platform {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must stay within 1 to 63, since shifting by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::setSeed(std::uint64_t seed) {
    // splitmix advances seed by reference, so the four words differ and cannot all be zero, a
    // state the generator would never leave.
    for (auto& s : state_) s = splitmix(seed);
}

// xoshiro256**: small, fast and well distributed.
std::uint64_t Random::next() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting, because max - min can overflow int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    // For span 10 the limit ends in 610, so the six draws from there to UINT64_MAX are redrawn.
    do { r = next(); } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 are reachable.
    const std::uint32_t bits = static_cast<std::uint32_t>(next() >> 40);
    return static_cast<float>(bits) / 16777215.f;
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace quellix::platform
