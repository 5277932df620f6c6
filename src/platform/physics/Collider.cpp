/*
 * Checks new collider settings, stores them and reports changes to the physics world while the
 * collider is part of it. Enabling and disabling the component drive entry and exit; Physics
 * itself sets inWorld_, which the guards here read.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

namespace quellix::platform {

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void Collider::setTrigger(bool t) {
    if (t == isTrigger_) return;
    isTrigger_ = t;
    // In the world, the new role makes Physics remove and re-add the collider, which ends its
    // current touches.
    changed();
}

void Collider::setCenter(const Vec3& c) {
    if (!finite(c)) {
        engine().log().writeParts("Collider on \"", gameObject().name(), "\": center (", c.x, ", ", c.y, ", ", c.z,
                                  ") refused, it must be finite");
        return;
    }
    center_ = c;
    changed();
}

void Collider::changed() {
    // Outside the world backend_ is null and Physics would dereference it; values stored meanwhile
    // are read on adding.
    if (inWorld_) engine().physics().shapeChanged(this);
}

void Collider::OnEnable() {
    if (!inWorld_) engine().physics().add(this);
}

void Collider::OnDisable() {
    if (inWorld_) engine().physics().remove(this);
}

void SphereCollider::setRadius(float r) {
    if (!std::isfinite(r) || r < 0.f) {
        engine().log().writeParts("SphereCollider on \"", gameObject().name(), "\": radius ", r,
                                  " refused, it must be finite and not negative");
        return;
    }
    radius_ = r;
    changed();
}

void BoxCollider::setSize(const Vec3& s) {
    // Zero passes: Physics raises each half extent to at least 0.0001.
    if (!finite(s) || s.x < 0.f || s.y < 0.f || s.z < 0.f) {
        engine().log().writeParts("BoxCollider on \"", gameObject().name(), "\": size (", s.x, ", ", s.y, ", ", s.z,
                                  ") refused, it must be finite and not negative");
        return;
    }
    size_ = s;
    changed();
}

}  // namespace quellix::platform
