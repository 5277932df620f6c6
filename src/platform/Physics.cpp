// Interim world: brute-force ray casts against sphere colliders; replaced by the Bullet world.
#include "platform/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody.h"

namespace quellix::platform {

struct Physics::Impl {
    // Not owned: a collider enters in its OnEnable and must leave through OnDisable before it is
    // destroyed, or raycast() would follow a dangling pointer.
    std::vector<Collider*> colliders;
    Vec3 gravity{0.f, -9.81f, 0.f};
};

Physics::Physics(Engine&) : impl_(std::make_unique<Impl>()) {}
Physics::~Physics() = default;

// Tests every collider in turn, shrinking best to the nearest hit so far. hit is written only when
// a sphere is struck, so on a miss it keeps whatever the caller had in it.
bool Physics::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, std::uint32_t layerMask) {
    float best = maxDistance;
    bool found = false;
    // Unit length makes t below a true distance, comparable with maxDistance, and lets the
    // quadratic drop its leading coefficient.
    const Vec3 d = glm::normalize(ray.direction);
    for (Collider* c : impl_->colliders) {
        if (!(layerMask & layerBit(c->gameObject().layer()))) continue;
        // Must come before the static_cast below, which is valid only for sphere colliders.
        if (c->shape() != Collider::Shape::Sphere) continue;
        const float r = static_cast<SphereCollider*>(c)->radius() * c->transform().lossyScale().x;
        const Vec3 center = c->transform().transformPoint(c->center());
        const Vec3 oc = ray.origin - center;
        const float b = glm::dot(oc, d);
        const float cc = glm::dot(oc, oc) - r * r;
        // Solves t² + 2bt + cc = 0. From the origin along +z to a unit sphere at z = 5: b = -5, cc
        // = 24, disc = 1, so t = 5 - 1 = 4. A negative disc means the line passes the sphere by.
        const float disc = b * b - cc;
        if (disc < 0) continue;
        float t = -b - std::sqrt(disc);
        // The near crossing is behind the origin, so try the far one: from the centre of a unit
        // sphere the roots are -1 and 1, and the hit is at 1. If that is negative too, the whole
        // sphere lies behind.
        if (t < 0) t = -b + std::sqrt(disc);
        if (t < 0 || t > best) continue;
        best = t;
        found = true;
        hit.collider = c;
        hit.gameObject = &c->gameObject();
        hit.distance = t;
        hit.point = ray.origin + d * t;
        hit.normal = glm::normalize(hit.point - center);
    }
    return found;
}

void Physics::setGravity(const Vec3& g) { impl_->gravity = g; }
Vec3 Physics::gravity() const { return impl_->gravity; }
void Physics::step(float) {}
void Physics::deliverContacts() {}
std::size_t Physics::colliderCount() const { return impl_->colliders.size(); }
void Physics::add(Collider* c) { impl_->colliders.push_back(c); }
void Physics::remove(Collider* c) {
    auto& v = impl_->colliders;
    // Erasing a collider that is not in the list does nothing.
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
}
void Physics::add(Rigidbody*) {}
void Physics::remove(Rigidbody*) {}
void Physics::shapeChanged(Collider*) {}

void Collider::setTrigger(bool t) { isTrigger_ = t; changed(); }
void Collider::setCenter(const Vec3& c) { center_ = c; changed(); }
void Collider::changed() {
    if (inWorld_) engine().physics().shapeChanged(this);
}
void Collider::OnEnable() {
    // inWorld_ keeps the collider from being listed twice, and lets changed() skip the world while
    // the collider is out of it.
    if (!inWorld_) { inWorld_ = true; engine().physics().add(this); }
}
void Collider::OnDisable() {
    if (inWorld_) { inWorld_ = false; engine().physics().remove(this); }
}

void Rigidbody::setMass(float m) { mass_ = m; }
void Rigidbody::setUseGravity(bool g) { useGravity_ = g; }
void Rigidbody::setKinematic(bool k) { kinematic_ = k; }
void Rigidbody::setDrag(float d) { drag_ = d; }
void Rigidbody::setAngularDrag(float d) { angularDrag_ = d; }
Vec3 Rigidbody::velocity() const { return velocity_; }
void Rigidbody::setVelocity(const Vec3& v) { velocity_ = v; }
Vec3 Rigidbody::angularVelocity() const { return angularVelocity_; }
void Rigidbody::setAngularVelocity(const Vec3& w) { angularVelocity_ = w; }
void Rigidbody::addForce(const Vec3& f, ForceMode) { pendingForce_ += f; }
void Rigidbody::addTorque(const Vec3& t, ForceMode) { pendingTorque_ += t; }
void Rigidbody::OnEnable() {}
void Rigidbody::OnDisable() {}

}  // namespace quellix::platform
