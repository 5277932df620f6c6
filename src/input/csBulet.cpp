/*
 * The heading is set once in Start and arrival is never checked: a bolt covers about 25 units (100
 * a second for 0.25 s), however far its target is.
 */
#include "input/csBulet.h"

#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"

namespace quellix {

void csBulet::Start() {
    startRoutine(crtEnd());
    if (auto* geo = laser_geo.get()) {
        geo->material().setColor(laser_color);
        geo->material().setEmission(platform::Color(laser_color.r * 3.f, laser_color.g * 3.f, laser_color.b * 3.f, laser_color.a));
    }
    const platform::Vec3 to = target - transform().position();
    // A target at the bolt's own position gives no direction, so the rotation stays as made.
    if (glm::length(to) > 1e-5f) transform().setRotation(platform::LookRotation(to));
}

platform::Routine csBulet::crtEnd() {
    co_await platform::wait(0.25f);
    engine().destroy(&gameObject());
}

void csBulet::LateUpdate() {
    transform().translate(transform().forward() * (100.f * engine().time().deltaTime()));
}

}  // namespace quellix
