// The presentation components headless: generated meshes, particles, UI hit boxes,
// materials and the render world's registries. No window needed.
#include <gtest/gtest.h>

#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshData.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"

using namespace quellix::platform;

namespace {

// Builds meshes, particles, UI, materials and render world entries, then reads their state back
// through public calls instead of looking at a picture. Tests that depend on time or scene objects
// create an Engine and step it by hand, so a frame count times the step gives the simulated time;
// the mesh, text and material tests need no engine. Component fields are set before the frame that
// first uses them. Render world lookups share one registry per engine, so within those tests the
// order of registering, looking up and disabling matters.
TEST(MeshDataTest, GeneratedShapesWindOutwardsAndIndexInRange) {
    std::vector<Vec3> path;
    // Each point lies one unit further along z than the last, so no segment of the tube's path has
    // zero length.
    for (int i = 0; i < 12; ++i) path.emplace_back(std::cos(i * 0.5f) * 4.f, std::sin(i * 0.3f), static_cast<float>(i));
    const std::pair<const char*, MeshData> shapes[] = {
        {"sphere", MeshData::sphere()},     {"cube", MeshData::cube()},
        {"torus", MeshData::torus()},       {"cylinder", MeshData::cylinder()},
        {"tube", MeshData::tube(path, 0.2f)}, {"rock", MeshData::rock(3)},
        {"quad", MeshData::quad()},
    };
    for (const auto& [name, m] : shapes) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(m.indices.empty());
        // Whole triangles only: the loop below reads i + 1 and i + 2 without a check of its own.
        // ASSERT leaves the test before such a read could go out of range.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        int inward = 0, faces = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + k], m.vertices.size());
            const MeshVertex& a = m.vertices[m.indices[i]];
            const MeshVertex& b = m.vertices[m.indices[i + 1]];
            const MeshVertex& c = m.vertices[m.indices[i + 2]];
            // The cross product points to the side from which a, b, c run counter-clockwise, so it
            // turns the winding into a direction that can be compared with the normals.
            const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(face) < 1e-6f) continue;  // degenerate pole triangles
            ++faces;
            // The sum of the three normals stands for the surface direction. A zero dot product
            // counts as a failure too, since the face would then be edge-on to its own normals.
            if (glm::dot(face, a.normal + b.normal + c.normal) <= 0.f) ++inward;
        }
        // Without this, a mesh made of nothing but skipped triangles would pass with no inward
        // faces.
        EXPECT_GT(faces, 0);
        EXPECT_EQ(inward, 0) << "triangles whose winding disagrees with their normals";
    }
    EXPECT_NEAR(MeshData::sphere().boundingRadius(), 0.5f, 1e-5f);
    // One point gives no direction to sweep along, so the result is an empty mesh.
    EXPECT_TRUE(MeshData::tube({Vec3(0.f)}, 0.1f).indices.empty());
    EXPECT_EQ(MeshData::builtin("nope"), nullptr);
}

// The default step of 0.05 s makes 20 frames one simulated second. GoogleTest builds a new fixture
// for each test, so no particles carry over.
struct ParticleFixture : ::testing::Test {
    Engine engine;
    GameObject* obj = engine.createObject("Effect");
    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
};

TEST_F(ParticleFixture, FieldsSetAfterAddingApplyToTheAutomaticStart) {
    auto* ps = obj->addComponent<ParticleSystem>(16);
    ps->burstCount = 100;  // set after the component was enabled
    // With the steady rate off, the burst is the only source and the count shows it alone.
    ps->rateOverTime = 0.f;
    frames(1);
    EXPECT_EQ(ps->particleCount(), 16) << "a burst larger than the pool fills the pool";
    EXPECT_EQ(ps->capacity(), 16);
}

TEST_F(ParticleFixture, RatesOverTimeAndDistance) {
    auto* ps = obj->addComponent<ParticleSystem>(512);
    ps->rateOverTime = 50.f;
    // Particles outlive the whole run and the pool has room to spare, so the count equals the
    // number emitted: 50 per second for 1 s.
    ps->lifetime = 10.f;
    ps->randomness = 0.f;
    frames(20);  // one second
    EXPECT_NEAR(ps->particleCount(), 50, 1);

    GameObject* trail = engine.createObject("Trail");
    auto* tp = trail->addComponent<ParticleSystem>(512);
    tp->rateOverTime = 0.f;
    tp->rateOverDistance = 10.f;
    tp->lifetime = 10.f;
    // Lets the trail run one frame at the origin before it starts to move.
    frames(1);
    for (int i = 1; i <= 10; ++i) {
        trail->transform().setPosition(Vec3(0.2f * static_cast<float>(i), 0.f, 0.f));
        frames(1);
    }
    // Ten moves of 0.2 units at 10 particles per unit give 20; the tolerance of one allows for
    // rounding of the running sum.
    EXPECT_NEAR(tp->particleCount(), 20, 1);  // two units moved
}

