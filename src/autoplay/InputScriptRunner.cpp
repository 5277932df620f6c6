/*
 * Plays a parsed script into a scripted pointer, one step per poll. Each poll first rewinds if a
 * scene was loaded, then applies the commands that are due, ends holds that have run out, updates
 * the aim and the swipe, and last lets the pointer write the input, so this frame's changes are
 * already in it. Commands that last longer than a frame only leave state behind, such as an end
 * time, the current aim or a swipe frame, and later polls carry them on.
 */
#include "autoplay/InputScriptRunner.h"

#include "autoplay/PointerRig.h"
#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RenderWorld.h"
#include "track/csSphere.h"

namespace quellix {

using platform::MouseButton;
using platform::PadButton;

namespace {
constexpr int kSwipeFrames = 4;     // the drag is spread over these frames, then released
constexpr float kSwipeShare = 0.2f; // of the view's width
}  // namespace

InputScriptRunner::InputScriptRunner(platform::Engine& engine, InputScript script)
    : engine_(engine), script_(std::move(script)) {}

void InputScriptRunner::poll(platform::Input& input, double time) {
    // sceneLoads_ starts at -1, so the first poll already differs from a load count of 0 or more
    // and takes this branch too.
    if (engine_.scenes().loadCount() != sceneLoads_) {
        sceneLoads_ = engine_.scenes().loadCount();
        next_ = 0;
        aiming_ = false;
        touchpadUntil_ = -1.0;
        pointer_.holdTouchpad(false);
        releaseHolds(-1.0);
        holds_.clear();
        if (swipeFrame_ >= 0) pointer_.releaseMouse(MouseButton::Left);
        swipeFrame_ = -1;
    }
    const double t = engine_.time().timeSinceLevelLoad();
    // Several commands may fall due in one frame and then run in list order. The 1e-9 keeps a
    // command from waiting another frame when rounding leaves t a hair short of its time.
    const auto& cmds = script_.commands();
    while (next_ < cmds.size() && cmds[next_].at <= t + 1e-9) apply(cmds[next_++]);
    if (touchpadUntil_ >= 0.0 && t >= touchpadUntil_) {
        pointer_.holdTouchpad(false);
        if (script_.desktop()) pointer_.holdKey(platform::DesktopState::kKeyShift, false);
        touchpadUntil_ = -1.0;
    }
    releaseHolds(t);
    // The aim follows the commands, so a new one takes effect in the same frame. The swipe comes
    // last, so during a drag its mouse position is written after that of an aim.
    updateAim();
    stepSwipe();
    pointer_.poll(input, time);
}

// A negative t releases every hold whatever its end time; a scene load uses this.
void InputScriptRunner::releaseHolds(double t) {
    for (auto it = holds_.begin(); it != holds_.end();) {
        if (t >= 0.0 && t < it->until) {
            ++it;
            continue;
        }
        if (it->pad) pointer_.holdPad(static_cast<PadButton>(it->code), false);
        else pointer_.holdKey(it->code, false);
        // erase returns the next element, so the iterator is advanced by hand only for holds that
        // stay.
        it = holds_.erase(it);
    }
}

void InputScriptRunner::apply(const InputCommand& c) {
    using K = InputCommand::Kind;
    const bool desktop = script_.desktop();
    const double now = engine_.time().timeSinceLevelLoad();
    switch (c.kind) {
        case K::AimSphere:
        case K::AimPoint:
            aim_ = c;
            aiming_ = true;
            break;
        case K::Trigger:
            if (desktop) pointer_.clickMouse(MouseButton::Left);
            else pointer_.pressTrigger();
            break;
        case K::Touchpad:
            if (desktop) pointer_.pressKey('e');
            else pointer_.pressTouchpad();
            break;
        case K::TouchpadHold:
            if (desktop) pointer_.holdKey(platform::DesktopState::kKeyShift, true);
            else pointer_.holdTouchpad(true);
            touchpadUntil_ = now + c.seconds;
            break;
        case K::Back: pointer_.pressBack(); break;
        case K::Mouse:
            // Without this a running aim would pull the mouse back to its target later in the same
            // poll.
            aiming_ = false;
            pointer_.moveMouse(platform::Vec2(c.point.x, c.point.y));
            break;
        case K::Click: pointer_.clickMouse(MouseButton::Left); break;
        case K::Key:
            if (c.seconds > 0.f) {
                pointer_.holdKey(c.code, true);
                // The hold counts from the frame that applies it, not from the scripted time: a
                // 0.5 second hold due at 2 but applied at 2.01 ends on the first frame at or after
                // 2.51.
                holds_.push_back({false, c.code, now + c.seconds});
            } else {
                pointer_.pressKey(c.code);
            }
            break;
        case K::Pad:
            if (c.seconds > 0.f) {
                pointer_.holdPad(static_cast<PadButton>(c.code), true);
                holds_.push_back({true, c.code, now + c.seconds});
            } else {
                pointer_.pressPad(static_cast<PadButton>(c.code));
            }
            break;
        case K::Swipe: {
            // Indexed by the parser's direction code, so the order must stay up, down, left,
            // right. Window y grows downward, which makes up negative.
            static const platform::Vec2 kDirs[] = {{0.f, -1.f}, {0.f, 1.f}, {-1.f, 0.f}, {1.f, 0.f}};
            const platform::Vec2 view = engine_.input().desktop.viewportSize;
            swipeFrom_ = engine_.input().desktop.mousePosition;
            // Vertical swipes use the width as well: in a view 1280 wide each drag is 256 pixels
            // long.
            swipeBy_ = kDirs[c.code] * (view.x * kSwipeShare);
            swipeFrame_ = 0;
            aiming_ = false;  // the drag moves the mouse itself
            break;
        }
    }
}

void InputScriptRunner::stepSwipe() {
    if (swipeFrame_ < 0) return;
    // Frame 0 presses at the start point, frames 1 to 4 move a quarter of the way each, and frame
    // 5 releases without moving.
    if (swipeFrame_ == 0) {
        pointer_.moveMouse(swipeFrom_);
        pointer_.pressMouse(MouseButton::Left);
    } else if (swipeFrame_ <= kSwipeFrames) {
        pointer_.moveMouse(swipeFrom_ + swipeBy_ * (static_cast<float>(swipeFrame_) / kSwipeFrames));
    } else {
        pointer_.releaseMouse(MouseButton::Left);
        swipeFrame_ = -1;
        return;
    }
    ++swipeFrame_;
}

bool InputScriptRunner::aimAt(const platform::Vec3& target) {
    if (!script_.desktop()) return PointerRig::aim(engine_, pointer_, target);
    const platform::Camera* cam = engine_.renderWorld().mainCamera();
    if (!cam) return false;
    const platform::Vec3 p = cam->worldToScreenPoint(target, engine_.input().desktop.viewportSize);
    if (p.z <= 0.f) return false;  // behind the view: the mouse stays
    pointer_.moveMouse(platform::Vec2(p.x, p.y));
    return true;
}

// The sphere is looked up by index each frame, so when the list changes the aim passes to
// whichever sphere now has that place. If there is none the pointer is left alone, but the aim
// stays on and resumes once the index exists again.
void InputScriptRunner::updateAim() {
    if (!aiming_) return;
    if (aim_.kind == InputCommand::Kind::AimPoint) {
        aimAt(aim_.point);
    } else if (csSphere* s = PointerRig::sphereAt(aim_.track, aim_.sphere)) {
        aimAt(s->transform().position());
    }
}

}  // namespace quellix
