#pragma once
// The one seedable generator of the engine. Draws are uniform: integer ranges exclude
// their upper bound, float ranges include both ends. The sequence for a seed is fixed
// (it does not depend on the standard library's distributions), so headless runs repeat.
#include <cstdint>

namespace quellix::platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    // min inclusive, max exclusive; returns min when max <= min.
    int Range(int min, int max);
    // Both ends inclusive.
    float Range(float min, float max);
    // 0..1 inclusive.
    float value();

private:
    std::uint64_t next();
    std::uint64_t state_[4]{};
};

}  // namespace quellix::platform
