// The physics world on Bullet: one discrete dynamics world whose dbvt broadphase also
// answers ray casts, with contacts read from the dispatcher's manifolds after each step.
//
// Every collider is an entry with its own shape. Triggers and kinematic colliders are
// plain collision objects that follow their transform; the solid colliders of a dynamic
// body are the shape of that body (a compound when there are several or one is off
// centre). Entries live in numbered slots; contact pairs are keyed by slot numbers so
// that their order, and so the order of callbacks, does not depend on addresses.
#include "platform/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/physics/Rigidbody.h"

namespace quellix::platform {

namespace {

btVector3 bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vec3 vec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
Quat quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool usable(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           glm::dot(q, q) > 1e-12f;
}

// Broadphase groups. Two solid kinematic colliders never pair (nothing would come of
// it); every other combination does. A dynamic body without solid colliders is in no
// group, so nothing pairs with it and no ray finds it.
constexpr int kDynamicGroup = 1;
constexpr int kKinematicGroup = 2;
constexpr int kTriggerGroup = 4;
constexpr int kAnyGroup = kDynamicGroup | kKinematicGroup | kTriggerGroup;

// Bullet keeps a box's collision margin inside its extents; thin boxes (UI panels are a
// few hundredths deep) need a smaller one than the default or they would turn inside out.
constexpr float kBoxMargin = 0.04f;
constexpr float kMinHalfExtent = 1e-4f;

// A touch begins when two shapes overlap and lasts until they are this far apart, so
// that shapes resting on each other, or sitting exactly side by side like the spheres of
// a chain, do not flicker between touching and not.
constexpr float kTouchRelease = 0.02f;

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms, each
// built and written through up front: 4.4 MB resident, where the busiest levels keep a
// few dozen pairs of colliders close and a chain of 200 trigger spheres about 230. Pairs
// beyond a pool take their memory from the heap instead, so this only sets how many are
// kept ready (0.55 MB).
constexpr int kPooledPairs = 512;

btDefaultCollisionConstructionInfo pooledPairs() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kPooledPairs;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPooledPairs;
    return info;
}

float maxComponent(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }
float minComponent(const Vec3& v) { return std::min(v.x, std::min(v.y, v.z)); }

// Entering intersection of a ray (unit direction) with a sphere; none when the ray
// starts inside.
bool raySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t, Vec3& n) {
    const Vec3 oc = o - c;
    const float cc = glm::dot(oc, oc) - r * r;
    if (cc < 0.f) return false;
    const float b = glm::dot(oc, d);
    if (b > 0.f) return false;  // outside and heading away
    const float disc = b * b - cc;
    if (disc < 0.f) return false;
    t = -b - std::sqrt(disc);
    if (t < 0.f) t = 0.f;
    const Vec3 p = o + d * t;
    n = r > 0.f ? (p - c) / r : -d;
    return true;
}

// Entering intersection with an oriented box, by slabs in the box's frame; none when the
// ray starts inside.
bool rayBox(const Vec3& o, const Vec3& d, const btTransform& tr, const Vec3& half, float& t, Vec3& n) {
    const btMatrix3x3& basis = tr.getBasis();
    const Vec3 lo = vec((bt(o) - tr.getOrigin()) * basis);  // transpose(basis) * v
    const Vec3 ld = vec(bt(d) * basis);
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0.f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ld[i]) < 1e-12f) {
            if (lo[i] < -half[i] || lo[i] > half[i]) return false;
            continue;
        }
        float t1 = (-half[i] - lo[i]) / ld[i];
        float t2 = (half[i] - lo[i]) / ld[i];
        float s = -1.f;  // entering through the -axis face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.f;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0.f) return false;  // starts inside (or degenerate)
    t = tmin;
    Vec3 ln(0.f);
    ln[axis] = sign;
    n = vec(basis * bt(ln));
    return true;
}

// Keeps Bullet from re-bounding every object each step: followers are re-bounded by the
// sync when (and only when) they moved; only bodies the solver moves need it here.
class World : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) updateSingleAabb(m_nonStaticRigidBodies[i]);
    }
};

// Groups as above, and colliders of one object never pair.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return a->getUserPointer() != b->getUserPointer();
    }
};

}  // namespace

struct Physics::Impl {
    struct Body;

    struct Entry {
        enum class Role { Kinematic, Trigger, BodyPart };
        Collider* collider = nullptr;
        GameObject* object = nullptr;
        std::uint32_t slot = 0;
        Role role = Role::Kinematic;
        Body* body = nullptr;           // BodyPart: the body whose shape holds ours
        std::size_t followerIndex = 0;  // Kinematic, Trigger: place in the follower list
        std::unique_ptr<btConvexInternalShape> shape;
        btCollisionObject own;  // Kinematic, Trigger: our object in the world
        // The transform sample the pose and the shape's size were last made from.
        Vec3 pos{0.f}, scale{1.f};
        Quat rot{1.f, 0.f, 0.f, 0.f};
        std::uint64_t sampledAt = 0;  // the transform clock when it was sampled
        bool sampled = false;
        bool badPoseLogged = false;
    };

