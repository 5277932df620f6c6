#pragma once
// Position, rotation and scale of a GameObject, local to its parent. World values are
// computed through the parent chain on demand, so a parent's move is seen at once.
#include <cstdint>

#include "platform/core/Math.h"

namespace quellix::platform {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    // The parent object's transform (null at a root): kept here, since every world pose
    // walks up the chain through it.
    Transform* parent() const { return parent_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    // Setting what a transform already holds is no change (many scripts set a pose
    // every frame whether or not it moved).
    void setLocalPosition(const Vec3& p) {
        if (p == localPosition_) return;
        localPosition_ = p;
        touch();
    }
    void setLocalRotation(const Quat& q) {
        if (q == localRotation_) return;
        localRotation_ = q;
        touch();
    }
    void setLocalScale(const Vec3& s) {
        if (s == localScale_) return;
        localScale_ = s;
        touch();
    }
    void setLocalScale(float s) { setLocalScale(Vec3(s)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setPositionAndRotation(const Vec3& p, const Quat& q) { setPosition(p); setRotation(q); }

    // position(), rotation() and lossyScale() in one walk up the parent chain.
    void worldPose(Vec3& position, Quat& rotation, Vec3& scale) const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }

    // Turns the object so that its forward axis points at the target (world space).
    void lookAt(const Vec3& target, const Vec3& worldUp = kUp);
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    void rotate(const Quat& localDelta) { setLocalRotation(localRotation_ * localDelta); }

    // Model matrix from local to world space; kept until this transform or a parent
    // changes (renderers and the physics ask for it every frame).
    const Mat4& localToWorld() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;

    // Change stamps, for those who keep a copy of a world pose (the physics world): the
    // clock counts every change of any transform, and changedSince(t) is true when this
    // transform or one of its parents changed after the clock read t. Reparenting counts.
    static std::uint64_t clock() { return clock_; }
    bool changedSince(std::uint64_t t) const;
    void touch() { stamp_ = ++clock_; }

private:
    friend class GameObject;  // keeps parent_ in step with the object's parent

    inline static std::uint64_t clock_ = 0;
    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::uint64_t stamp_ = ++clock_;
    mutable std::uint64_t worldAt_ = 0;  // clock when world_ was made; 0 = never
    mutable Mat4 world_{1.f};
    // World position and rotation under a parent, kept like world_: scripts and the
    // physics ask for them many times a frame, mostly of transforms that did not move.
    mutable std::uint64_t positionAt_ = 0, rotationAt_ = 0;
    mutable Vec3 position_{0.f};
    mutable Quat rotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
};

}  // namespace quellix::platform
