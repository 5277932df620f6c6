/*
 * Checks and stores a rigid body's settings and hands its motion to the physics world. Mass,
 * gravity and the kinematic flag are written first and then announced, only while inWorld_ is set;
 * velocity, force and torque calls go to the world without that test. Enabling adds the body to
 * the world and disabling removes it.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

namespace quellix::platform {

// One bad component fails the whole vector: (1, NaN, 0) is logged and the caller skips its physics
// call.
bool Rigidbody::validVector(const Vec3& v, const char* what) const {
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
    engine().log().writeParts("Rigidbody on \"", gameObject().name(), "\": ", what, " (", v.x, ", ", v.y, ", ", v.z,
                              ") refused, it must be finite");
    return false;
}

void Rigidbody::setMass(float m) {
    // NaN <= 0 is false, so the comparison alone would let NaN through.
    if (!std::isfinite(m) || m <= 0.f) {
        engine().log().writeParts("Rigidbody on \"", gameObject().name(), "\": mass ", m,
                                  " refused, it must be finite and positive");
        return;
    }
    mass_ = m;
    if (inWorld_) engine().physics().bodyChanged(this);
}

void Rigidbody::setUseGravity(bool g) {
    if (g == useGravity_) return;
    useGravity_ = g;
    if (inWorld_) engine().physics().bodyChanged(this);
}

void Rigidbody::setKinematic(bool k) {
    // Repeating setKinematic(true) stops here, so velocities set since the first call are not
    // zeroed.
    if (k == kinematic_) return;
    kinematic_ = k;
    if (inWorld_) {
        engine().physics().kinematicChanged(this);
    } else if (k) {
        // Outthe world the stored velocities are cleared here, or the old motion would return once
        // the body is dynamic again.
        velocity_ = Vec3(0.f);
        angularVelocity_ = Vec3(0.f);
    }
}

void Rigidbody::setDrag(float d) {
    // A negative drag could make the step's divisor zero: 1 + drag·dt with drag -50 and dt 0.02.
    if (!std::isfinite(d) || d < 0.f) {
        engine().log().writeParts("Rigidbody on \"", gameObject().name(), "\": drag ", d,
                                  " refused, it must be finite and not negative");
        return;
    }
    drag_ = d;
}

void Rigidbody::setAngularDrag(float d) {
    if (!std::isfinite(d) || d < 0.f) {
        engine().log().writeParts("Rigidbody on \"", gameObject().name(), "\": angular drag ", d,
                                  " refused, it must be finite and not negative");
        return;
    }
    angularDrag_ = d;
}

Vec3 Rigidbody::velocity() const { return engine().physics().linearVelocity(*this); }

void Rigidbody::setVelocity(const Vec3& v) {
    if (validVector(v, "velocity")) engine().physics().setLinearVelocity(*this, v);
}

Vec3 Rigidbody::angularVelocity() const { return engine().physics().angularVelocity(*this); }

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (validVector(w, "angular velocity")) engine().physics().setAngularVelocity(*this, w);
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
    if (validVector(f, "force")) engine().physics().applyForce(*this, f, mode);
}

void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
    if (validVector(t, "torque")) engine().physics().applyTorque(*this, t, mode);
}

void Rigidbody::OnEnable() {
    if (!inWorld_) engine().physics().add(this);
}

void Rigidbody::OnDisable() {
    if (inWorld_) engine().physics().remove(this);
}

}  // namespace quellix::platform
