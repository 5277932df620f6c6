/*
 * Turns what the input sources saw in a frame into the named virtual buttons, pad repeats and
 * arrow keys that the game reads. A frame must run in order: beginFrame clears the one-frame
 * state, the sources add theirs, then finishPoll derives the rest, ending in updateVirtuals.
 * Keyboard, mouse and pad feed one set of virtual buttons, each with a held state and a press that
 * lasts one frame. The virtual button numbers in virtualIndex, padVirtuals and updateVirtuals are
 * the same and must change together.
 */
#include "platform/core/Input.h"

#include <utility>

namespace quellix::platform {

int DesktopState::virtualIndex(const std::string& name) {
    static const char* kNames[kVirtualCount] = {"Fire1",  "Fire2", "ColorNext", "ColorPrev", "Submit", "Cancel",
                                                "Pull",   "Pause", "Shoot",     "Mix",       "Switch"};
    for (std::size_t i = 0; i < kVirtualCount; ++i)
        if (name == kNames[i]) return static_cast<int>(i);
    return -1;
}

const int* DesktopState::padVirtuals(PadButton b) {
    // Fire1 0, Fire2 1, ColorNext 2, ColorPrev 3, Submit 4, Cancel 5, Pull 6, Pause 7,
    // Shoot 8, Mix 9, Switch 10.
    static const int kA[] = {0, 4, 8, -1}, kB[] = {5, 9, -1}, kX[] = {1, 10, -1}, kY[] = {9, -1},
                     kLB[] = {3, 6, -1}, kRB[] = {2, 10, -1}, kRT[] = {0, 8, -1}, kStart[] = {7, -1}, kNone[] = {-1};
    switch (b) {
        case PadButton::A: return kA;
        case PadButton::B: return kB;
        case PadButton::X: return kX;
        case PadButton::Y: return kY;
        case PadButton::LeftShoulder: return kLB;
        case PadButton::RightShoulder: return kRB;
        case PadButton::RightTrigger: return kRT;
        case PadButton::Start: return kStart;
        default: return kNone;
    }
}

// The names follow the order of PadButton, so the index found is the button. Count lies one past
// the end of the pad arrays, so test for it before indexing with the result.
PadButton DesktopState::padButtonNamed(const std::string& name) {
    static const char* kNames[] = {"a", "b", "x", "y", "lb", "rb", "rt", "start", "back", "up", "down", "left", "right"};
    for (int i = 0; i < static_cast<int>(PadButton::Count); ++i)
        if (name == kNames[i]) return static_cast<PadButton>(i);
    return PadButton::Count;
}

bool DesktopState::virtualHeld(const std::string& name) const {
    const int i = virtualIndex(name);
    return i >= 0 && virtualButtonsHeld[static_cast<std::size_t>(i)];
}

bool DesktopState::virtualPressed(const std::string& name) const {
    const int i = virtualIndex(name);
    return i >= 0 && virtualButtonsPressed[static_cast<std::size_t>(i)];
}

// Holds and taps are gathered apart because a tap shorter than a frame leaves no hold behind. A
// wheel step counts as both, for the one frame before beginFrame zeroes scroll.
void DesktopState::updateVirtuals(std::array<bool, kVirtualCount>& lastHeld) {
    enum { Fire1, Fire2, ColorNext, ColorPrev, Submit, Cancel, Pull, Pause, Shoot, Mix, Switch };
    const auto key = [this](int k) { return keyHeld(k); };
    const auto tap = [this](int k) { return keyPressed(k); };
    std::array<bool, kVirtualCount> held{}, taps{};
    held[Fire1] = buttonHeld[0];
    held[Fire2] = buttonHeld[1];
    held[ColorNext] = key('e') || scroll < 0.f;
    held[ColorPrev] = key('q') || scroll > 0.f;
    held[Submit] = key('\r');
    held[Cancel] = key(27) || key('\b');
    held[Pull] = key(kKeyShift);
    held[Pause] = key('p');
    held[Shoot] = key('f');
    held[Mix] = key(' ');
    held[Switch] = key('e') || key('\t');
    taps[Fire1] = buttonPressed[0];
    taps[Fire2] = buttonPressed[1];
    taps[ColorNext] = tap('e') || scroll < 0.f;
    taps[ColorPrev] = tap('q') || scroll > 0.f;
    taps[Submit] = tap('\r');
    taps[Cancel] = tap(27) || tap('\b');
    taps[Pull] = tap(kKeyShift);
    taps[Pause] = tap('p');
    taps[Shoot] = tap('f');
    taps[Mix] = tap(' ');
    taps[Switch] = tap('e') || tap('\t');
    for (std::size_t b = 0; b < kPadCount; ++b) {
        if (!padHeld[b] && !padPressed[b]) continue;
        // The right trigger, for one, walks 0 and then 8, so it sets both Fire1 and Shoot; the
        // walk stops at -1.
        for (const int* v = padVirtuals(static_cast<PadButton>(b)); *v >= 0; ++v) {
            const auto i = static_cast<std::size_t>(*v);
            held[i] = held[i] || padHeld[b];
            taps[i] = taps[i] || padPressed[b];
        }
    }
    for (std::size_t i = 0; i < kVirtualCount; ++i) {
        // A press is a hold that was not there last frame, or a tap. The tap counts even while the
        // button is already held: with the mouse holding Fire1, a fresh press of pad A gives a
        // second press.
        if ((held[i] && !lastHeld[i]) || taps[i]) virtualButtonsPressed[i] = true;
        virtualButtonsHeld[i] = held[i];
    }
    lastHeld = held;
}

void Input::finishPoll(double time) {
    DesktopState& d = desktop;
    // Every button repeats but the back buttons (a held Start must not pause and resume
    // over and over) and the fire buttons, which also confirm: a held A must not press
    // one menu button after another. A held fire repeats in the gun, at its own pace.
    static const std::array<bool, DesktopState::kPadCount> kRepeats = [] {
        std::array<bool, DesktopState::kPadCount> r{};
        r.fill(true);
        for (PadButton b : {PadButton::Start, PadButton::Back, PadButton::A, PadButton::RightTrigger})
            r[static_cast<std::size_t>(b)] = false;
        return r;
    }();
    // Runs first so that the presses it adds reach both the arrow keys and the virtual buttons
    // below.
    repeat_.apply(d.padHeld.data(), d.padPressed.data(), kRepeats.data(), DesktopState::kPadCount, time, pad.repeat);

    // The directional pad is the arrow keys, held for this frame only: beginFrame takes
    // back what the pad added, so a key the keyboard holds stays the keyboard's.
    static constexpr std::pair<PadButton, int> kArrows[] = {{PadButton::DpadUp, DesktopState::kKeyUp},
                                                            {PadButton::DpadDown, DesktopState::kKeyDown},
                                                            {PadButton::DpadLeft, DesktopState::kKeyLeft},
                                                            {PadButton::DpadRight, DesktopState::kKeyRight}};
    std::bitset<DesktopState::kKeyCount> now;
    for (const auto& [button, key] : kArrows) {
        const auto b = static_cast<std::size_t>(button), k = static_cast<std::size_t>(key);
        if (d.padHeld[b] || d.padPressed[b]) now.set(k);
        // A hold that arrives without a press still counts once, on its first frame; from then on
        // padKeys_ has the key.
        if (d.padPressed[b] || (d.padHeld[b] && !padKeys_[k])) d.keysPressed.set(k);
    }
    // Must be worked out before the merge on the next line: afterwards keysHeld contains all of
    // now, and the result would be empty.
    padAdded_ = now & ~d.keysHeld;
    d.keysHeld |= now;
    padKeys_ = now;

    d.updateVirtuals(virtualsLastHeld_);
}

void Input::beginFrame() {
    // Has to come before padAdded_ is reset. Keyboard, mouse and VR holds otherwise carry over
    // from frame to frame, so the sources must clear them on release.
    desktop.keysHeld &= ~padAdded_;
    padAdded_.reset();
    vr.triggerPressed = vr.touchpadPressed = vr.backPressed = false;
    desktop.buttonPressed = {};
    desktop.buttonReleased = {};
    desktop.virtualButtonsPressed = {};
    desktop.padHeld = {};  // every source adds what it holds
    desktop.padPressed = {};
    desktop.keysPressed.reset();
    desktop.scroll = 0.f;
    desktop.backPressed = desktop.fullscreenToggled = false;
    focusLost = false;
}

}  // namespace quellix::platform