    struct Body {
        Rigidbody* rb = nullptr;
        GameObject* object = nullptr;
        std::unique_ptr<btRigidBody> body;  // while dynamic
        std::unique_ptr<btCompoundShape> compound;
        btSphereShape placeholder{0.5f};
        bool bodyInWorld = false;
        // No solid colliders: nothing can touch it, so it moves by our own integration
        // (the same steps the world takes for a body without contacts) outside the world.
        bool free = false;
        std::vector<Entry*> parts;  // its solid colliders, in the order they joined
        Vec3 pos{0.f}, scale{1.f};
        Quat rot{1.f, 0.f, 0.f, 0.f};
        std::uint64_t sampledAt = 0;  // the transform clock when pos/rot/scale were read
        bool badPoseLogged = false;
    };

    struct Sample {
        std::uint64_t key;
        float distance;
    };
    struct Pair {
        std::uint64_t key;
        bool trigger;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };
    struct Event {
        Collider* a;
        Collider* b;
        EventKind kind;
    };
    struct LateExit {
        Handle<Collider> a, b;
    };

    explicit Impl(Engine& e)
        : engine(e), config(pooledPairs()), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Fattens a moving collider's broadphase box ahead of its motion, so that a chain
        // sliding along a track re-sorts the tree every few steps rather than every step.
        broadphase.m_prediction = 0.5f;
        world.setGravity(bt(gravity));
    }

    ~Impl() {
        // The world's destructor touches the objects still in it; ours go first.
        for (Entry* e : followers) world.removeCollisionObject(&e->own);
        for (auto& b : bodies)
            if (b->bodyInWorld) world.removeRigidBody(b->body.get());
    }

    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world;
    PairFilter filter;
    Vec3 gravity{0.f, -9.81f, 0.f};

    std::vector<std::unique_ptr<Entry>> slots;  // null where free
    std::vector<std::uint32_t> freeSlots;
    std::vector<Entry*> followers;  // entries with their own collision object
    std::vector<std::unique_ptr<Body>> bodies;
    std::size_t colliderCount = 0;

    std::vector<Sample> samples;
    std::vector<Pair> previous, current;
    std::vector<Event> events;
    std::vector<LateExit> lateExits, deliveringExits;
    btAlignedObjectArray<const btDbvtNode*> rayStack;
    bool badRayLogged = false;

    // --- entries -------------------------------------------------------------------

    static Entry* entryOf(const Collider& c) { return static_cast<Entry*>(c.backend_); }
    static Body* bodyOf(const Rigidbody& rb) { return static_cast<Body*>(rb.backend_); }
    static btRigidBody* dynamicBody(const Rigidbody& rb) {
        Body* b = bodyOf(rb);
        return b ? b->body.get() : nullptr;
    }

    // The rigid body of an object while it is in the world.
    static Body* bodyOnObject(const GameObject& obj) {
        for (const auto& c : obj.components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->inWorld_) return bodyOf(*rb);
        return nullptr;
    }

    static void entriesOnObject(const GameObject& obj, std::vector<Entry*>& out) {
        for (const auto& c : obj.components())
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->inWorld_) out.push_back(entryOf(*col));
    }

    static std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
        if (a > b) std::swap(a, b);
        return (static_cast<std::uint64_t>(a) << 32) | b;
    }

    void addCollider(Collider& c) {
        std::uint32_t slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slot = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        auto entry = std::make_unique<Entry>();
        Entry& e = *entry;
        e.collider = &c;
        e.object = &c.gameObject();
        e.slot = slot;
        if (c.shape() == Collider::Shape::Sphere) {
            auto& sphere = static_cast<SphereCollider&>(c);
            if (!std::isfinite(sphere.radius()) || sphere.radius() < 0.f)
                engine.log().writeParts("SphereCollider on \"", e.object->name(), "\": radius ", sphere.radius(),
                                        " is not usable, the collider has no size");
            e.shape = std::make_unique<btSphereShape>(0.f);
        } else {
            auto& box = static_cast<BoxCollider&>(c);
            const Vec3 s = box.size();
            if (!finite(s) || s.x < 0.f || s.y < 0.f || s.z < 0.f)
                engine.log().writeParts("BoxCollider on \"", e.object->name(), "\": size (", s.x, ", ", s.y, ", ",
                                        s.z, ") is not usable, the collider has no size");
            e.shape = std::make_unique<btBoxShape>(btVector3(1.f, 1.f, 1.f));
        }
        e.shape->setUserPointer(&e);
        e.own.setUserPointer(e.object);
        e.own.setCollisionShape(e.shape.get());
        // Followers must stay active: Bullet skips pairs of two inactive objects.
        e.own.setActivationState(DISABLE_DEACTIVATION);
        slots[slot] = std::move(entry);
        c.backend_ = &e;
        c.inWorld_ = true;
        ++colliderCount;
        attach(e);
        if (e.role == Entry::Role::BodyPart) rebuildBody(*e.body);
    }

    void removeCollider(Collider& c) {
        Entry* e = entryOf(c);
        forgetContacts(*e);
        Body* b = e->role == Entry::Role::BodyPart ? e->body : nullptr;
        detach(*e);
        if (b) rebuildBody(*b);
        c.backend_ = nullptr;
        c.inWorld_ = false;
        c.rigidbody_ = nullptr;
        freeSlots.push_back(e->slot);
        slots[e->slot].reset();
        --colliderCount;
    }

    void shapeChanged(Collider& c) {
        Entry& e = *entryOf(c);
        if (c.isTrigger() != (e.role == Entry::Role::Trigger)) {
            removeCollider(c);
            addCollider(c);
            return;
        }
        sizeShape(e);
        if (e.role == Entry::Role::BodyPart) {
            rebuildBody(*e.body);
        } else if (e.sampled) {
            e.own.setWorldTransform(followerPose(e));
            world.updateSingleAabb(&e.own);
        }
    }

    // Puts an entry into the world in the role its collider and object call for. A
    // body part only joins its body's part list; the caller rebuilds the body.
    void attach(Entry& e) {
        Body* b = bodyOnObject(*e.object);
        e.collider->rigidbody_ = b ? b->rb : nullptr;
        if (e.collider->isTrigger()) e.role = Entry::Role::Trigger;
        else if (b && b->body) e.role = Entry::Role::BodyPart;
        else e.role = Entry::Role::Kinematic;

        if (e.role == Entry::Role::BodyPart) {
            e.body = b;
            e.scale = b->scale;
            e.sampled = false;
            sizeShape(e);
            b->parts.push_back(&e);
            return;
        }
        e.sampled = false;
        if (!sample(e)) {
            // An unusable pose: put it at the origin rather than leave it out of the world.
            e.sampled = true;
            sizeShape(e);
        }
        e.own.setWorldTransform(followerPose(e));
        e.own.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                (e.role == Entry::Role::Trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        const bool trigger = e.role == Entry::Role::Trigger;
        world.addCollisionObject(&e.own, trigger ? kTriggerGroup : kKinematicGroup,
                                 trigger ? kAnyGroup : (kDynamicGroup | kTriggerGroup));
        e.followerIndex = followers.size();
        followers.push_back(&e);
    }

    void detach(Entry& e) {
        if (e.role == Entry::Role::BodyPart) {
            if (e.body) {
                auto& parts = e.body->parts;
                parts.erase(std::remove(parts.begin(), parts.end(), &e), parts.end());
            }
            e.body = nullptr;
            return;
        }
        world.removeCollisionObject(&e.own);
        Entry* last = followers.back();
        followers[e.followerIndex] = last;
        last->followerIndex = e.followerIndex;
        followers.pop_back();
    }

    // Takes up the object's transform; false when it did not change (or is unusable).
    bool sample(Entry& e) {
        // Most colliders do not move between two syncs (several per frame: the step and
        // every ray cast); their change stamps say so without a walk through the poses.
        const Transform& t = e.object->transform();
        if (e.sampled && !t.changedSince(e.sampledAt)) return false;
        e.sampledAt = Transform::clock();
        Vec3 p, s;
        Quat q;
        t.worldPose(p, q, s);
        if (e.sampled && p == e.pos && q == e.rot && s == e.scale) return false;
        if (!finite(p) || !usable(q) || !finite(s)) {
            if (!e.badPoseLogged)
                engine.log().writeParts("Collider on \"", e.object->name(),
                                        "\": its transform is not finite, the collider stays where it was");
            e.badPoseLogged = true;
            return false;
        }
        const bool rescaled = !e.sampled || s != e.scale;
        e.pos = p;
        e.rot = q;
        e.scale = s;
        e.sampled = true;
        if (rescaled) sizeShape(e);
        return true;
    }

    void sizeShape(Entry& e) {
        const Vec3 s = glm::abs(e.scale);
        if (e.collider->shape() == Collider::Shape::Sphere) {
            float r = static_cast<SphereCollider*>(e.collider)->radius();
            if (!std::isfinite(r) || r < 0.f) r = 0.f;
            static_cast<btSphereShape*>(e.shape.get())->setUnscaledRadius(r * maxComponent(s));
        } else {
            Vec3 size = static_cast<BoxCollider*>(e.collider)->size();
            if (!finite(size)) size = Vec3(0.f);
            const Vec3 half = glm::max(glm::abs(size) * 0.5f * s, Vec3(kMinHalfExtent));
            auto* box = static_cast<btBoxShape*>(e.shape.get());
            box->setLocalScaling(bt(half));
            box->setMargin(std::min(kBoxMargin, 0.25f * minComponent(half)));
        }
    }

    btTransform followerPose(const Entry& e) const {
        const Vec3 c = e.pos + e.rot * (e.scale * e.collider->center());
        return btTransform(bt(e.rot), bt(c));
    }

    // --- bodies --------------------------------------------------------------------

    void addBody(Rigidbody& rb) {
        auto body = std::make_unique<Body>();
        Body& b = *body;
        b.rb = &rb;
        b.object = &rb.gameObject();
        bodies.push_back(std::move(body));
        rb.backend_ = &b;
        rb.inWorld_ = true;
        if (!rb.kinematic_) makeDynamic(b);
        rehome(b, true);
    }

    void removeBody(Rigidbody& rb) {
        Body* b = bodyOf(rb);
        std::vector<Entry*> entries;
        entriesOnObject(*b->object, entries);
        for (Entry* e : entries) detach(*e);
        if (b->body) {
            rb.velocity_ = vec(b->body->getLinearVelocity());
            rb.angularVelocity_ = vec(b->body->getAngularVelocity());
            dropDynamic(*b);
        }
        rb.backend_ = nullptr;
        rb.inWorld_ = false;
        for (Entry* e : entries) attach(*e);
        bodies.erase(std::find_if(bodies.begin(), bodies.end(), [b](const auto& p) { return p.get() == b; }));
    }

    void kinematicChanged(Rigidbody& rb) {
        Body& b = *bodyOf(rb);
        std::vector<Entry*> entries;
        entriesOnObject(*b.object, entries);
        for (Entry* e : entries) detach(*e);
        if (rb.kinematic_) {
            rb.velocity_ = Vec3(0.f);
            rb.angularVelocity_ = Vec3(0.f);
            if (b.body) dropDynamic(b);
        } else {
            makeDynamic(b);
        }
        for (Entry* e : entries) attach(*e);
        if (b.body) rebuildBody(b);
    }

    // Moves the object's colliders into (or out of) the body after it changed kind.
    void rehome(Body& b, bool rebuild) {
        std::vector<Entry*> entries;
        entriesOnObject(*b.object, entries);
        for (Entry* e : entries) detach(*e);
        for (Entry* e : entries) attach(*e);
        if (rebuild && b.body) rebuildBody(b);
    }

    void makeDynamic(Body& b) {
        const Transform& t = b.object->transform();
        b.pos = t.position();
        b.rot = t.rotation();
        b.scale = t.lossyScale();
        if (!finite(b.pos) || !usable(b.rot) || !finite(b.scale)) {
            engine.log().writeParts("Rigidbody on \"", b.object->name(),
                                    "\": its transform is not finite, the body starts at the origin");
            b.pos = Vec3(0.f);
            b.rot = kIdentity;
            b.scale = Vec3(1.f);
        }
        btRigidBody::btRigidBodyConstructionInfo info(b.rb->mass_, nullptr, &b.placeholder);
        info.m_startWorldTransform = btTransform(bt(b.rot), bt(b.pos));
        // Drag is applied by the step itself, with our own formula.
        info.m_linearDamping = 0.f;
        info.m_angularDamping = 0.f;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(b.object);
        b.body->setActivationState(DISABLE_DEACTIVATION);
        // Our bodies are pickups, pop-ups and ships spun by hand: the implicit gyroscopic
        // term adds nothing visible and is most of the solver's work for them.
        b.body->setFlags(b.body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        b.body->setLinearVelocity(bt(b.rb->velocity_));
        b.body->setAngularVelocity(bt(b.rb->angularVelocity_));
        b.bodyInWorld = false;
    }

    void dropDynamic(Body& b) {
        if (b.bodyInWorld) world.removeRigidBody(b.body.get());
        b.bodyInWorld = false;
        b.body.reset();
        b.compound.reset();
        b.parts.clear();
    }

    // Gives the body the shape of its current parts and its current mass and gravity;
    // taking it out of the world and back drops Bullet's cached pairs for the old shape.
    void rebuildBody(Body& b) {
        btRigidBody* body = b.body.get();
        if (!body) return;
        if (b.bodyInWorld) world.removeRigidBody(body);
        b.bodyInWorld = false;
        const float mass = b.rb->mass_;
        btVector3 inertia(0.f, 0.f, 0.f);
        btCollisionShape* shape = nullptr;
        int group = kDynamicGroup, mask = kAnyGroup;
        std::unique_ptr<btCompoundShape> compound;
        if (b.parts.empty()) {
            shape = &b.placeholder;
            group = mask = 0;
        } else if (b.parts.size() == 1 && b.parts[0]->collider->center() == Vec3(0.f)) {
            shape = b.parts[0]->shape.get();
        } else {
            compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
            for (Entry* p : b.parts) {
                const btTransform local(btQuaternion::getIdentity(), bt(b.scale * p->collider->center()));
                compound->addChildShape(local, p->shape.get());
            }
            shape = compound.get();
        }
        shape->calculateLocalInertia(mass, inertia);
        body->setCollisionShape(shape);
        b.compound = std::move(compound);
        body->setMassProps(mass, inertia);
        body->updateInertiaTensor();
        if (b.rb->useGravity_) {
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(bt(gravity));
        } else {
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0.f, 0.f, 0.f));
        }
        b.free = b.parts.empty();
        if (b.free) return;
        world.addRigidBody(body, group, mask);
        b.bodyInWorld = true;
    }

    // What the world's step does to a body that nothing touches: forces (gravity among
    // them) change its velocities, then it moves along them; the forces are used up.
    void integrateFree(float dt) {
        for (auto& bp : bodies) {
            Body& b = *bp;
            btRigidBody* body = b.body.get();
            if (!body || !b.free) continue;
            body->applyGravity();
            body->setLinearVelocity(body->getLinearVelocity() + body->getTotalForce() * body->getInvMass() * dt);
            body->setAngularVelocity(body->getAngularVelocity() +
                                     body->getTotalTorque() * body->getInvInertiaTensorWorld() * dt);
            btTransform next;
            body->predictIntegratedTransform(dt, next);
            body->proceedToTransform(next);
            body->clearForces();
        }
    }

    // --- stepping ------------------------------------------------------------------

    void syncFollowers() {
        for (Entry* e : followers) {
            if (!sample(*e)) continue;
            e->own.setWorldTransform(followerPose(*e));
            world.updateSingleAabb(&e->own);
        }
    }

    // A dynamic body whose object was moved by hand jumps to the new pose.
    void syncBodies() {
        for (auto& bp : bodies) {
            Body& b = *bp;
            if (!b.body) continue;
            const Transform& t = b.object->transform();
            if (!t.changedSince(b.sampledAt)) continue;
            b.sampledAt = Transform::clock();
            Vec3 p, s;
            Quat q;
            t.worldPose(p, q, s);
            if (p == b.pos && q == b.rot && s == b.scale) continue;
            if (!finite(p) || !usable(q) || !finite(s)) {
                if (!b.badPoseLogged)
                    engine.log().writeParts("Rigidbody on \"", b.object->name(),
                                            "\": its transform is not finite, the body stays where it was");
                b.badPoseLogged = true;
                continue;
            }
            b.pos = p;
            b.rot = q;
            if (s != b.scale) {
                b.scale = s;
                for (Entry* part : b.parts) {
                    part->scale = s;
                    sizeShape(*part);
                }
                rebuildBody(b);
            }
            b.body->setCenterOfMassTransform(btTransform(bt(q), bt(p)));
            if (b.bodyInWorld) world.updateSingleAabb(b.body.get());
        }
    }

    void applyDrag(float dt) {
        for (auto& bp : bodies) {
            btRigidBody* body = bp->body.get();
            if (!body) continue;
            body->setLinearVelocity(body->getLinearVelocity() * (1.f / (1.f + bp->rb->drag_ * dt)));
            body->setAngularVelocity(body->getAngularVelocity() * (1.f / (1.f + bp->rb->angularDrag_ * dt)));
        }
    }

    void writeBack() {
        for (auto& bp : bodies) {
            Body& b = *bp;
            if (!b.body) continue;
            const btTransform& tr = b.body->getWorldTransform();
            Transform& t = b.object->transform();
            t.setPosition(vec(tr.getOrigin()));
            t.setRotation(quat(tr.getRotation()));
            // What the transform reads back, so that only a move by hand counts as one.
            b.pos = t.position();
            b.rot = t.rotation();
            b.sampledAt = Transform::clock();
            // Ray casts before the next step see the body where it now is.
            if (b.bodyInWorld) world.updateSingleAabb(b.body.get());
        }
    }

    // --- contacts ------------------------------------------------------------------

    static Entry* entryIn(const btCollisionObject* co, int childIndex) {
        const btCollisionShape* s = co->getCollisionShape();
        if (s->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(s);
            if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
            s = compound->getChildShape(childIndex);
        }
        return static_cast<Entry*>(s->getUserPointer());
    }

    void collectContacts() {
        samples.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                const Entry* a = entryIn(m->getBody0(), pt.m_index0);
                const Entry* b = entryIn(m->getBody1(), pt.m_index1);
                if (!a || !b || a == b) continue;
                samples.push_back(Sample{pairKey(a->slot, b->slot), pt.getDistance()});
            }
        }
        std::sort(samples.begin(), samples.end(),
                  [](const Sample& x, const Sample& y) { return x.key < y.key; });

        current.clear();
        for (std::size_t i = 0; i < samples.size();) {
            const std::uint64_t key = samples[i].key;
            float nearest = samples[i].distance;
            for (++i; i < samples.size() && samples[i].key == key; ++i) nearest = std::min(nearest, samples[i].distance);
            const bool was = std::binary_search(previous.begin(), previous.end(), Pair{key, false});
            if (nearest > (was ? kTouchRelease : 0.f)) continue;
            keepPair(key);
        }
        // Bullet's sphere pairs keep no points once apart, so whether such a touch lasts
        // is measured here.
        for (const Pair& p : previous) {
            if (std::binary_search(samples.begin(), samples.end(), Sample{p.key, 0.f},
                                   [](const Sample& x, const Sample& y) { return x.key < y.key; }))
                continue;
            const Entry& a = *slots[p.key >> 32];
            const Entry& b = *slots[p.key & 0xFFFFFFFFu];
            if (a.collider->shape() != Collider::Shape::Sphere || b.collider->shape() != Collider::Shape::Sphere) continue;
            const float gap = glm::distance(sphereCenter(a), sphereCenter(b)) - sphereRadius(a) - sphereRadius(b);
            if (gap <= kTouchRelease) current.push_back(p);
        }
        std::sort(current.begin(), current.end());

        // Both lists are sorted: walk them together for the touches that began and ended.
        std::size_t p = 0, c = 0;
        while (p < previous.size() || c < current.size()) {
            if (c == current.size() || (p < previous.size() && previous[p].key < current[c].key)) {
                if (previous[p].trigger) events.push_back(eventFor(previous[p].key, EventKind::TriggerExit));
                ++p;
            } else if (p == previous.size() || current[c].key < previous[p].key) {
                events.push_back(eventFor(current[c].key, current[c].trigger ? EventKind::TriggerEnter
                                                                             : EventKind::CollisionEnter));
                ++c;
            } else {
                ++p;
                ++c;
            }
        }
        previous.swap(current);
    }

    void keepPair(std::uint64_t key) {
        const Entry& a = *slots[key >> 32];
        const Entry& b = *slots[key & 0xFFFFFFFFu];
        const bool trigger = a.role == Entry::Role::Trigger || b.role == Entry::Role::Trigger;
        if (!trigger && a.role != Entry::Role::BodyPart && b.role != Entry::Role::BodyPart) return;
        current.push_back(Pair{key, trigger});
    }

    // Where a sphere entry is in the world now, for bodies and followers alike.
    static Vec3 sphereCenter(const Entry& e) {
        if (e.role != Entry::Role::BodyPart) return vec(e.own.getWorldTransform().getOrigin());
        const btTransform& tr = e.body->body->getWorldTransform();
        return vec(tr * bt(e.body->scale * e.collider->center()));
    }
    static float sphereRadius(const Entry& e) { return static_cast<const btSphereShape*>(e.shape.get())->getRadius(); }

    Event eventFor(std::uint64_t key, EventKind kind) const {
        return Event{slots[key >> 32]->collider, slots[key & 0xFFFFFFFFu]->collider, kind};
    }

    // A collider leaving the world ends its touches now; the trigger ones are told at the
    // next delivery, if both colliders are still there then.
    void forgetContacts(const Entry& e) {
        auto touches = [&e](const Pair& p) {
            return static_cast<std::uint32_t>(p.key >> 32) == e.slot ||
                   static_cast<std::uint32_t>(p.key & 0xFFFFFFFFu) == e.slot;
        };
        for (const Pair& p : previous)
            if (touches(p) && p.trigger) {
                const Event ev = eventFor(p.key, EventKind::TriggerExit);
                lateExits.push_back(LateExit{Handle<Collider>(ev.a), Handle<Collider>(ev.b)});
            }
        previous.erase(std::remove_if(previous.begin(), previous.end(), touches), previous.end());
    }

    static void notify(GameObject& obj, Collider& other, EventKind kind) {
        const auto& comps = obj.components();
        const std::size_t n = comps.size();
        // Callbacks may add components; only those there when delivery began are told.
        for (std::size_t i = 0; i < n && i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (!c->callbacks_ || !c->enabledCalled_ || c->destroyPending_ || !obj.activeInHierarchy()) continue;
            switch (kind) {
                case EventKind::TriggerEnter: c->OnTriggerEnter(other); break;
                case EventKind::TriggerExit: c->OnTriggerExit(other); break;
                case EventKind::CollisionEnter: c->OnCollisionEnter(other); break;
            }
        }
    }

    static void deliver(Collider& a, Collider& b, EventKind kind) {
        notify(a.gameObject(), b, kind);
        notify(b.gameObject(), a, kind);
    }

    // --- ray casts -----------------------------------------------------------------

    struct RayQuery : btDbvt::ICollide {
        using btDbvt::ICollide::Process;
        Vec3 origin{0.f}, dir{0.f};
        float best = 0.f;
        std::uint32_t mask = 0;
        Entry* hit = nullptr;
        Vec3 normal{0.f};

        void Process(const btDbvtNode* leaf) override {
            const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
            if (proxy->m_collisionFilterGroup == 0) return;
            const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* obj = static_cast<const GameObject*>(co->getUserPointer());
            if (!(mask & layerBit(obj->layer()))) return;
            const btCollisionShape* shape = co->getCollisionShape();
            const btTransform& tr = co->getWorldTransform();
            if (shape->isCompound()) {
                const auto* compound = static_cast<const btCompoundShape*>(shape);
                for (int i = 0; i < compound->getNumChildShapes(); ++i)
                    test(compound->getChildShape(i), tr * compound->getChildTransform(i));
            } else {
                test(shape, tr);
            }
        }

        void test(const btCollisionShape* shape, const btTransform& tr) {
            auto* e = static_cast<Entry*>(shape->getUserPointer());
            if (!e) return;
            float t = 0.f;
            Vec3 n(0.f);
            bool found;
            if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
                const float r = static_cast<const btSphereShape*>(shape)->getRadius();
                found = raySphere(origin, dir, vec(tr.getOrigin()), r, t, n);
            } else {
                const Vec3 half = vec(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
                found = rayBox(origin, dir, tr, half, t, n);
            }
            if (found && t <= best && (!hit || t < best)) {
                best = t;
                hit = e;
                normal = n;
            }
        }
    };
};

