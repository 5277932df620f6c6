#include "controls/csControler.h"

#include <algorithm>
#include <limits>

#include "input/csClick.h"
#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/scene/UIImage.h"

namespace quellix {

void csControler::Awake() {
    if (Pointer && !rimg) rimg = Pointer->getComponentInChildren<platform::UIImage>();
}

void csControler::Update() {
    const auto& vr = engine().input().vr;
    if (!vr.connected || vr.controllerType.empty()) HandSetup = 0;
    else HandSetup = vr.dominantHand == platform::Hand::Right ? 1 : -1;
}

void csControler::LateUpdate() {
    if (HandSetup == 0) {
        isMissingController = true;
        if (joystick_obj) joystick_obj->setActive(false);
        if (Pointer) Pointer->setActive(false);
        return;
    }

    const auto& input = engine().input();
    isMissingController = false;
    if (joystick_obj) joystick_obj->setActive(true);
    if (Pointer) Pointer->setActive(true);
    mouse_pos = Vec3(input.desktop.mousePosition, 0.f);

    platform::Transform& t = transform();
    t.setLocalRotation(HandSetup < 0 ? input.vr.leftRotation : input.vr.rightRotation);

    const Vec3 from = t.position();
    const Vec3 fwd = t.forward();
    platform::RaycastHit hit;
    if (engine().physics().raycast(platform::Ray{from, fwd}, std::numeric_limits<float>::infinity(), hit)) {
        point = hit.point;
        pointerDistance_ = std::clamp(hit.distance, 2.5f, 25.f) - 0.5f;
    } else {
        point = from + fwd * 9.f;
        pointerDistance_ = 9.5f;
    }
    pointer_vec = from + fwd * pointerDistance_;

    const float dt = engine().time().deltaTime();
    if (Pointer) {
        platform::Transform& pt = Pointer->transform();
        const Vec3 away = pointer_vec - from;
        if (glm::length(away) > 1e-6f) pt.setRotation(platform::LookRotation(away));
        if (afect_color && rimg) rimg->setColor(csClick::Shoot_Color);
        pt.setPosition(platform::Lerp(pt.position(), pointer_vec, dt * 15.f));
    }
    if (joystick_obj) {
        platform::Transform& jt = joystick_obj->transform();
        jt.setRotation(t.rotation());
        jt.setLocalPosition(Vec3(static_cast<float>(HandSetup) * 0.25f, -0.5f, 0.5f));
    }

    if (cam) {
        const Vec3 size(input.desktop.viewportSize, 0.f);
        const Vec3 centre = size * 0.5f;
        screen_pos = cam->worldToScreenPoint(pointer_vec, input.desktop.viewportSize);
        navigation_VR_vec = Vec3(screen_pos.x, screen_pos.y, 0.f) - centre;
        navigation_VR_vec2 = navigation_VR_vec;
        navigation_Mouse_vec = mouse_pos - centre;
    }
}

}  // namespace quellix
