// The physics world through a real engine: ray casts, rigid bodies, trigger and
// collision callbacks, determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/CompilerQuirks.h"

using namespace quellix::platform;

namespace {

// Several expected values are worked out by hand as n * kStep or f * kStep, so they hold only
// while a frame of this length advances the physics by exactly one step.
constexpr float kStep = 0.02f;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Records every contact callback as "object:Kind:other object".
class ContactProbe : public Component {
public:
    explicit ContactProbe(std::vector<std::string>& out) : out_(out) {}
    // Optional hook that lets a test destroy or deactivate objects in the middle of a delivery. It
    // may be left unset.
    std::function<void(ContactProbe&, Collider&)> onTriggerEnter;

protected:
    void OnTriggerEnter(Collider& other) override {
        // Recorded before the hook runs, so the entry is in the list even when the hook destroys
        // this very object.
        rec("TriggerEnter", other);
        if (onTriggerEnter) onTriggerEnter(*this, other);
    }
    void OnTriggerExit(Collider& other) override { rec("TriggerExit", other); }
    void OnCollisionEnter(Collider& other) override { rec("CollisionEnter", other); }

private:
    void rec(const char* what, Collider& other) {
        out_.push_back(gameObject().name() + ":" + what + ":" + other.gameObject().name());
    }
    // A reference, so several probes can append to one list. The order of its entries is then the
    // order of delivery across objects, which the tests compare as well.
    std::vector<std::string>& out_;
};

using Calls = std::vector<std::string>;

// Places a bare sphere collider without a Rigidbody. Such an object stays where the test puts it,
// and ball() builds on it to get a moving one.
GameObject* sphereAt(Engine& e, const char* name, const Vec3& p, float r, int layer = 0) {
    GameObject* o = e.createObject(name);
    o->transform().setPosition(p);
    o->setLayer(layer);
    o->addComponent<SphereCollider>(r);
    return o;
}

// The size is the full edge length, not the half extent: a box of 2 at z = 20 has its near face at
// z = 19.
GameObject* boxAt(Engine& e, const char* name, const Vec3& p, const Vec3& size, int layer = 0) {
    GameObject* o = e.createObject(name);
    o->transform().setPosition(p);
    o->setLayer(layer);
    o->addComponent<BoxCollider>(size);
    return o;
}

// Name of the object hit, or "" on a miss.
std::string hitName(Engine& e, const Vec3& origin, const Vec3& dir, float maxDistance = kInf,
                    std::uint32_t mask = kAllLayers, RaycastHit* out = nullptr) {
    RaycastHit hit;
    if (!e.physics().raycast(Ray{origin, dir}, maxDistance, hit, mask)) return "";
    // Written on a hit alone. After a miss the caller's RaycastHit still holds whatever it held
    // before, so check the returned name first.
    if (out) *out = hit;
    return hit.gameObject->name();
}

// Each frame passes exactly kStep, so n frames stand for n physics steps.
void runSteps(Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.runFrame(kStep);
}

// --- ray casts ------------------------------------------------------------------------

struct RayScene : ::testing::Test {
    Engine e;
    // Runs before each test of the fixture, on a fresh engine. Seen from the origin along +z, the
    // surfaces lie at 4 (near), 9 (far), 14.99 (panel) and 19 (crate), while "aside" is reached
    // along +x at 5. The distances in the table come from these.
    void SetUp() override {
        sphereAt(e, "near", {0, 0, 5}, 1.f);
        sphereAt(e, "far", {0, 0, 10}, 1.f);
        GameObject* ui = boxAt(e, "panel", {0, 0, 15}, {4, 4, 0.02f}, kUILayer);
        // Ray casts report triggers too: the table expects this panel as a hit, at 15 less half
        // its 0.02 thickness.
        ui->getComponent<Collider>()->setTrigger(true);
        boxAt(e, "crate", {0, 0, 20}, {2, 2, 2}, 3);
        sphereAt(e, "aside", {6, 0, 0}, 1.f, 3);
    }
};

// Each row casts one ray through the scene and gives the object it should report and how far away.
// Starting inside "near" at z = 5, for example, the ray passes out of it and meets the front of
// "far" at z = 9, a distance of 4.
TEST_F(RayScene, NearestHitWithinLengthAndLayers) {
    struct Case {
        const char* what;
        Vec3 origin, dir;
        float maxDistance;
        std::uint32_t mask;
        std::string expected;
        float distance;
    };
    // Clears the bit of layer 0, which holds "near" and "far", so the ray goes through both and
    // the panel becomes the nearest candidate.
    const std::uint32_t notDefault = kAllLayers & ~layerBit(0);
    const Case cases[] = {
        {"nearest of several", {0, 0, 0}, {0, 0, 1}, kInf, kAllLayers, "near", 4.f},
        {"direction need not be unit", {0, 0, 0}, {0, 0, 7}, kInf, kAllLayers, "near", 4.f},
        {"just short of the nearest", {0, 0, 0}, {0, 0, 1}, 3.99f, kAllLayers, "", 0.f},
        {"just long enough", {0, 0, 0}, {0, 0, 1}, 4.01f, kAllLayers, "near", 4.f},
        {"mask skips layer 0: the UI trigger", {0, 0, 0}, {0, 0, 1}, kInf, notDefault, "panel", 14.99f},
        {"UI layer only", {0, 0, 0}, {0, 0, 1}, kInf, layerBit(kUILayer), "panel", 14.99f},
        {"layer 3 only: the box behind", {0, 0, 0}, {0, 0, 1}, kInf, layerBit(3), "crate", 19.f},
        {"empty mask", {0, 0, 0}, {0, 0, 1}, kInf, 0u, "", 0.f},
        {"from behind", {0, 0, 30}, {0, 0, -1}, kInf, kAllLayers, "crate", 9.f},
        {"starting inside a sphere skips it", {0, 0, 5}, {0, 0, 1}, kInf, kAllLayers, "far", 4.f},
        {"sideways", {0, 0, 0}, {1, 0, 0}, kInf, kAllLayers, "aside", 5.f},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, kInf, kAllLayers, "", 0.f},
        {"grazing past", {0, 1.01f, 0}, {0, 0, 1}, 12.f, kAllLayers, "", 0.f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        EXPECT_EQ(hitName(e, c.origin, c.dir, c.maxDistance, c.mask, &hit), c.expected) << c.what;
        // A row that expects a miss has no hit to examine; its distance is a mere placeholder.
        if (!c.expected.empty()) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
            // The distance is in world units and not in multiples of dir, hence the normalize: for
            // dir (0,0,7) the point is still 4 away, not 28.
            EXPECT_NEAR(glm::length(hit.point - (c.origin + glm::normalize(c.dir) * c.distance)), 0.f, 1e-3f) << c.what;
            // The normal points back at the ray's origin. The dot product is -1 exactly because
            // the rays in the table strike their surfaces head on; a slanted hit would give a
            // value nearer 0.
            EXPECT_NEAR(glm::dot(hit.normal, glm::normalize(c.dir)), -1.f, 1e-3f) << c.what;
            EXPECT_EQ(hit.collider, hit.gameObject->getComponent<Collider>()) << c.what;
        }
    }
}