// --- Physics ------------------------------------------------------------------------

Physics& Engine::physics() {
    if (EngineSubsystem* p = subsystem(Subsystem::Physics)) return static_cast<Physics&>(*p);
    return static_cast<Physics&>(addSubsystem(Subsystem::Physics, std::make_unique<Physics>(*this)));
}

Physics::Physics(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
Physics::~Physics() = default;

bool Physics::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, std::uint32_t layerMask) {
    Impl& w = *impl_;
    const float len = glm::length(ray.direction);
    if (!finite(ray.origin) || !std::isfinite(len) || len <= 0.f || std::isnan(maxDistance)) {
        if (!w.badRayLogged)
            w.engine.log().writeParts("Physics: ray cast from (", ray.origin.x, ", ", ray.origin.y, ", ", ray.origin.z,
                                      ") along (", ray.direction.x, ", ", ray.direction.y, ", ", ray.direction.z,
                                      ") over ", maxDistance, " is not usable, it hits nothing (logged once)");
        w.badRayLogged = true;
        return false;
    }
    if (maxDistance < 0.f || w.colliderCount == 0) return false;
    w.syncFollowers();
    w.syncBodies();

    // An unlimited ray only needs to reach past everything in the world.
    btVector3 lo, hi;
    w.broadphase.getBroadphaseAabb(lo, hi);
    float reach = 0.f;
    for (int i = 0; i < 8; ++i) {
        const btVector3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
        reach = std::max(reach, (corner - bt(ray.origin)).length());
    }
    const float length = std::min(maxDistance, reach + 1.f);

    Impl::RayQuery q;
    q.origin = ray.origin;
    q.dir = ray.direction / len;
    q.best = length;
    q.mask = layerMask;
    const btVector3 from = bt(q.origin);
    const btVector3 to = bt(q.origin + q.dir * length);
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = q.dir[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / q.dir[i];
        signs[i] = inverse[i] < 0.f;
    }
    const btVector3 zero(0.f, 0.f, 0.f);
    for (btDbvt& tree : w.broadphase.m_sets)
        tree.rayTestInternal(tree.m_root, from, to, inverse, signs, length, zero, zero, w.rayStack, q);
    if (!q.hit) return false;
    hit.collider = q.hit->collider;
    hit.gameObject = q.hit->object;
    hit.distance = q.best;
    hit.point = q.origin + q.dir * q.best;
    hit.normal = q.normal;
    return true;
}

