// The level's small templates: each exists by name with the parts its component needs,
// jewels are distinct gems the pointer can hit, and the one-shot effects and sounds play
// once and clean up after themselves.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/LevelItemContent.h"
#include "effects/csPointUI.h"
#include "level/csJewelry.h"
#include "level/csPowerOn.h"
#include "level/csPowerUp.h"
#include "platform/scene/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "platform/scene/RenderWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/UIText.h"

using namespace quellix;
using namespace quellix::platform;

namespace {

// Makes pickups, jewels, collection bursts, sounds and pop-ups from their registered templates and
// checks their parts, then steps an engine to see how they behave over time. This frame length is
// shared by the stepping helper and by tests that run a single frame or allow a few spare ones.
// Gem shapes are tested apart, straight from the mesh builder, with no engine. Where an object
// should vanish, a Handle is taken while it is alive and read again afterwards.
constexpr float kFrame = 1.f / 72.f;

// Each test gets its own engine, so objects and log lines left by one cannot affect another.
struct Content : ::testing::Test {
    Engine engine;
    void SetUp() override { LevelItemContent::registerAll(engine); }
    void frames(float seconds) {
        // The small tolerance stops rounding from adding a frame. One second is 72 steps, but
        // their float sum may land just below 1, and a bare comparison would then run a 73rd.
        for (float t = 0.f; t < seconds - 1e-4f; t += kFrame) engine.runFrame(kFrame);
    }
};

TEST_F(Content, EveryTemplateExistsAndIsNamedAfterItself) {
    for (const char* name : {"UI/ChainUI", "UI/Power_ON", "powerup", "jewelry", "JewelryBlue", "JewelryYellow",
                             "JewelryGreen", "JewelryPurple", "JewelryRed", "audio_jawelry_collect", "audio_btn_Hover",
                             "audio_btn_Click"}) {
        SCOPED_TRACE(name);
        GameObject* obj = engine.instantiate(name);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->name(), name);
    }
    // Read after the loop, so it covers the log of all the templates made above.
    EXPECT_FALSE(engine.log().contains("Missing template"));
}

TEST_F(Content, PickupCarriesItsBodyEffectsAndTag) {
    GameObject* obj = engine.instantiate("powerup");
    EXPECT_EQ(obj->tag(), "power");
    EXPECT_NE(obj->getComponent<Rigidbody>(), nullptr);
    EXPECT_NE(obj->getComponent<SphereCollider>(), nullptr);
    auto* p = obj->getComponent<csPowerUp>();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->pp1 && p->pp2 && p->sphere);
    // Both handles being set does not show that they differ; one object used for both would pass
    // the check above.
    EXPECT_NE(p->pp1.get(), p->pp2.get());
    EXPECT_NE(p->sphere->getComponent<MeshRenderer>(), nullptr);
    EXPECT_NE(engine.instantiate("UI/Power_ON")->getComponent<csPowerOn>(), nullptr);
}

TEST_F(Content, JewelHasFiveDistinctGemsInTheirColors) {
    GameObject* obj = engine.instantiate("jewelry");
    EXPECT_EQ(obj->tag(), "jewelry");
    EXPECT_NE(obj->getComponent<Rigidbody>(), nullptr);
    auto* j = obj->getComponent<csJewelry>();
    ASSERT_NE(j, nullptr);
    std::set<std::string> meshes;
    std::set<std::size_t> sizes;
    // In kind order: blue, yellow, green, purple, red. The loop indexes this by kind, so a sixth
    // kind needs an entry here or the read runs past the end.
    const Color want[] = {{0.f, 0.f, 1.f}, {1.f, 1.f, 0.f}, {0.f, 1.f, 0.f}, {0.6f, 0.f, 1.f}, {1.f, 0.f, 0.f}};
    for (int k = 0; k < csJewelry::kKinds; ++k) {
        SCOPED_TRACE(k);
        const auto& model = j->obj_Jewelry[static_cast<std::size_t>(k)];
        ASSERT_TRUE(model);
        EXPECT_FALSE(model->activeSelf()) << "hidden until the jewel knows its kind";
        auto* r = model->getComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        meshes.insert(r->meshName());
        auto mesh = engine.renderWorld().mesh(r->meshName());
        ASSERT_NE(mesh, nullptr);
        // The vertex count stands for the shape, so two kinds with equal counts fail even if their
        // cuts differ.
        sizes.insert(mesh->vertices.size());
        // The hue reads as its name: the strongest channels are the named ones.
        const Color c = r->material().color();
        const Color w = want[k];
        // The limit leaves room for softer shades but keeps neighbours apart: pure blue is 0.6
        // away from the purple wanted here and would fail, while (0.2, 0.2, 1) is about 0.28 from
        // blue and passes. Alpha is not compared.
        EXPECT_LT(glm::distance(glm::vec3(c.r, c.g, c.b), glm::vec3(w.r, w.g, w.b)), 0.5f);
    }
    EXPECT_EQ(meshes.size(), 5u);
    EXPECT_EQ(sizes.size(), 5u) << "each kind has its own cut";
}