// Changes one property at a time and casts again without running a frame. Queries must therefore
// read the current state of components and transforms, not what the last step stored.
TEST_F(RayScene, FollowsEnableActiveLayerAndMoves) {
    GameObject* near = e.findByName("near");
    auto* col = near->getComponent<SphereCollider>();
    const Vec3 o(0.f), fwd(0, 0, 1);

    col->setEnabled(false);
    EXPECT_EQ(hitName(e, o, fwd), "far") << "a disabled collider is out at once";
    col->setEnabled(true);
    EXPECT_EQ(hitName(e, o, fwd), "near");

    near->setActive(false);
    EXPECT_EQ(hitName(e, o, fwd), "far") << "a deactivated object is out at once";
    near->setActive(true);
    EXPECT_EQ(hitName(e, o, fwd), "near");

    near->setLayer(2);
    EXPECT_EQ(hitName(e, o, fwd, kInf, ~layerBit(2)), "far") << "the layer counts as it is at the cast";
    // Back to the default layer, so that the checks below depend on the position alone.
    near->setLayer(0);

    near->transform().setPosition({0, 3, 5});
    EXPECT_EQ(hitName(e, o, fwd), "far") << "moved away, without a step in between";
    RaycastHit hit;
    EXPECT_EQ(hitName(e, {0, 3, 0}, fwd, kInf, kAllLayers, &hit), "near") << "and found at its new place";
    // The sphere is centred at z = 5 with radius 1, so its front is at z = 4.
    EXPECT_NEAR(hit.distance, 4.f, 1e-4f);

    // The sphere grows about its centre at z = 5, which brings the front to 5 - 2 = 3.
    col->setRadius(2.f);
    EXPECT_EQ(hitName(e, {0, 3, 0}, fwd, kInf, kAllLayers, &hit), "near");
    EXPECT_NEAR(hit.distance, 3.f, 1e-4f) << "a new radius counts at once";
    // The centre is an offset from the object's position: the sphere now sits at 5 - 1 = 4, and
    // with radius 2 its front is at z = 2.
    col->setCenter({0, 0, -1});
    EXPECT_EQ(hitName(e, {0, 3, 0}, fwd, kInf, kAllLayers, &hit), "near");
    EXPECT_NEAR(hit.distance, 2.f, 1e-4f) << "so does a new center";
}