void Physics::setGravity(const Vec3& g) {
    if (!finite(g)) {
        impl_->engine.log().writeParts("Physics: gravity (", g.x, ", ", g.y, ", ", g.z, ") refused, it must be finite");
        return;
    }
    impl_->gravity = g;
    impl_->world.setGravity(bt(g));
    for (auto& b : impl_->bodies)
        if (b->free && b->body && b->rb->useGravity_) b->body->setGravity(bt(g));
}

Vec3 Physics::gravity() const { return impl_->gravity; }

void Physics::step(float dt) {
    Impl& w = *impl_;
    w.events.clear();
    if (!std::isfinite(dt) || dt <= 0.f) {
        w.engine.log().writeParts("Physics: step of ", dt, " s refused, it must be positive");
        return;
    }
    w.syncFollowers();
    w.syncBodies();
    w.applyDrag(dt);
    w.world.stepSimulation(dt, 0, dt);
    w.integrateFree(dt);
    w.writeBack();
    w.collectContacts();
}

void Physics::deliverContacts() {
    Impl& w = *impl_;
    // Exits of colliders that left the world come first; new ones made by these
    // callbacks wait for the next delivery.
    w.deliveringExits.swap(w.lateExits);
    for (const Impl::LateExit& x : w.deliveringExits) {
        Collider* a = x.a.get();
        Collider* b = x.b.get();
        if (a && b) Impl::deliver(*a, *b, Impl::EventKind::TriggerExit);
    }
    w.deliveringExits.clear();
    // Colliders stay allocated until the end of the frame, so every event's pair is
    // still there even when a callback took one of them out of the world.
    for (std::size_t i = 0; i < w.events.size(); ++i) {
        const Impl::Event ev = w.events[i];
        Impl::deliver(*ev.a, *ev.b, ev.kind);
    }
    w.events.clear();
}

