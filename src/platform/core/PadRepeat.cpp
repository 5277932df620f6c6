#include "platform/core/PadRepeat.h"

#include <algorithm>

namespace quellix::platform {

void PadRepeat::apply(const bool* held, bool* pressed, const bool* repeats, std::size_t count, double time, bool on) {
    count = std::min(count, kMaxButtons);
    for (std::size_t b = 0; b < count; ++b) {
        if (!held[b] || !repeats[b]) {
            held_[b] = false;
            continue;
        }
        if (!held_[b] || !on) {
            // A new hold (its own press came from the source), or one that must not repeat yet.
            held_[b] = true;
            next_[b] = time + kDelay;
            continue;
        }
        if (time + 1e-9 >= next_[b]) {
            pressed[b] = true;
            // One repeat per frame at most, and no burst to catch up after a long frame.
            next_[b] = std::max(next_[b] + kInterval, time + 0.5 * kInterval);
        }
    }
}

}  // namespace quellix::platform
