/*
 * Computes world-space position, rotation, scale and matrix from local values by following the
 * parent chain. Matrix, position and rotation are cached with the clock value at which they were
 * computed, and changedSince() decides whether a cache still holds. World setters convert into the
 * parent's space and go through the local setters.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

namespace quellix::platform {

const Mat4& Transform::localToWorld() const {
    // Zero marks a matrix that was never computed.
    if (worldAt_ != 0 && !changedSince(worldAt_)) return world_;
    // Translation * rotation * scale, put together column by column.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    Mat4 m(1.f);
    // Scaling each rotation column equals rotation * scale without a full matrix product.
    for (int c = 0; c < 3; ++c) m[c] = Vec4(r[c] * localScale_[c], 0.f);
    m[3] = Vec4(localPosition_, 1.f);
    if (const Transform* p = parent()) m = p->localToWorld() * m;
    world_ = m;
    worldAt_ = clock_;
    return world_;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    if (!p) return localPosition_;
    if (positionAt_ != 0 && !changedSince(positionAt_)) return position_;
    position_ = p->transformPoint(localPosition_);
    positionAt_ = clock_;
    return position_;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    if (!p) return localRotation_;
    if (rotationAt_ != 0 && !changedSince(rotationAt_)) return rotation_;
    rotation_ = p->rotation() * localRotation_;
    rotationAt_ = clock_;
    return rotation_;
}

// Multiplies scales axis by axis and ignores rotation: parent (2,1,1) and child (1,3,1) give
// (2,3,1) even when the child is turned.
Vec3 Transform::lossyScale() const {
    if (const Transform* p = parent()) return p->lossyScale() * localScale_;
    return localScale_;
}

// Gets all three in one walk to the root, leaving the caches alone. With a parent at x = 1, scale
// 2 and no rotation, local x = 3 becomes 1 + 2 * 3 = 7.
void Transform::worldPose(Vec3& position, Quat& rotation, Vec3& scale) const {
    Vec3 p = localPosition_;
    Quat q = localRotation_;
    Vec3 s = localScale_;
    for (const Transform* a = parent(); a; a = a->parent()) {
        p = a->localPosition_ + a->localRotation_ * (a->localScale_ * p);
        q = a->localRotation_ * q;
        s = a->localScale_ * s;
    }
    position = p;
    rotation = q;
    scale = s;
}

void Transform::setPosition(const Vec3& p) {
    const Transform* par = parent();
    setLocalPosition(par ? par->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quat& q) {
    const Transform* par = parent();
    setLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

// Ancestors count too, since moving a parent moves its children. A stamp equal to t counts as
// unchanged.
bool Transform::changedSince(std::uint64_t t) const {
    for (const Transform* a = this; a; a = a->parent())
        if (a->stamp_ > t) return true;
    return false;
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(dir) < 1e-9f) return;
    setRotation(LookRotation(dir, worldUp));
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    if (const Transform* par = parent()) return par->transformPoint(p);
    return p;
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    Vec3 p = world;
    // Undoes the outermost ancestor first, the reverse of transformPoint().
    if (const Transform* par = parent()) p = par->inverseTransformPoint(world);
    p = glm::inverse(localRotation_) * (p - localPosition_);
    const Vec3 s = localScale_;
    // An axis with zero scale cannot be inverted and yields 0 instead of dividing by zero.
    return Vec3(s.x != 0.f ? p.x / s.x : 0.f, s.y != 0.f ? p.y / s.y : 0.f, s.z != 0.f ? p.z / s.z : 0.f);
}

}  // namespace quellix::platform
