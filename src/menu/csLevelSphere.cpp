/*
 * Gives a sphere its number and its target on the track, eases it there, and turns a left-button
 * release over it into a delayed scene load. Start sets the target that Update moves toward. Once
 * a release hits this sphere, loading_ stops further ones from starting a second load.
 */
#include "menu/csLevelSphere.h"

#include <limits>

#include "menu/pick_level_curve_path.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/UIText.h"

namespace quellix {

void csLevelSphere::Start() {
    Level = index + 1;
    if (txtLevel) txtLevel->setText(std::to_string(Level));
    target = path ? path->PlaceObject(&gameObject(), index) : transform().position();
    // Keeps the target's x and y but sets the depth by index, such as z = -6 for index 2, so the
    // spheres begin apart in depth and Update brings them in.
    transform().setPosition(platform::Vec3(target.x, target.y, -3.f * static_cast<float>(index)));
}

void csLevelSphere::Update() {
    platform::Engine& e = engine();
    transform().setPosition(platform::Slerp(transform().position(), target, e.time().deltaTime() * 5.f));
    const auto& d = e.input().desktop;
    if (loading_ || !d.buttonReleased[static_cast<std::size_t>(platform::MouseButton::Left)]) return;
    const platform::Camera* cam = e.renderWorld().mainCamera();
    if (!cam) return;
    platform::RaycastHit hit;
    // Each sphere casts its own ray, so a hit on another object is ignored here.
    if (e.physics().raycast(cam->screenPointToRay(d.mousePosition, d.viewportSize),
                            std::numeric_limits<float>::infinity(), hit) &&
        hit.gameObject == &gameObject()) {
        e.log().writeParts("Hit ", gameObject().name());
        if (auto* a = gameObject().getComponent<platform::Animation>()) a->play();
        e.instantiate("audio_ball_hit", transform().position());
        loading_ = true;
        startRoutine(crt_Load());
    }
}

platform::Routine csLevelSphere::crt_Load() {
    // The scene changes a second after the click, so the clip and the sound object started there
    // come first.
    co_await platform::wait(1.f);
    engine().scenes().load(1);
}

}  // namespace quellix