std::size_t Physics::colliderCount() const { return impl_->colliderCount; }

void Physics::add(Collider* c) { impl_->addCollider(*c); }
void Physics::remove(Collider* c) { impl_->removeCollider(*c); }
void Physics::shapeChanged(Collider* c) { impl_->shapeChanged(*c); }
void Physics::add(Rigidbody* rb) { impl_->addBody(*rb); }
void Physics::remove(Rigidbody* rb) { impl_->removeBody(*rb); }

void Physics::bodyChanged(Rigidbody* rb) {
    if (Impl::Body* b = Impl::bodyOf(*rb); b && b->body) impl_->rebuildBody(*b);
}

void Physics::kinematicChanged(Rigidbody* rb) { impl_->kinematicChanged(*rb); }

Vec3 Physics::linearVelocity(const Rigidbody& rb) const {
    if (const btRigidBody* body = Impl::dynamicBody(rb)) return vec(body->getLinearVelocity());
    return rb.velocity_;
}

void Physics::setLinearVelocity(Rigidbody& rb, const Vec3& v) {
    if (btRigidBody* body = Impl::dynamicBody(rb)) body->setLinearVelocity(bt(v));
    else rb.velocity_ = v;
}

Vec3 Physics::angularVelocity(const Rigidbody& rb) const {
    if (const btRigidBody* body = Impl::dynamicBody(rb)) return vec(body->getAngularVelocity());
    return rb.angularVelocity_;
}

