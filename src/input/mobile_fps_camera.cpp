#include "input/mobile_fps_camera.h"

#include "platform/core/Engine.h"

namespace quellix {

void mobile_fps_camera::Start() { rest_ = transform().localRotation(); }

void mobile_fps_camera::LookLeft() {
    engine().log().write("LookLeft()");
    lookAngle += turnStep;
    turned_ = true;
}

void mobile_fps_camera::LookRight() {
    engine().log().write("LookRight()");
    lookAngle -= turnStep;
    turned_ = true;
}

void mobile_fps_camera::LookAhead() {
    engine().log().write("LookAhead()");
    lookAngle = 0.f;
    turned_ = true;
}

void mobile_fps_camera::LateUpdate() {
    if (SingleVR || !turned_) return;
    // +x is to the right of a view looking along +z, so a turn to the left is a negative
    // angle about the vertical axis.
    const platform::Quat goal = platform::AngleAxisDegrees(-lookAngle, platform::kUp) * rest_;
    const float t = engine().time().deltaTime() * followSpeed;
    transform().setLocalRotation(platform::Slerp(transform().localRotation(), goal, t));
}

}  // namespace quellix