TEST(GemShape, EveryCutIsClosedOutwardAndOneUnitAcross) {
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const MeshData m = LevelItemContent::gem(k);
        ASSERT_GE(m.indices.size(), 3u * 12u);
        // A radius of 0.5 makes the gem one unit across, so an object's scale is also its size.
        EXPECT_NEAR(m.boundingRadius(), 0.5f, 1e-4f);
        double area = 0.0;
        glm::dvec3 sum(0.0);
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                       c = m.vertices[m.indices[i + 2]].position;
            const Vec3 n = glm::cross(b - a, c - a);
            // The cross product gives the side the winding faces, and a + b + c points from the
            // centre towards the facet. For corners (1,0,0), (0,1,0), (0,0,1) the normal is
            // (1,1,1) and the dot product 3, so it faces out. Swapping two corners gives -3, and a
            // facet without area gives 0, which fails too.
            ASSERT_GT(glm::dot(n, a + b + c), 0.f) << "facet " << i / 3 << " faces inwards";
            EXPECT_GT(glm::dot(m.vertices[m.indices[i]].normal, n), 0.f) << "shading normal disagrees";
            // The cross product is twice as long as the triangle's area, hence the half here and
            // in the vector sum. In a closed unit cube the six face vectors cancel; with one face
            // missing a length of 1 would remain, far over the limit.
            area += glm::length(n) * 0.5;
            sum += glm::dvec3(n) * 0.5;
        }
        // A closed surface's oriented facet areas cancel out.
        EXPECT_LT(glm::length(sum), area * 1e-4);
    }
}

TEST_F(Content, PointerCanHitAJewelOnceItHasGrown) {
    GameObject* obj = engine.instantiate("jewelry", Vec3(0.f, 0.f, 10.f));
    // With gravity on, the jewel would fall during the second it is given to grow.
    obj->getComponent<Rigidbody>()->setUseGravity(false);
    frames(1.f);
    RaycastHit hit;
    // The ray starts 10 units in front of wherever the jewel is now, so a small drift does not
    // spoil the aim.
    ASSERT_TRUE(engine.physics().raycast(Ray{obj->transform().position() - Vec3(0.f, 0.f, 10.f), kForward}, 1000.f, hit));
    EXPECT_EQ(hit.gameObject, obj);
}

TEST_F(Content, CollectionBurstsShowTheirKindAndClearAway) {
    for (int k = 0; k < csJewelry::kKinds; ++k) {
        const char* name = csJewelry::kEffects[static_cast<std::size_t>(k)];
        SCOPED_TRACE(name);
        GameObject* obj = engine.instantiate(name);
        std::vector<ParticleSystem*> systems;
        obj->getComponentsInChildren(systems);
        ASSERT_FALSE(systems.empty());
        const Color c = systems.front()->startColor, w = LevelItemContent::jewelColor(k);
        EXPECT_EQ(c, w);
        Handle<GameObject> h(obj);
        // One frame is enough for particles to appear, and the burst must still be alive then. The
        // system pointers are read before the long run because they die with the object.
        engine.runFrame(kFrame);
        EXPECT_TRUE(h);
        EXPECT_GT(systems.front()->particleCount(), 0);
        frames(3.f);
        EXPECT_FALSE(h);
    }
}

TEST_F(Content, SoundObjectsPlayWhenMadeAndLeaveWhenDone) {
    struct Case {
        const char* name;
        bool spatial;
    };
    for (const Case& c : {Case{"audio_jawelry_collect", true}, Case{"audio_btn_Hover", false},
                          Case{"audio_btn_Click", false}}) {
        SCOPED_TRACE(c.name);
        GameObject* obj = engine.instantiate(c.name);
        auto* src = obj->getComponent<AudioSource>();
        ASSERT_NE(src, nullptr);
        EXPECT_TRUE(src->isPlaying()) << "its clip exists and starts at once";
        EXPECT_EQ(src->spatial, c.spatial);
        const float length = src->clipLength();
        EXPECT_GT(length, 0.f);
        Handle<GameObject> h(obj);
        // Three spare frames let the object leave after its clip ends: a 0.5 s clip gets 39
        // frames. The length was copied earlier because the source is gone by the time this
        // returns.
        frames(length + 3 * kFrame);
        EXPECT_FALSE(h);
    }
}

TEST_F(Content, ChainCounterIsAPopUpWhoseSoundWaitsForItsPitch) {
    GameObject* obj = engine.instantiate("UI/ChainUI");
    auto* pop = obj->getComponent<csPointUI>();
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(pop->ScoreText);
    // The component's handle must point at the pop-up's own label, not at some other text.
    EXPECT_EQ(obj->getComponentInChildren<UIText>(), pop->ScoreText.get());
    auto* src = obj->getComponentInChildren<AudioSource>();
    ASSERT_NE(src, nullptr);
    // Unlike the sound objects above, this one must stay silent when made.
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(pop->RB);
}

}  // namespace