void Physics::setAngularVelocity(Rigidbody& rb, const Vec3& w) {
    if (btRigidBody* body = Impl::dynamicBody(rb)) body->setAngularVelocity(bt(w));
    else rb.angularVelocity_ = w;
}

void Physics::applyForce(Rigidbody& rb, const Vec3& f, ForceMode mode) {
    btRigidBody* body = Impl::dynamicBody(rb);
    if (!body) {
        // Not simulated: continuous forces have no step to act in; kicks change the
        // velocity the body will start with, unless it is kinematic.
        if (rb.kinematic_) return;
        if (mode == ForceMode::Impulse) rb.velocity_ += f / rb.mass_;
        else if (mode == ForceMode::VelocityChange) rb.velocity_ += f;
        return;
    }
    switch (mode) {
        case ForceMode::Force: body->applyCentralForce(bt(f)); break;
        case ForceMode::Acceleration: body->applyCentralForce(bt(f * rb.mass_)); break;
        case ForceMode::Impulse: body->applyCentralImpulse(bt(f)); break;
        case ForceMode::VelocityChange: body->setLinearVelocity(body->getLinearVelocity() + bt(f)); break;
    }
}

void Physics::applyTorque(Rigidbody& rb, const Vec3& t, ForceMode mode) {
    btRigidBody* body = Impl::dynamicBody(rb);
    if (!body) {
        if (rb.kinematic_) return;
        // Without a body there is no inertia to turn a torque impulse into a spin.
        if (mode == ForceMode::VelocityChange) rb.angularVelocity_ += t;
        return;
    }
    // World inertia times a vector: rotate into the body frame, scale, rotate back.
    auto inertiaTimes = [body](const btVector3& v) {
        const btMatrix3x3& basis = body->getWorldTransform().getBasis();
        return basis * ((v * basis) * body->getLocalInertia());
    };
    switch (mode) {
        case ForceMode::Force: body->applyTorque(bt(t)); break;
        case ForceMode::Acceleration: body->applyTorque(inertiaTimes(bt(t))); break;
        case ForceMode::Impulse: body->applyTorqueImpulse(bt(t)); break;
        case ForceMode::VelocityChange: body->setAngularVelocity(body->getAngularVelocity() + bt(t)); break;
    }
}

}  // namespace quellix::platform