// Collider shapes are given in local units and must go through the whole chain of transforms
// before a ray meets them. The objects lie apart from one another, so each cast has one candidate
// in its path.
TEST(PhysicsRay, ScaleRotationAndHierarchyApply) {
    Engine e;
    GameObject* parent = e.createObject("parent");
    parent->transform().setLocalScale(2.f);
    GameObject* child = e.createObject("child", parent);
    child->transform().setLocalPosition({0, 0, 5});  // world (0,0,10)
    child->addComponent<SphereCollider>(1.f);        // world radius 2

    RaycastHit hit;
    ASSERT_EQ(hitName(e, {0, 0, 0}, {0, 0, 1}, kInf, kAllLayers, &hit), "child");
    // Centre at 10 less the scaled radius of 2.
    EXPECT_NEAR(hit.distance, 8.f, 1e-4f);

    // The child's local offset of 5 is still scaled by 2, so it lands at 10 + 5 * 2 = 20 and its
    // front at 18. The child itself is not touched, which shows that a parent's change reaches the
    // child's collider.
    parent->transform().setPosition({0, 0, 10});  // child now at z = 20
    ASSERT_EQ(hitName(e, {0, 0, 0}, {0, 0, 1}, kInf, kAllLayers, &hit), "child");
    EXPECT_NEAR(hit.distance, 18.f, 1e-4f) << "a parent's move carries the child";

    // A cube turned 45° about y shows an edge to a ray along x.
    GameObject* cube = boxAt(e, "cube", {5, 0, 0}, {2, 2, 2});
    // The edge stands half a diagonal in front of the centre: for a side of 2 that is sqrt(2), so
    // the hit comes at about 5 - 1.414 = 3.586 instead of 4.
    cube->transform().setRotation(AngleAxisDegrees(45.f, kUp));
    ASSERT_EQ(hitName(e, {0, 0.5f, 0}, {1, 0, 0}, kInf, kAllLayers, &hit), "cube");
    EXPECT_NEAR(hit.distance, 5.f - std::sqrt(2.f), 1e-4f);

    // Non-uniform scale stretches a box along its own axes.
    GameObject* plank = boxAt(e, "plank", {0, 10, 0}, {1, 1, 1});
    // The unit box becomes 8 long in x, so its end face is at x = -4, which is 6 from the ray's
    // origin at -10.
    plank->transform().setLocalScale(Vec3(8, 1, 1));
    ASSERT_EQ(hitName(e, {-10, 10, 0}, {1, 0, 0}, kInf, kAllLayers, &hit), "plank");
    EXPECT_NEAR(hit.distance, 6.f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-5f);

    // A sphere takes its largest scale axis.
    GameObject* egg = sphereAt(e, "egg", {0, -10, 0}, 1.f);
    // The radius becomes 3 in all directions, even along x where the scale is 1. The ray from x =
    // -10 therefore meets the surface at -3, after 7.
    egg->transform().setLocalScale(Vec3(1, 3, 1));
    ASSERT_EQ(hitName(e, {-10, -10, 0}, {1, 0, 0}, kInf, kAllLayers, &hit), "egg");
    EXPECT_NEAR(hit.distance, 7.f, 1e-4f);
}

TEST(PhysicsRay, ManyCollidersNearestWins) {
    // Enough colliders that the broadphase tree has depth; the ray must still find the
    // nearest, whatever order the tree visits them in.
    Engine e;
    for (int i = 0; i < 300; ++i) {
        // 37 and 300 share no factor, so i * 37 % 300 takes each value from 0 to 299 once. The
        // depths run from 5 to 304 without a repeat but in a scattered order (5, 42, 79, ...), so
        // creation order says little about nearness.
        const float z = 5.f + static_cast<float>((i * 37) % 300);
        QX_BOGUS_RESTRICT_BEGIN
        sphereAt(e, ("s" + std::to_string(i)).c_str(), {static_cast<float>(i % 3) * 0.5f, 0, z}, 1.f);
        QX_BOGUS_RESTRICT_END
    }
    RaycastHit hit;
    ASSERT_TRUE(e.physics().raycast(Ray{{0, 0, 0}, {0, 0, 1}}, kInf, hit));
    // "s0" is the sphere at z = 5 and x = 0, with its front at 4. The sphere at z = 6 is also off
    // the axis, so there is no tie for the nearest.
    EXPECT_NEAR(hit.distance, 4.f, 1e-4f);
    EXPECT_EQ(hit.gameObject->name(), "s0");
}

// A ray that cannot be cast must come back as false rather than as a made-up hit, and a refused
// setter must leave the collider usable.
TEST(PhysicsRay, BadInputIsAMissWithALogLine) {
    Engine e;
    sphereAt(e, "s", {0, 0, 5}, 1.f);
    RaycastHit hit;
    // A zero direction has no unit vector; normalizing it would divide by zero and spread NaN
    // through the query.
    EXPECT_FALSE(e.physics().raycast(Ray{{0, 0, 0}, {0, 0, 0}}, kInf, hit));
    EXPECT_TRUE(e.log().contains("ray cast"));
    // Comparisons with NaN are false, so a plain test such as maxDistance < 0 would let it
    // through. That is why it is tried both in the origin and in the length, next to an ordinary
    // negative length.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(e.physics().raycast(Ray{{nan, 0, 0}, {0, 0, 1}}, kInf, hit));
    EXPECT_FALSE(e.physics().raycast(Ray{{0, 0, 0}, {0, 0, 1}}, nan, hit));
    EXPECT_FALSE(e.physics().raycast(Ray{{0, 0, 0}, {0, 0, 1}}, -1.f, hit));

    auto* s = e.findByName("s")->getComponent<SphereCollider>();
    s->setRadius(-2.f);
    EXPECT_EQ(s->radius(), 1.f) << "a bad radius is refused and the old one kept";
    EXPECT_TRUE(e.log().contains("radius -2 refused"));
    // The sphere can still be hit after the refusal, so the bad value did not reach the shape the
    // rays use either.
    EXPECT_TRUE(e.physics().raycast(Ray{{0, 0, 0}, {0, 0, 1}}, kInf, hit));
}

// --- rigid bodies ---------------------------------------------------------------------

GameObject* ball(Engine& e, const char* name, const Vec3& p, float r = 0.5f) {
    GameObject* o = sphereAt(e, name, p, r);
    // The body keeps its defaults, which the tests rely on: mass 1, no drag, gravity on and not
    // kinematic. Tests that need something else set it themselves.
    o->addComponent<Rigidbody>();
    return o;
}

