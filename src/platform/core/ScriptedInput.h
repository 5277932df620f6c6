#pragma once
// An input source driven by code: tests, benchmarks and headless runs use it in place of
// a headset or a window. Calls made between two frames take effect when the next frame
// polls its input: a press is seen as "pressed" in exactly that frame (and held there),
// a hold lasts until it is released, and a release is seen as "released" once.
//
//   ScriptedInput input;
//   engine.addInputSource(&input);
//   input.aimAt(controllerPosition, target);   // point the controller's ray
//   input.pressTrigger();                      // fires in the next frame
//
// It writes the VR controller state (connected by default, right-handed) and the
// desktop pointer state; what it does not touch is left to other sources.
#include <array>
#include <bitset>
#include <string>

#include "platform/core/Input.h"
#include "platform/core/Math.h"

namespace quellix::platform {

class ScriptedInput : public InputSource {
public:
    // --- VR controller ------------------------------------------------------------------
    void setConnected(bool on, std::string controllerType = "scripted");
    void setDominantHand(Hand h) { hand_ = h; }
    void pressTrigger() { triggerPress_ = true; }
    void holdTrigger(bool on);
    // Pressed in the first frame of the hold, held until released.
    void holdTouchpad(bool on);
    void pressTouchpad() { touchpadPress_ = true; }
    void pressBack() { backPress_ = true; }
    // The window (or headset session) loses the player's focus in the next frame.
    void loseFocus() { focusLoss_ = true; }
    // The rotation of the controller in its tracking space (both hands report it).
    void setControllerRotation(const Quat& q) { rotation_ = q; }
    // Turns the controller so that a ray from `from` along its forward passes through
    // `target` (world space). `parentRotation` is the world rotation of the object the
    // controller hangs under (the player's rig), identity when it stands in the world.
    void aimAt(const Vec3& from, const Vec3& target, const Quat& parentRotation = kIdentity);
    const Quat& controllerRotation() const { return rotation_; }

    // --- desktop pointer ------------------------------------------------------------------
    void setDesktopPresent(bool on) { desktopPresent_ = on; }
    void setViewportSize(const Vec2& size) { viewport_ = size; }
    void moveMouse(const Vec2& pixel) { mouse_ = pixel; }
    void pressMouse(MouseButton b);
    void releaseMouse(MouseButton b);
    // Press now, release in the frame after.
    void clickMouse(MouseButton b);
    // Keys (DesktopState key codes) and gamepad buttons: a press is seen in the next frame
    // and held there; a hold lasts until released. They bind to the virtual buttons as
    // the window's do.
    void pressKey(int key) { keyPress_.set(static_cast<std::size_t>(key)); }
    void holdKey(int key, bool on) { keyHold_.set(static_cast<std::size_t>(key), on); }
    void pressPad(PadButton b) { padPress_[static_cast<std::size_t>(b)] = true; }
    void holdPad(PadButton b, bool on) { padHold_[static_cast<std::size_t>(b)] = on; }
    void scrollWheel(float notches) { scroll_ += notches; }

    void poll(Input& input, double time) override;

private:
    static std::size_t idx(MouseButton b) { return static_cast<std::size_t>(b); }

    bool connected_ = true;
    std::string type_ = "scripted";
    Hand hand_ = Hand::Right;
    bool triggerHeld_ = false, triggerPress_ = false;
    bool touchpadHeld_ = false, touchpadPress_ = false;
    bool backPress_ = false;
    bool focusLoss_ = false;
    Quat rotation_{1.f, 0.f, 0.f, 0.f};

    bool desktopPresent_ = true;
    Vec2 viewport_{1280.f, 720.f};
    Vec2 mouse_{640.f, 360.f};
    std::array<bool, 3> mouseHeld_{}, mousePress_{}, mouseRelease_{}, releaseNext_{};
    std::bitset<DesktopState::kKeyCount> keyPress_, keyHold_, keyWasHeld_;
    std::array<bool, DesktopState::kPadCount> padPress_{}, padHold_{};
    float scroll_ = 0.f;
};

}  // namespace quellix::platform
