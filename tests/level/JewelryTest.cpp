// Jewels: the model of their kind, the burst towards the view (or away from it in the
// meteor belt), collection through a click, and the 25-second lifetime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/LevelItemContent.h"
#include "level/csJewelry.h"
#include "model/Level.h"
#include "model/LevelShared.h"
#include "model/events.h"
#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "support/TemplateCounter.h"

using namespace quellix;
using namespace quellix::platform;
using quellix::testing::TemplateCounter;

namespace {

// Runs single jewels in a small engine with a level object and a camera, and watches them through
// the shared event delegates. A jewel is instantiated from its template, given its kind, and then
// stepped frame by frame; clicks are raised by hand and its answer is read from the hit event, the
// spawned effects, the log and its body. The level type is set when the scene is built, because
// burst, gravity and final size depend on it. The delegates and the shared level pointer outlive a
// scene, so the helpers undo their registrations when they go.
constexpr float kFrame = 1.f / 72.f;
const Color kGun(1.f, 0.f, 0.f, 1.f);

// Records each jewel reported as hit, in order. The delegate keeps this object's address, so the
// destructor has to detach it before the address goes stale. The stored pointers are not owned and
// are only good until the jewel is destroyed.
struct Collected {
    std::vector<GameObject*> jewels;
    void onHit(GameObject* j) { jewels.push_back(j); }
    Collected() { events::dJewelry_hit.attach<&Collected::onHit>(this); }
    ~Collected() { events::dJewelry_hit.detach<&Collected::onHit>(this); }
};

struct JewelScene {
    Engine engine;
    GameObject* levelObj = nullptr;
    JewelScene(int levelType = 1) {
        LevelItemContent::registerAll(engine);
        levelObj = engine.createObject("LevelManager");
        auto* level = levelObj->addComponent<Level>();
        level->Level_type = levelType;
        LevelShared::_Level = level;
        // The view is a little above the origin, as the player's head is.
        GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition(Vec3(0.f, 1.f, 0.f));
        cam->addComponent<Camera>();
    }
    // The body runs before the engine member is destroyed, so the shared pointer is cleared while
    // the level still exists and the next scene does not start with an old one.
    ~JewelScene() { LevelShared::_Level.reset(); }
    // Sets the kind after instantiating but before any frame runs, which is early enough for the
    // first frame to show the matching model. The result belongs to the engine and is null if the
    // template could not be made.
    csJewelry* make(int type, const Vec3& at = Vec3(0.f, 1.f, 20.f)) {
        GameObject* obj = engine.instantiate("jewelry", at);
        if (!obj) return nullptr;
        auto* j = obj->getComponent<csJewelry>();
        j->type = type;
        return j;
    }
    void frames(float seconds) {
        // The small tolerance stops rounding in the summed time from adding an extra frame: 2 *
        // kFrame gives two frames. Other times round up to whole frames, so 0.2 s runs 15.
        for (float t = 0.f; t < seconds - 1e-4f; t += kFrame) engine.runFrame(kFrame);
    }
};

TEST(Jewelry, ShowsOnlyTheModelOfItsKind) {
    for (int type = 0; type < csJewelry::kKinds; ++type) {
        SCOPED_TRACE(type);
        JewelScene s;
        csJewelry* j = s.make(type);
        ASSERT_NE(j, nullptr);
        s.engine.runFrame(kFrame);
        for (int k = 0; k < csJewelry::kKinds; ++k) {
            ASSERT_TRUE(j->obj_Jewelry[static_cast<std::size_t>(k)]);
            EXPECT_EQ(j->obj_Jewelry[static_cast<std::size_t>(k)]->activeSelf(), k == type) << "model " << k;
        }
        EXPECT_TRUE(s.engine.log().contains("Jewelry: " + std::to_string(type)));
    }
}

TEST(Jewelry, ClickCollectsItOnceWithTheEffectOfItsKind) {
    for (int type = 0; type < csJewelry::kKinds; ++type) {
        SCOPED_TRACE(type);
        JewelScene s;
        Collected collected;
        TemplateCounter sound(s.engine, "audio_jawelry_collect");
        const std::string effectName = csJewelry::kEffects[static_cast<std::size_t>(type)];
        TemplateCounter effect(s.engine, effectName);
        csJewelry* j = s.make(type);
        s.frames(0.5f);
        // A handle turns false once its object is destroyed, so it can be tested after the frame
        // in which the jewel goes; a raw pointer could not.
        Handle<GameObject> jewel(&j->gameObject());
        // Position and size are read with no frame between here and the click, since the jewel
        // moves and grows as frames pass.
        const Vec3 at = jewel->transform().position();
        const Vec3 size = jewel->transform().localScale();

        events::dClick.raise(jewel.get(), kGun, "");
        events::dClick.raise(jewel.get(), kGun, "");  // a second click in the same frame
        ASSERT_EQ(collected.jewels.size(), 1u);
        EXPECT_EQ(collected.jewels[0], jewel.get());
        EXPECT_EQ(sound.count(), 1);
        EXPECT_EQ(effect.count(), 1);
        GameObject* fx = s.engine.findByName(effectName);
        ASSERT_NE(fx, nullptr);
        EXPECT_NEAR(glm::distance(fx->transform().position(), at), 0.f, 1e-4f);
        EXPECT_NEAR(fx->transform().localScale().x, size.x, 1e-5f) << "made at the jewel's current size";
        GameObject* chime = s.engine.findByName("audio_jawelry_collect");
        ASSERT_NE(chime, nullptr);
        EXPECT_NEAR(glm::distance(chime->transform().position(), at), 0.f, 1e-4f);

        s.engine.runFrame(kFrame);
        EXPECT_FALSE(jewel) << "collected jewels leave at the end of the frame";
    }
}

TEST(Jewelry, ClickOnAnythingElseChangesNothing) {
    JewelScene s;
    Collected collected;
    csJewelry* j = s.make(2);
    GameObject* other = s.engine.createObject("Sphere");
    s.engine.runFrame(kFrame);
    Handle<GameObject> jewel(&j->gameObject());
    events::dClick.raise(other, kGun, "");
    // Listeners must also cope with a click that hit no object.
    events::dClick.raise(nullptr, kGun, "");
    s.engine.runFrame(kFrame);
    EXPECT_TRUE(collected.jewels.empty());
    EXPECT_TRUE(jewel);
}

TEST(Jewelry, UncollectedJewelDisappearsAfterTwentyFiveSecondsAndCountsForNothing) {
    JewelScene s;
    Collected collected;
    const std::size_t listeners = events::dClick.size();
    csJewelry* j = s.make(1);
    Handle<GameObject> jewel(&j->gameObject());
    // The jewel listens as soon as it is made, before its first frame.
    EXPECT_EQ(events::dClick.size(), listeners + 1);
    // The two runs bracket the limit: the jewel is still there at about 24.9 s and gone by about
    // 25.1 s.
    s.frames(24.9f);
    EXPECT_TRUE(jewel);
    s.frames(0.2f);
    EXPECT_FALSE(jewel);
    EXPECT_TRUE(collected.jewels.empty());
    // Once gone it no longer listens: a click with a stale pointer must not reach it.
    EXPECT_EQ(events::dClick.size(), listeners);
}

TEST(Jewelry, BurstAndGrowthByLevelType) {
    // From the view at (0, 1, 0) to a jewel at (0, 1, 20) the direction is exactly -z, so
    // the spread of each axis can be read off the burst.
    struct Case {
        int levelType;
        float targetScale;
        bool gravity;
        Vec3 lo, hi;
    };
    // Equal bounds pin an axis. For types 1 and 3 y must be exactly 1, while x and z spread by 0.5
    // around 0 and -1. For type 4 all three axes spread, with z centred on +1 and no upward push.
    const Case cases[] = {
        {1, 1.f, true, Vec3(-0.5f, 1.f, -1.5f), Vec3(0.5f, 1.f, -0.5f)},    // up and towards the player
        {3, 1.f, true, Vec3(-0.5f, 1.f, -1.5f), Vec3(0.5f, 1.f, -0.5f)},
        {4, 10.f, false, Vec3(-0.5f, -0.5f, 0.5f), Vec3(0.5f, 0.5f, 1.5f)},  // thrown away from the view
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(::testing::Message() << "level type " << c.levelType << " seed " << seed);
            JewelScene s(c.levelType);
            // Seeded before the jewel is made, so whatever it draws for its burst follows from
            // this seed and a failing case can be repeated.
            s.engine.random().setSeed(seed);
            csJewelry* j = s.make(0);
            s.engine.runFrame(kFrame);
            const Vec3 b = j->burst_velocity;
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GE(b[axis], c.lo[axis] - 1e-5f) << "axis " << axis;
                EXPECT_LE(b[axis], c.hi[axis] + 1e-5f) << "axis " << axis;
            }
            EXPECT_EQ(j->targetScale(), c.targetScale);
            auto* rb = j->gameObject().getComponent<Rigidbody>();
            ASSERT_NE(rb, nullptr);
            EXPECT_EQ(rb->useGravity(), c.gravity);
            // The growth check needs another 1.5 s of frames, so one seed per level type does it;
            // the allowed error is 1 % of the target, 0.1 for a target of 10.
            if (seed == 1) {
                s.frames(1.5f);
                EXPECT_NEAR(j->transform().localScale().x, c.targetScale, c.targetScale * 0.01f);
            }
        }
    }
}