// Fifty steps make t = 1 s, for which the exact fall is 4.905. Stepping with the velocity from
// before or after each update gives about 4.807 or 5.003, both well inside the tolerance of 0.196.
TEST(PhysicsBody, FallsAsGravityPredicts) {
    Engine e;
    GameObject* o = ball(e, "b", {0, 100, 0});
    const int n = 50;
    runSteps(e, n);
    const float t = n * kStep;
    const float g = 9.81f;
    // First-order integration differs from the exact curve by at most g·t·dt.
    EXPECT_NEAR(100.f - o->transform().position().y, 0.5f * g * t * t, g * t * kStep);
    // Under a constant acceleration the stepped velocity has no integration error, so it is held
    // to a much tighter bound than the position.
    EXPECT_NEAR(o->getComponent<Rigidbody>()->velocity().y, -g * t, 1e-3f);
    EXPECT_FLOAT_EQ(o->transform().position().x, 0.f);

    e.physics().setGravity({0, 0, 0});
    const float y = o->transform().position().y;
    // Turning gravity off leaves the speed already gained, here about 9.81 downward. Without this
    // reset the body would go on falling and the check below would fail.
    o->getComponent<Rigidbody>()->setVelocity({0, 0, 0});
    runSteps(e, 10);
    EXPECT_FLOAT_EQ(o->transform().position().y, y) << "no gravity, no motion";
}

// Pins the exact damping rule: each step divides the speed by 1 + drag * dt. With drag 2 that is
// 1.04 a step, and after 25 steps 10 has become about 3.75. The continuous law exp(-1) would give
// 3.68, which the tolerance of 1e-3 tells apart.
TEST(PhysicsBody, DragSlowsWithoutGravity) {
    Engine e;
    GameObject* o = ball(e, "b", {0, 0, 0});
    auto* rb = o->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setDrag(2.f);
    rb->setAngularDrag(1.f);
    rb->setVelocity({10, 0, 0});
    rb->setAngularVelocity({0, 4, 0});
    const int n = 25;
    runSteps(e, n);
    const float factor = std::pow(1.f / (1.f + 2.f * kStep), static_cast<float>(n));
    EXPECT_NEAR(rb->velocity().x, 10.f * factor, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 0.f, 1e-6f);
    EXPECT_NEAR(rb->angularVelocity().y, 4.f * std::pow(1.f / (1.f + kStep), static_cast<float>(n)), 1e-3f);
    const float x = o->transform().position().x;
    // The speed falls steadily from 10 to about 3.75 over 0.5 s, so the distance must lie between
    // what those two speeds alone would cover, about 1.88 and 5.
    EXPECT_GT(x, 10.f * factor * n * kStep);
    EXPECT_LT(x, 10.f * n * kStep);
}

// Two modes change the velocity at the call and two wait for the next step; two divide by the mass
// and two ignore it. With a force of 4 and a mass of 2 the results are 4 for VelocityChange, 2 for
// Impulse, 0.04 for Force and 0.08 for Acceleration.
TEST(PhysicsBody, ForceModes) {
    struct Case {
        ForceMode mode;
        Vec3 atOnce;     // velocity right after the call
        Vec3 afterStep;  // after one step
    };
    const float m = 2.f;
    const Vec3 f(4, 0, 0);
    const Case cases[] = {
        {ForceMode::VelocityChange, f, f},
        {ForceMode::Impulse, f / m, f / m},
        {ForceMode::Force, Vec3(0.f), f / m * kStep},
        {ForceMode::Acceleration, Vec3(0.f), f * kStep},
    };
    for (const Case& c : cases) {
        // A new engine for each mode, so no velocity or pending force carries over from the row
        // before.
        Engine e;
        GameObject* o = ball(e, "b", {0, 0, 0});
        auto* rb = o->getComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->setMass(m);
        rb->addForce(f, c.mode);
        EXPECT_NEAR(glm::length(rb->velocity() - c.atOnce), 0.f, 1e-5f) << static_cast<int>(c.mode);
        e.runFrame(kStep);
        EXPECT_NEAR(glm::length(rb->velocity() - c.afterStep), 0.f, 1e-5f) << static_cast<int>(c.mode);
        e.runFrame(kStep);
        EXPECT_NEAR(glm::length(rb->velocity() - c.afterStep), 0.f, 1e-5f)
            << static_cast<int>(c.mode) << ": a force acts for one step only";
    }
}

TEST(PhysicsBody, SpinTurnsTheObject) {
    Engine e;
    GameObject* o = ball(e, "b", {0, 0, 0});
    auto* rb = o->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    // With no damping the angle is simply speed times time: a quarter turn per second for 50 *
    // 0.02 = 1 s, which takes forward from +z to +x.
    rb->setAngularDrag(0.f);
    rb->setAngularVelocity({0, 3.14159265f / 2.f, 0});
    runSteps(e, 50);  // a quarter turn about y
    const Vec3 fwd = o->transform().forward();
    EXPECT_NEAR(fwd.x, 1.f, 1e-3f);
    EXPECT_NEAR(fwd.z, 0.f, 1e-3f);

    rb->setAngularVelocity({0, 0, 0});
    rb->addTorque({0, 0, 2}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->angularVelocity().z, 2.f, 1e-6f);
    // Clears the spin of 2 left by the torque above, so the next value shows the acceleration by
    // itself: 2 * 0.02 = 0.04.
    rb->setAngularVelocity({0, 0, 0});
    rb->addTorque({0, 0, 2}, ForceMode::Acceleration);
    e.runFrame(kStep);
    EXPECT_NEAR(rb->angularVelocity().z, 2.f * kStep, 1e-5f) << "an angular acceleration ignores inertia";
}

