#include "effects/BeltObject.h"

#include "platform/core/Engine.h"

namespace quellix {

void BeltObject::SetupBeltObject(float orbit, float spin, platform::GameObject* centre, bool clockwise,
                                 const platform::Vec3& spinAxis) {
    orbitSpeed = orbit;
    rotationSpeed = spin;
    parent = centre;
    rotationClockwise = clockwise;
    rotationDirection = spinAxis;
}

void BeltObject::FixedUpdate() {
    const float dt = engine().time().deltaTime();
    platform::Transform& t = transform();
    if (const platform::GameObject* c = parent.get()) {
        const platform::Vec3 centre = c->transform().position();
        const platform::Vec3 up = c->transform().up() * (rotationClockwise ? 1.f : -1.f);
        const platform::Quat orbit = platform::AngleAxisDegrees(orbitSpeed * dt, up);
        t.setPositionAndRotation(centre + orbit * (t.position() - centre), orbit * t.rotation());
    }
    if (glm::length(rotationDirection) > 1e-6f) t.rotate(platform::AngleAxisDegrees(rotationSpeed * dt, rotationDirection));
}

}  // namespace quellix
