#pragma once
// The physics world: colliders, rigid bodies, triggers and ray casts, on Bullet.
//
// Colliders are components; an enabled collider on an active object is in the world,
// a disabled one is not, and either change takes effect at once. Kinematic colliders
// (no Rigidbody, or a kinematic one) and every trigger follow their object's transform:
// the world picks up moved transforms before each step and before each ray cast, and
// leaves colliders whose transform did not change alone. Dynamic rigid bodies are moved
// by the world and write their pose back to their object after each step; moving such an
// object's transform by hand teleports the body.
//
// Contacts: after each fixed step the engine calls deliverContacts(), which calls
// OnTriggerEnter / OnTriggerExit (a trigger collider touching any other collider) and
// OnCollisionEnter (two solid colliders, at least one on a dynamic body) on every active,
// enabled component of both objects, once per beginning (or end) of a touch. A touch
// begins when the shapes overlap and ends when they are more than 0.02 apart, so shapes
// resting on each other, or sitting exactly side by side, do not flicker.
// Colliders of one object never touch each other. The order of events within a delivery
// follows the order colliders were added and removed, never addresses, so runs repeat
// exactly.
//
// A collider that leaves the world while touching a trigger (disabled, its object
// deactivated) gives OnTriggerExit to both sides at the next delivery, before that
// step's own events, provided both colliders still exist then; a destroyed collider
// gives none, since there would be no collider left to name. A collider toggled between
// trigger and solid leaves and re-enters the world.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/Math.h"

namespace quellix::platform {

class Collider;
class Rigidbody;
class GameObject;
class Engine;
enum class ForceMode;

struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};
};

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
};

// Layer masks: bit n selects layer n. Layer 5 is the UI layer. Layers outside 0..31
// belong to no mask.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr int kUILayer = 5;
inline constexpr std::uint32_t layerBit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << static_cast<unsigned>(layer) : 0u;
}

class Physics : public EngineSubsystem {
public:
    explicit Physics(Engine& engine);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Nearest hit along the ray within maxDistance (infinity for unlimited) on the given
    // layers, as they are at the time of the call. Triggers are hit too, as ray targets
    // are usually triggers. A collider the ray starts inside is not hit. The direction
    // need not be unit length. False on a miss; a zero or non-finite direction, or a
    // non-finite origin, is a miss with a log line.
    bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, std::uint32_t layerMask = kAllLayers);

    void setGravity(const Vec3& g);
    Vec3 gravity() const;

    // Engine-driven: one fixed step of the world, then the contact callbacks it found.
    void step(float dt);
    void deliverContacts();
    void fixedStep(float dt) override {
        step(dt);
        deliverContacts();
    }
    // Colliders currently in the world.
    std::size_t colliderCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    void add(Collider* c);
    void remove(Collider* c);
    void shapeChanged(Collider* c);
    void add(Rigidbody* rb);
    void remove(Rigidbody* rb);
    void bodyChanged(Rigidbody* rb);
    void kinematicChanged(Rigidbody* rb);
    Vec3 linearVelocity(const Rigidbody& rb) const;
    void setLinearVelocity(Rigidbody& rb, const Vec3& v);
    Vec3 angularVelocity(const Rigidbody& rb) const;
    void setAngularVelocity(Rigidbody& rb, const Vec3& w);
    void applyForce(Rigidbody& rb, const Vec3& f, ForceMode mode);
    void applyTorque(Rigidbody& rb, const Vec3& t, ForceMode mode);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quellix::platform
