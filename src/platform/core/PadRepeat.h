#pragma once
// Repeats of held buttons: a button held past a short delay is pressed again at a steady
// rate for as long as it stays held, the way a held key types again. Off, a held button
// is one press however long it is held. Times are seconds of real time, so a paused
// game's menus repeat as well.
#include <array>
#include <cstddef>

namespace quellix::platform {

class PadRepeat {
public:
    static constexpr double kDelay = 0.4;      // from the press to the first repeat
    static constexpr double kInterval = 0.15;  // between repeats
    static constexpr std::size_t kMaxButtons = 16;

    // For `count` buttons: sets pressed[b] when a held button's repeat is due at `time`.
    // `repeats[b]` false leaves that button alone (a back button must not repeat). A
    // button let go, or held while repeating is off, starts over: turning repeating on
    // during a long hold waits the delay again instead of firing at once.
    void apply(const bool* held, bool* pressed, const bool* repeats, std::size_t count, double time, bool on);

private:
    std::array<bool, kMaxButtons> held_{};
    std::array<double, kMaxButtons> next_{};
};

}  // namespace quellix::platform