// A delayed system plays from the start but emits nothing until its delay is over, then
// bursts once and runs its rate from the moment the delay ends; play() again waits again.
TEST_F(ParticleFixture, AStartDelayHoldsBackTheBurstAndTheRate) {
    auto* ps = obj->addComponent<ParticleSystem>(256);
    ps->looping = false;
    ps->duration = 1.f;
    ps->burstCount = 10;
    ps->rateOverTime = 20.f;
    ps->lifetime = 10.f;
    // Falls between two frame ends, 0.25 s and 0.30 s, so the delay ends inside the sixth frame.
    // The 0.02 s left over is worth 20 * 0.02 = 0.4 of a particle.
    ps->startDelay = 0.28f;
    frames(5);  // 0.25 s
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
    frames(1);  // 0.3 s: the burst, and 0.02 s of the rate (not a whole particle yet)
    EXPECT_EQ(ps->particleCount(), 10);
    frames(26);  // 1.6 s: the one-second cycle has run after the delay
    // The burst of 10 plus 20 per second for the one-second cycle; with a lifetime of 10 s none
    // has died yet.
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    EXPECT_FALSE(ps->isEmitting());

    // Clearing the live particles first means that a count of 0 after the next frame proves the
    // delay is being waited out again.
    ps->stop(true);
    ps->play();
    frames(1);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleFixture, AOneShotSystemPlaysUntilItsLastParticleDies) {
    auto* ps = obj->addComponent<ParticleSystem>(64);
    ps->looping = false;
    ps->duration = 0.3f;
    // The last particles are born near 0.3 s and die by about 0.5 s, so the checks at 0.4 s and
    // 0.65 s fall on either side of that.
    ps->lifetime = 0.2f;
    ps->randomness = 0.f;
    ps->rateOverTime = 40.f;
    frames(5);  // 0.25 s: emitting
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->isEmitting());
    frames(3);  // 0.4 s: emission over, particles still alive
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
    frames(5);  // 0.65 s: the last has died
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    ps->play();
    ps->emit(5);
    ps->stop();
    // An explicit stop() ends the playing state at once, whereas a system that runs out by itself
    // counts as playing until its last particle is gone.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0) << "stop ends emission; live particles finish their lives";
    ps->stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(UIRectTest, HittableRectsAreOnTheUiLayerAndFollowTheirSize) {
    Engine engine;
    GameObject* panel = engine.createObject("Panel");
    panel->transform().setPosition(Vec3(0.f, 0.f, 10.f));
    // One panel unit becomes 0.01 world units, so the button at local x 100 has its pivot at world
    // x 1.
    panel->transform().setLocalScale(0.01f);
    panel->addComponent<UIPanel>(Vec2(400.f, 300.f));
    GameObject* button = engine.createObject("Button", panel);
    button->transform().setLocalPosition(Vec3(100.f, 0.f, 0.f));
    auto* rect = button->addComponent<UIRect>(Vec2(100.f, 40.f), Vec2(0.f, 0.5f));  // grows to the right
    rect->setHittable(true);
    EXPECT_EQ(button->layer(), kUILayer);
    ASSERT_NE(button->getComponent<BoxCollider>(), nullptr);

    // Shoots along z from the plane z = 0 at the panel ten units ahead, seeing the UI layer only.
    // The hit is read only when the ray reports one.
    auto hitAt = [&](float worldX) {
        RaycastHit hit;
        const bool ok = engine.physics().raycast(Ray{Vec3(worldX, 0.f, 0.f), kForward}, 100.f, hit, layerBit(kUILayer));
        return ok ? hit.gameObject : nullptr;
    };
    EXPECT_EQ(hitAt(1.5f), button);    // 100..200 panel units = 1..2 world units
    EXPECT_EQ(hitAt(0.5f), nullptr);   // left of the pivot
    // The box now spans world x 1 to 4. No frame runs in between, so the collider has to follow
    // the new width immediately.
    rect->setWidth(300.f);
    EXPECT_EQ(hitAt(3.5f), button);    // the box grew with the rect
    rect->setHittable(false);
    EXPECT_EQ(hitAt(1.5f), nullptr);
}

TEST(UITextTest, RevisionChangesOnlyWhenTheGlyphsWould) {
    UIText t("12", 30.f);
    const auto r0 = t.revision();
    t.setText("12");
    t.setFontSize(30.f);
    t.setBold(false);
    EXPECT_EQ(t.revision(), r0);
    t.setText("13");
    EXPECT_NE(t.revision(), r0);
}