TEST(Jewelry, DriftsUpAndTowardsThePlayer) {
    JewelScene s;
    csJewelry* j = s.make(3);
    const Vec3 start = j->transform().position();
    s.frames(2 * kFrame);
    auto* rb = j->gameObject().getComponent<Rigidbody>();
    // The upward burst is 1 for this level type, but gravity is on and already slows it, so the
    // bound sits lower.
    EXPECT_GT(rb->velocity().y, 0.5f) << "thrown upwards first";
    s.frames(0.25f);
    EXPECT_LT(j->transform().position().z, start.z - 0.1f) << "towards the view";
}

TEST(Jewelry, KindOutOfRangeIsReportedAndStillCollectable) {
    JewelScene s;
    Collected collected;
    TemplateCounter red(s.engine, "JewelryRed");
    // The kind is a plain number that nothing limits on assignment. Model 4 and the red effect
    // stand in for a kind outside the table, so both the display and the click have to handle the
    // bad value.
    csJewelry* j = s.make(7);
    s.engine.runFrame(kFrame);
    EXPECT_TRUE(s.engine.log().contains("Jewelry type error! 7"));
    EXPECT_TRUE(j->obj_Jewelry[4]->activeSelf());
    events::dClick.raise(&j->gameObject(), kGun, "");
    EXPECT_EQ(collected.jewels.size(), 1u);
    EXPECT_EQ(red.count(), 1);
}

}  // namespace