// Drives two bodies through the same inputs, one with a sphere collider and one with none, and
// compares the end states. A change to how either kind is stepped, damped, pushed or teleported
// has to be made to both, or this test parts them.
TEST(PhysicsBody, WithoutCollidersItMovesAsASolidBodyWould) {
    // A body with no solid collider is stepped outside the world; it must not tell.
    Engine e;
    GameObject* solid = ball(e, "solid", {0, 50, 0});
    GameObject* bare = e.createObject("bare");
    bare->transform().setPosition({0, 50, 0});
    bare->addComponent<Rigidbody>();
    std::vector<Rigidbody*> rbs{solid->getComponent<Rigidbody>(), bare->getComponent<Rigidbody>()};
    for (Rigidbody* rb : rbs) {
        rb->setMass(3.f);
        rb->setDrag(0.5f);
        rb->setAngularDrag(0.2f);
        rb->setVelocity({2, 5, 0});
        rb->setAngularVelocity({0, 1, 0.5f});
    }
    for (int i = 0; i < 120; ++i) {
        for (Rigidbody* rb : rbs) {
            // Force acts for one step, so it is given anew now and then; the twelve pushes and
            // five twists come at different steps and mix the cases.
            if (i % 10 == 0) rb->addForce({6, 0, -3}, ForceMode::Force);
            if (i % 25 == 0) rb->addTorque({0.5f, 0, 0}, ForceMode::Impulse);
            // Sets the position alone. The velocities gained so far must carry on from the new
            // place in the same way for both bodies.
            if (i == 40) rb->gameObject().transform().setPosition({10, 60, -5});  // by hand
        }
        if (i == 70) e.physics().setGravity({0, -3, 1});
        e.runFrame(kStep);
    }
    // Guards the comparisons below, which would also pass if both bodies had simply stopped at the
    // teleport target.
    EXPECT_GT(glm::length(bare->transform().position() - Vec3(10, 60, -5)), 5.f) << "it moved after the teleport";
    EXPECT_NEAR(glm::length(bare->transform().position() - solid->transform().position()), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(rbs[1]->velocity() - rbs[0]->velocity()), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(rbs[1]->angularVelocity() - rbs[0]->angularVelocity()), 0.f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::fabs(glm::dot(bare->transform().rotation(), solid->transform().rotation())), 1.f, 1e-5f);
}

// Walks one body through its states in order: kinematic, released, moved by hand, disabled,
// enabled. Each stage starts from the position and velocity the stage before has left.
TEST(PhysicsBody, KinematicAndTeleport) {
    Engine e;
    GameObject* o = ball(e, "b", {0, 10, 0});
    auto* rb = o->getComponent<Rigidbody>();
    rb->setKinematic(true);
    runSteps(e, 10);
    EXPECT_FLOAT_EQ(o->transform().position().y, 10.f) << "a kinematic body does not fall";
    o->transform().setPosition({0, 20, 0});
    EXPECT_EQ(hitName(e, {0, 20, -5}, {0, 0, 1}), "b") << "and its collider follows the transform";

    rb->setKinematic(false);
    runSteps(e, 10);
    EXPECT_LT(o->transform().position().y, 20.f);
    EXPECT_LT(rb->velocity().y, 0.f);

    o->transform().setPosition({5, 50, 0});  // by hand: the body jumps there
    e.runFrame(kStep);
    EXPECT_NEAR(o->transform().position().x, 5.f, 1e-4f);
    // The body was already falling at about 2 units per second, so one step takes it some 0.04
    // below 50. A larger drop would mean it had not started from the new place.
    EXPECT_GT(o->transform().position().y, 49.f);
    // The ray is aimed at the height read back from the transform, so it also checks that the
    // collider and the transform agree after a step.
    EXPECT_EQ(hitName(e, {5, o->transform().position().y, -5}, {0, 0, 1}), "b")
        << "ray casts see the body where the last step left it";

    rb->setEnabled(false);
    const float y = o->transform().position().y;
    runSteps(e, 5);
    EXPECT_FLOAT_EQ(o->transform().position().y, y) << "a disabled body is not simulated";
    rb->setEnabled(true);
    runSteps(e, 5);
    EXPECT_LT(o->transform().position().y, y) << "and resumes with the velocity it had";
}

