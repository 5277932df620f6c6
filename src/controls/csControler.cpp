/*
 * Turns the pose of the hand, or the place of the mouse, into one ray a frame and puts the dot
 * along it. Update settles which hand is in use; LateUpdate then takes one of three ways: the
 * mouse, no controller, or the hand. Both aiming ways go through rayDistance, which fills point
 * with the place hit, while pointer_vec, a little short of it for hits at middle range, is where
 * the dot belongs. The steps of the hand's way depend on their order: pose, ray, dot, then the
 * beam, which ends on the dot.
 */
#include "controls/csControler.h"

#include <algorithm>
#include <limits>

#include "input/csClick.h"
#include "model/events.h"
#include "platform/scene/LineRenderer.h"
#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/scene/UIImage.h"

namespace quellix {

void csControler::Awake() {
    // A full-view ad suspends the game: the hand's model still follows the hand then (the
    // ad draws the dot and the beam on itself), and the desktop's pointer waits.
    runWhileSuspended();
    if (Pointer && !rimg) rimg = Pointer->getComponentInChildren<platform::UIImage>();
    // Read before LateUpdate first moves this object: a tracked controller overwrites the local
    // position, and a rotation-only one is put back here.
    restPosition_ = transform().localPosition();
    if (laser && !beam) {
        auto* line = gameObject().addComponent<platform::LineRenderer>();
        line->texture = "glow";
        line->startWidth = 0.012f;
        line->endWidth = 0.006f;
        line->points.assign(2, Vec3(0.f));
        line->setEnabled(false);
        beam = line;
    }
}

void csControler::OnEnable() {
    whileEnabled(events::dClick.connect<&csControler::onClick>(this));
    whileEnabled(LevelShared::dSphereDestroyed.connect<&csControler::onSphereDestroyed>(this));
}

void csControler::onClick(GameObject*, platform::Color, const std::string&) {
    if (HandSetup != 0) engine().input().haptics.pulse(clickPulse, 0.02f);
}

void csControler::onSphereDestroyed(GameObject*) {
    if (HandSetup != 0) engine().input().haptics.pulse(destroyPulse, 0.08f);
}

void csControler::placeBeam(bool on) {
    if (!beam) return;
    beam->setEnabled(on);
    if (!on) return;
    // From the controller's tip to just short of the dot, bright at the hand and gone
    // at the far end, so the dot itself stays the clear mark.
    const Vec3 from = transform().position();
    // placeBeam writes points 0 and 1, so a line wired from elsewhere with another number of
    // points is brought to two first.
    beam->points.resize(2);
    beam->points[0] = from + transform().forward() * 0.06f;
    // The dot eases toward pointer_vec and may lag behind it, so the beam ends at the dot as
    // drawn.
    beam->points[1] = Pointer ? Pointer->transform().position() : pointer_vec;
    platform::Color c = afect_color ? csClick::Shoot_Color : platform::Color(0.6f, 0.95f, 1.f, 1.f);
    c.a = 0.55f;
    beam->startColor = c;
    c.a = 0.f;
    beam->endColor = c;
}

void csControler::Update() {
    const auto& vr = engine().input().vr;
    // A connected controller with an empty type counts as none.
    if (!vr.connected || vr.controllerType.empty()) HandSetup = 0;
    else HandSetup = vr.dominantHand == platform::Hand::Right ? 1 : -1;
}

float csControler::rayDistance(const Vec3& from, const Vec3& fwd, Vec3& end) {
    platform::RaycastHit hit;
    if (engine().physics().raycast(platform::Ray{from, fwd}, std::numeric_limits<float>::infinity(), hit)) {
        end = hit.point;
        // A hit at 10 gives 9.5, one at 1 gives 2 and one at 100 gives 24.5. Only the distance is
        // clamped; end keeps the true hit point.
        return std::clamp(hit.distance, 2.5f, 25.f) - 0.5f;
    }
    end = from + fwd * 9.f;
    return 9.5f;
}

void csControler::mousePointer() {
    const auto& d = engine().input().desktop;
    isMissingController = false;
    if (joystick_obj) joystick_obj->setActive(false);
    if (!cam || !Pointer) return;
    Pointer->setActive(true);
    mouse_pos = Vec3(d.mousePosition, 0.f);
    const platform::Ray ray = cam->screenPointToRay(d.mousePosition, d.viewportSize);
    pointerDistance_ = rayDistance(ray.origin, ray.direction, point);
    pointer_vec = ray.origin + ray.direction * pointerDistance_;
    // The dot sits on the ray under the mouse at once: easing it would trail the cursor.
    platform::Transform& pt = Pointer->transform();
    pt.setPosition(pointer_vec);
    pt.setRotation(platform::LookRotation(ray.direction));
    // The scale grows with the distance: 0.012 at 10 units, 0.024 at 20.
    pt.setLocalScale(0.0012f * pointerDistance_);  // the same size on screen, near or far
    if (afect_color && rimg) rimg->setColor(csClick::Shoot_Color);
    screen_pos = Vec3(d.mousePosition, pointerDistance_);
    // Measured from the middle of the view: in a 1280 by 720 view, a mouse at (740, 360) gives
    // (100, 0).
    navigation_Mouse_vec = mouse_pos - Vec3(d.viewportSize * 0.5f, 0.f);
}

void csControler::LateUpdate() {
    const bool suspended = engine().suspended();
    // Tested before HandSetup, so with mouseAim on, a connected controller does not move the dot.
    if (mouseAim) {
        if (!suspended) mousePointer();
        return;
    }
    if (HandSetup == 0) {
        isMissingController = true;
        if (joystick_obj) joystick_obj->setActive(false);
        if (Pointer) Pointer->setActive(false);
        placeBeam(false);
        return;
    }

    const auto& input = engine().input();
    isMissingController = false;
    if (joystick_obj) joystick_obj->setActive(true);
    if (Pointer) Pointer->setActive(!suspended);
    mouse_pos = Vec3(input.desktop.mousePosition, 0.f);

    platform::Transform& t = transform();
    t.setLocalRotation(HandSetup < 0 ? input.vr.leftRotation : input.vr.rightRotation);
    // A controller tracked in space is where the player holds it; one that only turns
    // stays at its place beside the head.
    const bool tracked = input.vr.tracksPosition;
    t.setLocalPosition(tracked ? (HandSetup < 0 ? input.vr.leftPosition : input.vr.rightPosition) : restPosition_);

    // Read after the new pose is set, so the ray starts from this frame's hand.
    const Vec3 from = t.position();
    const Vec3 fwd = t.forward();
    pointerDistance_ = rayDistance(from, fwd, point);
    pointer_vec = from + fwd * pointerDistance_;

    const float dt = engine().time().deltaTime();
    if (Pointer) {
        platform::Transform& pt = Pointer->transform();
        const Vec3 away = pointer_vec - from;
        if (glm::length(away) > 1e-6f) pt.setRotation(platform::LookRotation(away));
        if (afect_color && rimg) rimg->setColor(csClick::Shoot_Color);
        // Covers a share of the remaining way each frame: at 60 frames a second, 15 / 60, a
        // quarter of it.
        pt.setPosition(platform::Lerp(pt.position(), pointer_vec, dt * 15.f));
    }
    if (joystick_obj) {
        platform::Transform& jt = joystick_obj->transform();
        jt.setRotation(t.rotation());
        // Without tracking, the sign of HandSetup picks the side: x is 0.25 for the right hand and
        // -0.25 for the left.
        if (tracked) jt.setPosition(t.position());
        else jt.setLocalPosition(Vec3(static_cast<float>(HandSetup) * 0.25f, -0.5f, 0.5f));
    }
    placeBeam(laser && !suspended);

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
