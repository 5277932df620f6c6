#pragma once
// The physics world: colliders, rigid bodies, triggers and ray casts.
//
// Colliders are components; an enabled collider on an active object is in the world,
// a disabled one is not. Kinematic colliders (no Rigidbody, or a kinematic one) follow
// their object's transform; the world picks up moved transforms before each step and
// before each ray cast. Dynamic rigid bodies are moved by the world and write their pose
// back to their object after each step.
//
// Contacts: after each fixed step the engine calls deliverContacts(), which calls
// OnTriggerEnter / OnTriggerExit (a trigger collider touching any collider) and
// OnCollisionEnter (two solid colliders, at least one dynamic) on every active component
// of both objects, once per beginning (or end) of a touch.
#include <cstdint>
#include <memory>

#include "platform/Math.h"

namespace quellix::platform {

class Collider;
class Rigidbody;
class GameObject;
class Engine;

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

// Layer masks: bit n selects layer n. Layer 5 is the UI layer.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr int kUILayer = 5;
inline constexpr std::uint32_t layerBit(int layer) { return 1u << static_cast<unsigned>(layer); }

class Physics {
public:
    explicit Physics(Engine& engine);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Nearest hit along the ray within maxDistance (infinity for unlimited) on the given
    // layers; triggers are hit too, as ray targets are usually triggers. False on a miss.
    bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, std::uint32_t layerMask = kAllLayers);

    void setGravity(const Vec3& g);
    Vec3 gravity() const;

    // Engine-driven.
    void step(float dt);
    void deliverContacts();
    std::size_t colliderCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    void add(Collider* c);
    void remove(Collider* c);
    void add(Rigidbody* rb);
    void remove(Rigidbody* rb);
    void shapeChanged(Collider* c);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quellix::platform