TEST(PhysicsBody, BadValuesAreRefused) {
    Engine e;
    auto* rb = ball(e, "b", {0, 0, 0})->getComponent<Rigidbody>();
    // A force is divided by the mass, so a zero must never be stored.
    rb->setMass(0.f);
    rb->setDrag(-1.f);
    rb->setVelocity({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    EXPECT_EQ(rb->mass(), 1.f);
    EXPECT_EQ(rb->drag(), 0.f);
    // An exact comparison suits this: a stored NaN would equal nothing, itself included, and the
    // check would fail.
    EXPECT_EQ(rb->velocity(), Vec3(0.f));
    EXPECT_TRUE(e.log().contains("mass 0 refused"));
    EXPECT_TRUE(e.log().contains("drag -1 refused"));
    EXPECT_TRUE(e.log().contains("velocity"));
}

// --- contacts -------------------------------------------------------------------------

struct ContactTest : ::testing::Test {
    Engine e;
    Calls calls;
    // Hands over the callbacks recorded since the last take and leaves the list empty, so each
    // check sees just its own stretch of frames.
    Calls take() { return std::exchange(calls, {}); }
    // Attach a probe to both objects of a pair to see both sides being told; an object without one
    // leaves no entries of its own.
    void probe(GameObject* o) { o->addComponent<ContactProbe>(calls); }
};

TEST_F(ContactTest, TriggerEnterAndExitOncePerPassage) {
    GameObject* zone = boxAt(e, "zone", {0, 0, 0}, {2, 2, 2});
    zone->getComponent<Collider>()->setTrigger(true);
    probe(zone);
    GameObject* s = sphereAt(e, "s", {-5.1f, 0, 0}, 0.5f);  // no body: any collider counts
    probe(s);
    Calls all;
    // The shapes overlap while |x| < 1 + 0.5. The start at -5.1 keeps the positions clear of that
    // border: -1.6 and then -1.35 on the way in, 1.4 and then 1.65 on the way out, so rounding
    // cannot shift the expected steps.
    for (int i = 0; i <= 40; ++i) {
        s->transform().setPosition({-5.1f + 0.25f * static_cast<float>(i), 0, 0});
        e.runFrame(kStep);
        // The step number goes in front of each call, so a callback that comes a step early, late
        // or twice fails the comparison.
        for (auto& c : take()) all.push_back(std::to_string(i) + " " + c);
    }
    // Overlapping from x = -1.35 (step 15); apart again at x = 1.65 (step 27).
    EXPECT_EQ(all, (Calls{"15 zone:TriggerEnter:s", "15 s:TriggerEnter:zone", "27 zone:TriggerExit:s",
                          "27 s:TriggerExit:zone"}));
}

TEST_F(ContactTest, CollisionEnterOnceWhileResting) {
    GameObject* floor = boxAt(e, "floor", {0, 0, 0}, {10, 1, 10});
    probe(floor);
    GameObject* b = ball(e, "ball", {0, 3, 0});
    probe(b);
    runSteps(e, 150);
    // The drop takes well under a second and the run lasts three, so most of the steps are spent
    // resting. A contact that broke and formed again in that time would add entries here.
    EXPECT_EQ(take(), (Calls{"floor:CollisionEnter:ball", "ball:CollisionEnter:floor"}));
    // Half the floor's height plus the ball's radius, 0.5 + 0.5.
    EXPECT_NEAR(b->transform().position().y, 1.f, 0.05f) << "the ball rests on the floor";
}

TEST_F(ContactTest, NoContactsWithoutCause) {
    // Two overlapping kinematic solids have nothing to resolve, and an object's own
    // trigger never touches its own solid collider.
    GameObject* a = sphereAt(e, "a", {0, 0, 0}, 1.f);
    GameObject* b = sphereAt(e, "b", {0.5f, 0, 0}, 1.f);
    b->addComponent<Rigidbody>()->setKinematic(true);
    GameObject* c = sphereAt(e, "c", {10, 0, 0}, 1.f);
    c->addComponent<SphereCollider>(2.f)->setTrigger(true);
    // Gravity is off so that the object stays put and only its own two colliders are near each
    // other.
    c->addComponent<Rigidbody>()->setUseGravity(false);
    probe(a);
    probe(b);
    probe(c);
    runSteps(e, 5);
    EXPECT_TRUE(take().empty());
}

// The moves walk the rule through both directions. At x = 2.01 the gap is 0.01: coming from an
// overlap the touch goes on, but coming from x = 2.1, where it has ended, no new one begins. The
// same position gives different answers depending on what came before.
TEST(PhysicsContact, TouchLastsUntilClearlyApart) {
    // A touch ends only once the shapes are 0.02 apart, so shapes resting on each other
    // or sitting exactly side by side do not flicker; it begins only at an overlap. Each
    // pair of shapes is 2 across along x, so the gap is x - 2.
    struct Case {
        const char* what;
        bool zoneIsBox, visitorIsBox;
    };
    const Case cases[] = {{"sphere-sphere", false, false}, {"sphere-box", false, true},
                          {"box-sphere", true, false}, {"box-box", true, true}};
    for (const Case& c : cases) {
        Engine e;
        Calls calls;
        auto shapeAt = [&e](const char* name, float x, bool box) {
            // Both shapes reach 1 from their centre along x, so one table of moves serves the four
            // pairings.
            return box ? boxAt(e, name, {x, 0, 0}, Vec3(2.f)) : sphereAt(e, name, {x, 0, 0}, 1.f);
        };
        GameObject* zone = shapeAt("zone", 0.f, c.zoneIsBox);
        zone->getComponent<Collider>()->setTrigger(true);
        zone->addComponent<ContactProbe>(calls);
        GameObject* s = shapeAt("s", 1.9f, c.visitorIsBox);
        const struct {
            float x;
            Calls expected;
        } moves[] = {{1.9f, {"zone:TriggerEnter:s"}}, {2.01f, {}}, {1.99f, {}},
                     {2.1f, {"zone:TriggerExit:s"}}, {2.01f, {}}, {1.95f, {"zone:TriggerEnter:s"}}};
        for (const auto& m : moves) {
            s->transform().setPosition({m.x, 0, 0});
            // The second step stands still, so a callback repeated for an unchanged touch would
            // show up in the list.
            runSteps(e, 2);
            EXPECT_EQ(std::exchange(calls, {}), m.expected) << c.what << " at x = " << m.x;
        }
    }
}

// Covers the ways a touch can end without the shapes moving apart. Disabling a collider tells both
// sides, deactivating an object tells just the other side, and destroying it tells neither. Code
// that counts visitors by enters and exits will therefore not hear of a destroyed one.
TEST_F(ContactTest, LeavingTheWorldEndsTheTouch) {
    GameObject* zone = sphereAt(e, "zone", {0, 0, 0}, 2.f);
    zone->getComponent<Collider>()->setTrigger(true);
    probe(zone);
    GameObject* s = sphereAt(e, "s", {1, 0, 0}, 0.5f);
    probe(s);
    e.runFrame(kStep);
    EXPECT_EQ(take(), (Calls{"zone:TriggerEnter:s", "s:TriggerEnter:zone"}));

    s->getComponent<Collider>()->setEnabled(false);
    e.runFrame(kStep);
    EXPECT_EQ(take(), (Calls{"zone:TriggerExit:s", "s:TriggerExit:zone"})) << "a disabled collider leaves";
    // The exit must come once and not on each later step in which the collider is absent.
    runSteps(e, 3);
    EXPECT_TRUE(take().empty());

    s->getComponent<Collider>()->setEnabled(true);
    // Coming back while still overlapping counts as a new touch, with a fresh enter for both
    // sides.
    e.runFrame(kStep);
    EXPECT_EQ(take(), (Calls{"zone:TriggerEnter:s", "s:TriggerEnter:zone"}));

    s->setActive(false);
    e.runFrame(kStep);
    EXPECT_EQ(take(), (Calls{"zone:TriggerExit:s"})) << "an inactive object's components hear nothing";
    s->setActive(true);
    e.runFrame(kStep);
    EXPECT_EQ(take(), (Calls{"zone:TriggerEnter:s", "s:TriggerEnter:zone"}));

    e.destroy(s);
    runSteps(e, 3);
    EXPECT_TRUE(take().empty()) << "a destroyed collider gives no exit";
}

TEST_F(ContactTest, DestroyingItselfInsideItsCallback) {
    // Two visitors enter in the same step; the zone destroys itself on the first one and
    // a visitor deactivates the other visitor, all during one delivery.
    GameObject* zone = sphereAt(e, "zone", {0, 0, 0}, 2.f);
    zone->getComponent<Collider>()->setTrigger(true);
    auto* zp = zone->addComponent<ContactProbe>(calls);
    // The zone destroys itself while its callback is still running, and the visitor told next
    // still reads the zone's name. A destroyed object must therefore stay readable until the
    // delivery is over.
    zp->onTriggerEnter = [this](ContactProbe& self, Collider&) { e.destroy(&self.gameObject()); };
    GameObject* a = sphereAt(e, "a", {10, 0, 0}, 0.5f);
    GameObject* b = sphereAt(e, "b", {10, 5, 0}, 0.5f);
    auto* ap = a->addComponent<ContactProbe>(calls);
    ap->onTriggerEnter = [b](ContactProbe&, Collider&) { b->setActive(false); };
    probe(b);
    // One frame with both visitors far off, so that they later enter in the same step as each
    // other.
    e.runFrame(kStep);
    a->transform().setPosition({1, 0, 0});
    // Both are now inside the zone's radius of 2, yet about 1.41 from each other with radii of
    // 0.5, so they do not touch one another.
    b->transform().setPosition({0, 1, 0});
    e.runFrame(kStep);
    // The pair with "b" is missing on both sides: by the time its turn comes the zone is destroyed
    // and "b" is inactive. Whether a listener may hear a call has to be judged at each delivery,
    // not once when the step's touches are gathered.
    EXPECT_EQ(take(), (Calls{"zone:TriggerEnter:a", "a:TriggerEnter:zone"}));
    EXPECT_EQ(e.findByName("zone"), nullptr);
    EXPECT_EQ(e.physics().colliderCount(), 1u) << "b is inactive, the zone gone";
    runSteps(e, 3);
    // "b" returns to the spot where the zone used to be; nothing of the old touch may be left to
    // report.
    b->setActive(true);
    runSteps(e, 3);
    EXPECT_TRUE(take().empty());
}

TEST_F(ContactTest, BodyWithSeveralColliders) {
    // A dynamic body with two boxes side by side falls on two separate pads; each pad is
    // told which of the body's colliders hit it, and a ray finds each box.
    GameObject* pads[2] = {boxAt(e, "left pad", {-2, 0, 0}, {2, 1, 2}), boxAt(e, "right pad", {2, 0, 0}, {2, 1, 2})};
    std::vector<Collider*> others;
    // Keeps the collider itself. ContactProbe records names, and both boxes would show up as
    // "body" there.
    struct Catch : Component {
        std::vector<Collider*>* out = nullptr;
        void OnCollisionEnter(Collider& c) override { out->push_back(&c); }
    };
    // The pointer is null until set here, so this has to come before the first step can deliver a
    // callback.
    for (GameObject* p : pads) p->addComponent<Catch>()->out = &others;
    GameObject* body = e.createObject("body");
    body->transform().setPosition({0, 3, 0});
    auto* left = body->addComponent<BoxCollider>(Vec3(1.f));
    left->setCenter({-2, 0, 0});
    auto* right = body->addComponent<BoxCollider>(Vec3(1.f));
    right->setCenter({2, 0, 0});
    body->addComponent<Rigidbody>();

    RaycastHit hit;
    ASSERT_TRUE(e.physics().raycast(Ray{{2, 10, 0}, {0, -1, 0}}, kInf, hit));
    EXPECT_EQ(hit.collider, right);
    // The box is centred at y = 3 and is 1 high, so its top is at 3.5, which is 6.5 below the
    // ray's origin. The cast comes before any step, so the offset colliders are already in place.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);

    runSteps(e, 100);
    // Half a pad plus half a box, 0.5 + 0.5, with the body's origin level with both boxes.
    EXPECT_NEAR(body->transform().position().y, 1.f, 0.05f);
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(std::count(others.begin(), others.end(), left), 1);
    EXPECT_EQ(std::count(others.begin(), others.end(), right), 1);
}

TEST_F(ContactTest, CrowdsBeyondTheReadyPoolsTouchAsFewDo) {
    // Hundreds of touching pairs at once, more than the world keeps ready: the rest take
    // their memory from the heap and must behave no differently.
    constexpr int kSide = 20;  // 400 balls on the floor, 400 visitors in 400 zones
    GameObject* floor = boxAt(e, "floor", {0, 0, 0}, {70, 1, 70});
    probe(floor);
    std::vector<GameObject*> balls, visitors;
    std::vector<Vec3> zoneAt;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            // Neighbours are 3 apart while the widest shape is 2 across, so each visitor can touch
            // its own zone and no other. The grid runs from -30 to 27 and fits on the floor, which
            // reaches 35 each way.
            const float x = 3.f * static_cast<float>(i - kSide / 2), z = 3.f * static_cast<float>(j - kSide / 2);
            balls.push_back(ball(e, "ball", {x, 3, z}));
            GameObject* zone = sphereAt(e, "zone", {x, 20, z}, 1.f);
            zone->getComponent<Collider>()->setTrigger(true);
            probe(zone);
            zoneAt.push_back({x, 20, z});
            visitors.push_back(sphereAt(e, "visitor", {x, 30, z}, 0.5f));
        }
    // Counts equal calls and drops their order, since all balls, zones and visitors share their
    // names here. A lost or doubled callback still changes the count.
    auto tally = [this] {
        std::map<std::string, int> n;
        for (const std::string& c : take()) ++n[c];
        return n;
    };
    runSteps(e, 150);
    int resting = 0;
    // The comparison adds 1 for a ball at its resting height and 0 for any other.
    for (GameObject* b : balls) resting += std::abs(b->transform().position().y - 1.f) < 0.05f;
    EXPECT_EQ(resting, kSide * kSide) << "every ball rests on the floor";
    EXPECT_EQ(tally(), (std::map<std::string, int>{{"floor:CollisionEnter:ball", kSide * kSide}}));

    // Puts all visitors into their zones, takes them out and puts them back from the other side.
    // The second entry shows that pairs are tracked properly after hundreds have ended at once.
    // Visitors carry no probe, so just the zones' calls are counted.
    const struct {
        float dy;
        std::map<std::string, int> expected;
    } moves[] = {{0.5f, {{"zone:TriggerEnter:visitor", kSide * kSide}}},
                 {5.f, {{"zone:TriggerExit:visitor", kSide * kSide}}},
                 {-0.5f, {{"zone:TriggerEnter:visitor", kSide * kSide}}}};
    for (const auto& m : moves) {
        for (std::size_t i = 0; i < visitors.size(); ++i) visitors[i]->transform().setPosition(zoneAt[i] + Vec3(0, m.dy, 0));
        runSteps(e, 2);
        EXPECT_EQ(tally(), m.expected) << "visitors " << m.dy << " from their zones";
    }
}

// --- determinism ----------------------------------------------------------------------

std::vector<float> runPile() {
    // The engine lives and dies inside the function, so a second run starts with nothing left from
    // the first.
    Engine e;
    std::vector<std::string> calls;
    boxAt(e, "floor", {0, 0, 0}, {20, 1, 20});
    std::vector<GameObject*> balls;
    for (int i = 0; i < 12; ++i) {
        // Heights are 1.1 apart for balls 1 across, so none overlap at the start. The small
        // sideways offsets, such as (0.6, 7.5, 0.2) for i = 5, make them strike off centre and
        // scatter, which lets a tiny difference between runs grow.
        GameObject* b = ball(e, "b", {0.3f * static_cast<float>(i % 3), 2.f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2)});
        b->getComponent<Rigidbody>()->setVelocity({0.1f * static_cast<float>(i % 4), 0, 0});
        b->addComponent<ContactProbe>(calls);
        balls.push_back(b);
    }
    runSteps(e, 120);
    std::vector<float> out;
    for (GameObject* b : balls) {
        const Vec3 p = b->transform().position();
        out.insert(out.end(), {p.x, p.y, p.z});
    }
    // The number of callbacks goes last, after three coordinates for each ball. Two runs with
    // equal positions but a different contact history are thus told apart, and the test can read
    // the count with back().
    out.push_back(static_cast<float>(calls.size()));
    return out;
}

TEST(PhysicsDeterminism, SameInputsSameResults) {
    const std::vector<float> first = runPile();
    const std::vector<float> second = runPile();
    // Exact equality of floats on purpose: a tolerance would hide the small differences that a
    // changed order of solving brings in.
    EXPECT_EQ(first, second);
    // Without collisions the runs would agree trivially. The floor has no probe, so a landing adds
    // one entry, while two balls meeting add two.
    EXPECT_GT(first.back(), 12.f) << "the pile did collide";
}

}  // namespace
