#pragma once
// The input the game reads, filled once per frame (first step of the frame) by the
// active input sources: the VR input service and the desktop devices. "Pressed" and
// "released" hold for exactly the frame in which the change was seen.
#include <algorithm>
#include <array>
#include <bitset>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/PadRepeat.h"

namespace quellix::platform {

enum class Hand { Right, Left };

struct VrControllerState {
    bool connected = false;
    bool triggerHeld = false, triggerPressed = false;
    bool touchpadHeld = false, touchpadPressed = false;
    bool backPressed = false;
    Hand dominantHand = Hand::Right;
    // Pose of the primary controller relative to the player's tracking origin.
    Vec3 localPosition{0.25f, -0.3f, 0.3f};
    Quat localRotation{1.f, 0.f, 0.f, 0.f};
    Quat leftRotation{1.f, 0.f, 0.f, 0.f};
    Quat rightRotation{1.f, 0.f, 0.f, 0.f};
    std::string controllerType;  // empty when none is connected
    // A controller tracked in position as well as rotation (6 degrees of freedom): then
    // localPosition is where it really is; otherwise it is a fixed place beside the head.
    bool tracksPosition = false;
    Vec3 leftPosition{-0.25f, -0.3f, 0.3f}, rightPosition{0.25f, -0.3f, 0.3f};
    bool leftConnected = false, rightConnected = false;
    // The headset's session: focused while the player's input comes to us (losing it is
    // told through Input::focusLost).
    bool sessionFocused = true;
};

// Vibration asked of the primary controller. The game asks with pulse(); the headset's
// input source takes the request when it next polls (a stronger pulse asked in the same
// frame wins). Without a headset nobody takes it and it is simply replaced.
struct VrHaptics {
    float amplitude = 0.f;  // 0..1
    float seconds = 0.f;
    long long asked = 0;    // pulses asked so far
    void pulse(float amp, float duration) {
        if (amp >= amplitude || seconds <= 0.f) {
            amplitude = std::clamp(amp, 0.f, 1.f);
            seconds = std::max(duration, 0.f);
        }
        ++asked;
    }
    void clear() { amplitude = seconds = 0.f; }
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

// The gamepad buttons the game binds, and the virtual buttons each one holds: the window
// and scripted input read the same table, so a script's pad press is a real one. The
// directional pad holds no virtual button: it arrives as the arrow keys.
enum class PadButton { A, B, X, Y, LeftShoulder, RightShoulder, RightTrigger, Start, Back, DpadUp, DpadDown, DpadLeft, DpadRight, Count };

struct DesktopState {
    bool present = false;  // a window with pointer and keyboard exists
    Vec2 mousePosition{0.f};  // pixels, origin top left
    Vec2 viewportSize{1280.f, 720.f};
    std::array<bool, 3> buttonHeld{}, buttonPressed{}, buttonReleased{};
    float scroll = 0.f;
    bool backPressed = false;       // Escape
    bool fullscreenToggled = false; // F11
    bool quitRequested = false;     // window closed
    // Named virtual buttons the game asks for: "Fire1", "Fire2", "ColorNext", "ColorPrev",
    // "Submit", "Cancel", "Pull", "Pause", "Shoot", "Mix", "Switch" (in this order; an
    // unknown name is never held).
    bool virtualHeld(const std::string& name) const;
    bool virtualPressed(const std::string& name) const;
    static int virtualIndex(const std::string& name);
    // Indices of the virtual buttons a gamepad button holds, ended by -1. Start and Back
    // hold none: they are the back button.
    static const int* padVirtuals(PadButton b);
    // "a", "b", "x", "y", "lb", "rb", "rt", "start", "back", and the directional pad's
    // "up", "down", "left", "right"; Count for any other name.
    static PadButton padButtonNamed(const std::string& name);
    static constexpr std::size_t kVirtualCount = 11;
    static constexpr std::size_t kPadCount = static_cast<std::size_t>(PadButton::Count);
    std::array<bool, kVirtualCount> virtualButtonsHeld{}, virtualButtonsPressed{};
    // Gamepad buttons held now and pressed since the last frame (a tap shorter than a
    // frame is a press without a hold); sources add to them.
    std::array<bool, kPadCount> padHeld{}, padPressed{};
    // Sets the virtual buttons from the keys, mouse buttons, wheel and gamepad buttons of
    // this frame, once all sources have added theirs: the one table of bindings (see
    // SdlWindow.h). `lastHeld` is what they held in the frame before.
    void updateVirtuals(std::array<bool, kVirtualCount>& lastHeld);

    // Keyboard, by key code: lowercase ASCII for keys that have one ('a', '7', ' ',
    // '\r' Enter, '\t', '\b' Backspace, 27 Escape) and the kKey codes for the rest.
    static constexpr int kKeyUp = 128, kKeyDown = 129, kKeyLeft = 130, kKeyRight = 131, kKeyShift = 132,
                         kKeyCtrl = 133, kKeyAlt = 134, kKeyF1 = 140;  // F1..F12 = kKeyF1 + 0..11
    static constexpr int kKeyCount = 160;
    std::bitset<kKeyCount> keysHeld, keysPressed;
    bool keyHeld(int key) const { return key >= 0 && key < kKeyCount && keysHeld[static_cast<std::size_t>(key)]; }
    bool keyPressed(int key) const { return key >= 0 && key < kKeyCount && keysPressed[static_cast<std::size_t>(key)]; }
};

// How the gamepad behaves, as the player set it: the game sets these, the sources read
// them each frame, so a change applies at once.
struct PadOptions {
    float pointerSpeed = 1.f;  // the stick's pointer speed, times the usual
    bool repeat = false;       // a held button presses again at a steady rate (PadRepeat;
                               // not Start, Back or the fire buttons, which the gun repeats)
};

struct Input {
    VrControllerState vr;
    VrHaptics haptics;
    DesktopState desktop;
    PadOptions pad;
    // The window, or the headset's session, stopped having the player's focus this frame.
    bool focusLost = false;

    // Clears the one-frame flags; sources then add what they saw this frame, and
    // finishPoll derives the rest from it all: the repeats of held gamepad buttons (at
    // `time`, in seconds of real time), the arrow keys the directional pad holds, and
    // the virtual buttons.
    void beginFrame();
    void finishPoll(double time);

private:
    std::array<bool, DesktopState::kVirtualCount> virtualsLastHeld_{};
    PadRepeat repeat_;
    std::bitset<DesktopState::kKeyCount> padKeys_;   // the arrow keys the pad held last frame
    std::bitset<DesktopState::kKeyCount> padAdded_;  // those no other source held as well
};

// Something that fills Input once a frame: the desktop window, an OpenXR session, a
// script in tests and headless runs.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void poll(Input& input, double time) = 0;
};

}  // namespace quellix::platform
