/*
 * Collects scripted presses, holds and releases between frames and hands them to the engine's
 * input in poll(). Presses and releases are one-shot flags that poll() clears after copying, while
 * holds stay until changed. Pressed flags are merged by OR, so what another source has already set
 * in the same frame survives.
 */
#include "platform/core/ScriptedInput.h"

namespace quellix::platform {

void ScriptedInput::setConnected(bool on, std::string controllerType) {
    connected_ = on;
    type_ = std::move(controllerType);
}

void ScriptedInput::holdTrigger(bool on) {
    // Only the change from up to down counts as a press, so repeating the call while held adds
    // none.
    if (on && !triggerHeld_) triggerPress_ = true;
    triggerHeld_ = on;
}

void ScriptedInput::holdTouchpad(bool on) {
    if (on && !touchpadHeld_) touchpadPress_ = true;
    touchpadHeld_ = on;
}

void ScriptedInput::aimAt(const Vec3& from, const Vec3& target, const Quat& parentRotation) {
    const Quat world = LookRotation(target - from);
    // Removes the parent's turn, since parent * local must equal the wanted world rotation.
    rotation_ = glm::normalize(glm::inverse(parentRotation) * world);
}

void ScriptedInput::pressMouse(MouseButton b) {
    mousePress_[idx(b)] = true;
    mouseHeld_[idx(b)] = true;
}

void ScriptedInput::releaseMouse(MouseButton b) {
    // Without a press or hold there is nothing to release. A press and release before the same
    // poll report both, with held false.
    if (!mouseHeld_[idx(b)] && !mousePress_[idx(b)]) return;
    mouseRelease_[idx(b)] = true;
    mouseHeld_[idx(b)] = false;
}

void ScriptedInput::clickMouse(MouseButton b) {
    pressMouse(b);
    releaseNext_[idx(b)] = true;
}

void ScriptedInput::poll(Input& input, double /*time*/) {
    VrControllerState& vr = input.vr;
    vr.connected = connected_;
    vr.controllerType = connected_ ? type_ : std::string();
    vr.dominantHand = hand_;
    vr.triggerPressed = vr.triggerPressed || triggerPress_;
    // A one-shot press also counts as held for its single frame.
    vr.triggerHeld = triggerHeld_ || triggerPress_;
    vr.touchpadPressed = vr.touchpadPressed || touchpadPress_;
    vr.touchpadHeld = touchpadHeld_ || touchpadPress_;
    vr.backPressed = vr.backPressed || backPress_;
    vr.localRotation = vr.leftRotation = vr.rightRotation = rotation_;
    input.focusLost = input.focusLost || focusLoss_;
    triggerPress_ = touchpadPress_ = backPress_ = focusLoss_ = false;

    DesktopState& d = input.desktop;
    d.present = desktopPresent_;
    d.viewportSize = viewport_;
    d.mousePosition = mouse_;
    for (std::size_t i = 0; i < 3; ++i) {
        d.buttonPressed[i] = d.buttonPressed[i] || mousePress_[i];
        d.buttonReleased[i] = d.buttonReleased[i] || mouseRelease_[i];
        d.buttonHeld[i] = mouseHeld_[i];
        // Cleared before the click check below, which sets the release flag for the next poll; the
        // other order would wipe it.
        mousePress_[i] = mouseRelease_[i] = false;
        // A click's release lands in the frame after its press.
        if (releaseNext_[i]) {
            releaseNext_[i] = false;
            mouseHeld_[i] = false;
            mouseRelease_[i] = true;
        }
    }
    d.keysPressed |= keyPress_;
    // A key pressed once is held in this poll and remembered in keyWasHeld_; the next poll finds
    // it there but no longer down, and clears its held bit.
    d.keysHeld |= keyPress_ | keyHold_;
    // Keys this script lets go of are let go; others (another source's) are left alone.
    d.keysHeld &= ~(keyWasHeld_ & ~(keyPress_ | keyHold_));
    keyWasHeld_ = keyPress_ | keyHold_;
    keyPress_.reset();
    d.scroll += scroll_;
    scroll_ = 0.f;
    for (std::size_t b = 0; b < padHold_.size(); ++b) {
        d.padHeld[b] = d.padHeld[b] || padHold_[b] || padPress_[b];
        d.padPressed[b] = d.padPressed[b] || padPress_[b];
    }
    // Start and Back on the pad both act as the desktop back button, on the press only and not
    // while held.
    if (padPress_[static_cast<std::size_t>(PadButton::Start)] || padPress_[static_cast<std::size_t>(PadButton::Back)])
        d.backPressed = true;
    padPress_ = {};
}

}  // namespace quellix::platform
