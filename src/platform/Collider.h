/*
 * Holds the data that describes a collision shape: the base keeps the trigger flag, the center and
 * the attached body, and the sphere and box add their size. A size setter stores the new value and
 * then calls changed, so the order matters: changed must see the new size.
 */
#pragma once
// Collision shapes. Enabling and disabling the component adds and removes the shape
// from the physics world at once.
#include "platform/Component.h"
#include "platform/Math.h"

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

    Rigidbody* attachedRigidbody() const { return rigidbody_; }

    // Backend data; owned by the physics world.
    void* backendData = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void changed();

private:
    // These two can write the private fields directly; rigidbody_ has a getter but no setter, and
    // stays null until one of them attaches a body.
    friend class Physics;
    friend class Rigidbody;
    Shape shape_;
    bool isTrigger_ = false;
    Vec3 center_{0.f};
    Rigidbody* rigidbody_ = nullptr;
    bool inWorld_ = false;
};

class SphereCollider : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f) : Collider(Shape::Sphere), radius_(radius) {}
    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r; changed(); }

private:
    float radius_;
};

class BoxCollider : public Collider {
public:
    explicit BoxCollider(const Vec3& size = Vec3(1.f)) : Collider(Shape::Box), size_(size) {}
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s) { size_ = s; changed(); }

private:
    Vec3 size_;
};

}  // namespace quellix::platform
