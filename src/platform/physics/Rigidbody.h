#pragma once
// A body the physics world moves: gravity on or off, linear and angular drag,
// velocity and angular velocity, forces. It takes the colliders of its own object
// (not those of its children); its center of mass is the object's origin.
//
// Each step of dt, in this order: v /= 1 + drag·dt and ω /= 1 + angularDrag·dt;
// v += (F/m + g)·dt and ω += I⁻¹·τ·dt from the forces added since the last step;
// contacts are resolved; the pose advances by v·dt and ω·dt.
//
// A kinematic body (and a dynamic one that is disabled) is not moved by the world: its
// colliders follow the object's transform like those of an object without a body, and
// forces on it are ignored. Velocities set while it is not simulated are kept and used
// when it becomes simulated, and so are Impulse and VelocityChange kicks on a disabled
// dynamic body (a torque impulse excepted: without colliders in the world it has no
// inertia); becoming kinematic zeroes them.
// Bad values (non-positive or non-finite mass, negative or non-finite drag, non-finite
// vectors) are refused with a log line and the previous state is kept.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace quellix::platform {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
public:
    Rigidbody() { disableCallbacks(); }

    float mass() const { return mass_; }
    void setMass(float m);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool g);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool k);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);

    // Continuous forces (Force, Acceleration) act during the next step only, as if
    // applied every step by a FixedUpdate; Impulse and VelocityChange act at once.
    void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;
    bool validVector(const Vec3& v, const char* what) const;

    float mass_ = 1.f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    // The velocities while no simulated body holds them.
    Vec3 velocity_{0.f};
    Vec3 angularVelocity_{0.f};
    bool inWorld_ = false;
    void* backend_ = nullptr;  // owned by the physics world
};

}  // namespace quellix::platform
