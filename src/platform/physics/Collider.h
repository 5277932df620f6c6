#pragma once
// Collision shapes. Enabling and disabling the component (or activating and deactivating
// its object) adds and removes the shape from the physics world at once.
//
// Sizes are in the object's local space: the world applies the object's lossy scale, a
// sphere taking the largest of its three axes. The center is an offset in local space.
// Bad values (negative or non-finite sizes, a non-finite center) are refused with a log
// line and the previous value is kept.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace quellix::platform {

class Rigidbody;

class Collider : public Component {
public:
    enum class Shape { Sphere, Box };

    explicit Collider(Shape s) : shape_(s) { disableCallbacks(); }
    Shape shape() const { return shape_; }

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool t);
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);

    // The Rigidbody of this collider's object while both are in the world.
    Rigidbody* attachedRigidbody() const { return rigidbody_; }
    // True while the collider is part of the physics world.
    bool inWorld() const { return inWorld_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void changed();

private:
    friend class Physics;
    friend class Rigidbody;
    Shape shape_;
    bool isTrigger_ = false;
    Vec3 center_{0.f};
    Rigidbody* rigidbody_ = nullptr;
    bool inWorld_ = false;
    void* backend_ = nullptr;  // owned by the physics world
};

class SphereCollider : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f) : Collider(Shape::Sphere), radius_(radius) {}
    float radius() const { return radius_; }
    void setRadius(float r);

private:
    float radius_;
};

class BoxCollider : public Collider {
public:
    explicit BoxCollider(const Vec3& size = Vec3(1.f)) : Collider(Shape::Box), size_(size) {}
    // Full edge lengths, not half extents.
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s);

private:
    Vec3 size_;
};

}  // namespace quellix::platform
