#pragma once
// A body the physics world moves: gravity on or off, linear and angular drag,
// velocity and angular velocity, forces. It takes the colliders of its own object.
#include "platform/Component.h"
#include "platform/Math.h"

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

    void* backendData = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;
    float mass_ = 1.f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    Vec3 velocity_{0.f};
    Vec3 angularVelocity_{0.f};
    Vec3 pendingForce_{0.f};
    Vec3 pendingTorque_{0.f};
    bool inWorld_ = false;
};

}  // namespace quellix::platform
