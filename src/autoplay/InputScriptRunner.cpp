#include "autoplay/InputScriptRunner.h"

#include "autoplay/PointerRig.h"
#include "platform/core/Engine.h"
#include "track/csSphere.h"

namespace quellix {

InputScriptRunner::InputScriptRunner(platform::Engine& engine, InputScript script)
    : engine_(engine), script_(std::move(script)) {}

void InputScriptRunner::poll(platform::Input& input, double time) {
    if (engine_.scenes().loadCount() != sceneLoads_) {
        sceneLoads_ = engine_.scenes().loadCount();
        next_ = 0;
        aiming_ = false;
        touchpadUntil_ = -1.0;
        pointer_.holdTouchpad(false);
    }
    const double t = engine_.time().timeSinceLevelLoad();
    const auto& cmds = script_.commands();
    while (next_ < cmds.size() && cmds[next_].at <= t + 1e-9) apply(cmds[next_++]);
    if (touchpadUntil_ >= 0.0 && t >= touchpadUntil_) {
        pointer_.holdTouchpad(false);
        touchpadUntil_ = -1.0;
    }
    updateAim();
    pointer_.poll(input, time);
}

void InputScriptRunner::apply(const InputCommand& c) {
    using K = InputCommand::Kind;
    switch (c.kind) {
        case K::AimSphere:
        case K::AimPoint:
            aim_ = c;
            aiming_ = true;
            break;
        case K::Trigger: pointer_.pressTrigger(); break;
        case K::Touchpad: pointer_.pressTouchpad(); break;
        case K::TouchpadHold:
            pointer_.holdTouchpad(true);
            touchpadUntil_ = engine_.time().timeSinceLevelLoad() + c.seconds;
            break;
        case K::Back: pointer_.pressBack(); break;
    }
}

void InputScriptRunner::updateAim() {
    if (!aiming_) return;
    if (aim_.kind == InputCommand::Kind::AimPoint) {
        PointerRig::aim(engine_, pointer_, aim_.point);
    } else if (csSphere* s = PointerRig::sphereAt(aim_.track, aim_.sphere)) {
        PointerRig::aim(engine_, pointer_, s->transform().position());
    }
}

}  // namespace quellix