TEST(MaterialTest, NamedPropertiesAndDefaults) {
    Material m = Material::lit(Color(0.9f, 0.3f, 0.f), 1.f / 3.f);
    EXPECT_TRUE(m.getColor("_Color") == Color(0.9f, 0.3f, 0.f));
    // Emission is the base colour times the strength: a third of (0.9, 0.3, 0) is (0.3, 0.1, 0).
    EXPECT_TRUE(m.getColor("_EmissionColor") == Color(0.3f, 0.1f, 0.f));
    EXPECT_FALSE(m.hasColor("_RimColor"));
    // An unset colour reads as white, so hasColor() is the way to tell it from one that was set to
    // white.
    EXPECT_TRUE(m.getColor("_RimColor") == Color(1.f, 1.f, 1.f));
    m.setColor("_RimColor", Color(0.f, 1.f, 0.f));
    EXPECT_TRUE(m.hasColor("_RimColor"));
    EXPECT_TRUE(Material().emission() == Color(0.f, 0.f, 0.f));
    m.setTexture("_MainTex", "planets/mars");
    EXPECT_EQ(m.mainTexture(), "planets/mars");
    EXPECT_EQ(m.getTexture("_EmissionMap"), "");
    EXPECT_FLOAT_EQ(m.getFloat("_Glossiness", 0.7f), 0.7f);
}

// Art registered by a maker takes no memory until asked for, is made once, and a maker
// that paints nothing usable leaves the name unknown rather than a broken texture.
TEST(RenderWorldTest, TextureMakersRunOnFirstLookupOnly) {
    Engine engine;
    RenderWorld& w = engine.renderWorld();
    int made = 0;
    w.registerTextureMaker("art", [&made] {
        ++made;
        TextureData t;
        t.width = t.height = 2;
        // Two by two pixels at four bytes each make the 16 bytes that this size needs.
        t.rgba.assign(16, 200);
        return t;
    });
    w.registerTextureMaker("glow", [] {
        TextureData t;
        t.width = t.height = 1;
        t.rgba = {1, 2, 3, 4};
        return t;
    });
    w.registerTextureMaker("blank", [] { return TextureData{}; });
    EXPECT_TRUE(w.knowsTexture("art"));
    EXPECT_FALSE(w.knowsTexture("nothing"));
    EXPECT_FALSE(w.isBuiltinTexture("glow")) << "content's own glow, even before it is made";
    EXPECT_EQ(made, 0);
    const TextureData* a = w.texture("art");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 2);
    EXPECT_EQ(a->rgba[5], 200);
    // The same pointer comes back, so the second lookup uses the stored picture and the maker's
    // count stays at 1.
    EXPECT_EQ(w.texture("art"), a);
    EXPECT_EQ(made, 1);
    ASSERT_NE(w.texture("glow"), nullptr);
    EXPECT_EQ(w.texture("glow")->width, 1) << "the maker's picture, not the built-in";
    EXPECT_EQ(w.texture("blank"), nullptr);
    // The failed lookup also removes the name, so it no longer counts as known.
    EXPECT_FALSE(w.knowsTexture("blank"));
}

TEST(RenderWorldTest, RegistriesCamerasAndEnabledComponents) {
    Engine engine;
    RenderWorld& w = engine.renderWorld();
    TextureData bad;
    bad.width = 4;
    bad.height = 4;  // but no pixels
    EXPECT_FALSE(w.registerTexture("broken", bad));
    EXPECT_EQ(w.texture("broken"), nullptr);
    for (const char* builtin : {"white", "glow", "circle", "ring", "star", "spark"}) EXPECT_NE(w.texture(builtin), nullptr) << builtin;
    EXPECT_NE(w.mesh("torus"), nullptr);
    w.registerMesh("custom", MeshData::cube());
    EXPECT_TRUE(w.hasMesh("custom"));

    GameObject* a = engine.createObject("Overlay");
    a->addComponent<Camera>();
    GameObject* b = engine.createObject("Eye");
    // The tagged camera wins although the other one was added first; once its object is inactive,
    // the untagged camera takes over.
    b->setTag("MainCamera");
    auto* main = b->addComponent<Camera>();
    EXPECT_EQ(w.mainCamera(), main);
    b->setActive(false);
    EXPECT_EQ(w.mainCamera(), a->getComponent<Camera>());

    auto* r = a->addComponent<MeshRenderer>("sphere");
    EXPECT_EQ(w.meshRenderers.size(), 1u);
    r->setEnabled(false);
    EXPECT_TRUE(w.meshRenderers.empty());
    engine.destroy(a);
    // The check follows a frame, which lets the destruction take effect. The list is then empty
    // because the other camera's object is still inactive.
    engine.runFrame(0.02f);
    EXPECT_TRUE(w.cameras.empty());
}

}  // namespace
