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
    // Drawn as whole degrees, the axis may come out as zero: then it spins about its up.
    spinAxis_ = glm::length(spinAxis) > 1e-6f ? glm::normalize(spinAxis) : platform::kUp;
}

void BeltObject::FixedUpdate() {
    const float dt = engine().time().deltaTime();
    platform::Transform& t = transform();
    const float sign = rotationClockwise ? 1.f : -1.f;
    if (parent && parent.get() == gameObject().parent()) {
        // The usual case, a rock under its centre: the same turn in the centre's own frame,
        // without going through world space.
        const platform::Quat orbit = platform::AngleAxisDegrees(orbitSpeed * dt * sign, platform::kUp);
        const platform::Quat spin = platform::AngleAxisDegrees(rotationSpeed * dt, spinAxis_);
        t.setLocalPosition(orbit * t.localPosition());
        t.setLocalRotation(orbit * t.localRotation() * spin);
        return;
    }
    if (const platform::GameObject* c = parent.get()) {
        const platform::Vec3 centre = c->transform().position();
        const platform::Vec3 up = c->transform().up() * sign;
        const platform::Quat orbit = platform::AngleAxisDegrees(orbitSpeed * dt, up);
        t.setPositionAndRotation(centre + orbit * (t.position() - centre), orbit * t.rotation());
    }
    t.rotate(platform::AngleAxisDegrees(rotationSpeed * dt, spinAxis_));
}

}  // namespace quellix
