// The look of a level around the chain: the backdrop planets sit where the player sees
// them without covering the middle of the view, the warp rushes past the ship and then
// clears away, the HUD icons are shapes rather than squares, the ship has every part its
// clips move, and a button's highlight leaves its label readable.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/LevelLookContent.h"
#include "content/PlanetContent.h"
#include "content/PlayerShipContent.h"
#include "content/UiKit.h"
#include "platform/scene/Animation.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderWorld.h"
#include "platform/core/Renderer.h"
#include "platform/scene/UIImage.h"
#include "platform/core/CompilerQuirks.h"

using namespace quellix;
using namespace quellix::platform;

namespace {

constexpr float kFrame = 1.f / 72.f;

// Stands in for a window: surfaces are painted only for runs that draw.
struct DrawsNothing : Renderer {
    void render(Engine&) override {}
};

struct LevelLook : ::testing::Test {
    Engine engine;
    DrawsNothing renderer;
    void SetUp() override {
        engine.setRenderer(&renderer);
        LevelLookContent::registerAll(engine);
    }
    void run(float seconds) {
        for (float t = 0.f; t < seconds - 1e-4f; t += kFrame) engine.runFrame(kFrame);
    }
    // How many pixels are fully clear and how many fully opaque.
    static std::pair<int, int> coverage(const TextureData& t) {
        int clear = 0, solid = 0;
        for (std::size_t i = 3; i < t.rgba.size(); i += 4) {
            clear += t.rgba[i] == 0;
            solid += t.rgba[i] == 255;
        }
        return {clear, solid};
    }
};

TEST_F(LevelLook, EveryPlanetHangsFarBehindTheTrackOffTheMiddleOfTheView) {
    for (const std::string& name : PlanetContent::names()) {
        SCOPED_TRACE(name);
        // Made the way the level makes it: at the origin, with the template's own layout.
        GameObject* planet = engine.instantiate("planets/" + name);
        ASSERT_NE(planet, nullptr);
        EXPECT_EQ(planet->name(), "planets/" + name);
        std::vector<MeshRenderer*> parts;
        planet->getComponentsInChildren(parts);
        ASSERT_FALSE(parts.empty());
        GameObject* surface = planet->find("planet/body/surface");
        ASSERT_NE(surface, nullptr);
        const Vec3 at = surface->transform().position();
        const float radius = surface->transform().localScale().x * 0.5f;
        EXPECT_GT(at.z, 400.f);
        EXPECT_LT(at.z, 800.f);
        // The view from the ship looks along +z, 60 degrees high and about 90 wide: the
        // planet's centre is on screen, its disc keeps clear of the middle third.
        const float across = std::atan2(std::fabs(at.x), at.z), up = std::atan2(std::fabs(at.y), at.z);
        EXPECT_LT(across, glm::radians(45.f));
        EXPECT_LT(up, glm::radians(30.f));
        const float offAxis = std::atan2(std::hypot(at.x, at.y), at.z) - std::asin(radius / glm::length(at));
        EXPECT_GT(offAxis, glm::radians(15.f));

        const std::string texture = surface->getComponent<MeshRenderer>()->material().mainTexture();
        const TextureData* t = engine.renderWorld().texture(texture);
        ASSERT_NE(t, nullptr) << texture;
        EXPECT_TRUE(t->valid());
        for (MeshRenderer* r : parts) EXPECT_TRUE(engine.renderWorld().hasMesh(r->meshName())) << r->meshName();
    }
    EXPECT_FALSE(engine.log().contains("Missing template"));
}

TEST_F(LevelLook, PlanetSurfacesAreTheirOwnAndAnUnknownNameHasNone) {
    std::set<std::string> textures;
    std::set<std::vector<std::uint8_t>> pictures;
    for (const std::string& name : PlanetContent::names()) {
        const std::string texture = PlanetContent::paintSurface(engine.renderWorld(), name);
        ASSERT_FALSE(texture.empty()) << name;
        textures.insert(texture);
        QX_BOGUS_OVERREAD_BEGIN
        pictures.insert(engine.renderWorld().texture(texture)->rgba);
        QX_BOGUS_OVERREAD_END
    }
    EXPECT_EQ(textures.size(), PlanetContent::names().size());
    EXPECT_EQ(pictures.size(), PlanetContent::names().size());
    EXPECT_EQ(PlanetContent::paintSurface(engine.renderWorld(), "pluto"), "");
    EXPECT_EQ(engine.instantiate("planets/pluto"), nullptr);
}

TEST_F(LevelLook, WarpRushesPastTheShipAroundItsViewThenClearsAway) {
    // As the level makes it: on the ship, 90 units ahead, turned back at it.
    GameObject* ship = engine.createObject("Player");
    ship->transform().setPosition(Vec3(0.f, -3.2f, 2.5f));
    GameObject* warp = engine.instantiate("Worp_drive", Vec3(0.f, 0.f, 175.f), kIdentity, ship);
    ASSERT_NE(warp, nullptr);
    warp->transform().setLocalPosition(Vec3(0.f, 0.f, 90.f));
    warp->transform().setLocalRotation(EulerDegrees(180.f, 0.f, 0.f));
    auto* anim = warp->getComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->play("worp_drive_out"));
    const Handle<GameObject> handle(warp);

    // The menu leaves its scene 2.25 s after making the warp: it still streaks then.
    run(2.25f);
    ASSERT_TRUE(handle);
    std::vector<ParticleSystem*> systems;
    warp->getComponentsInChildren(systems);
    int streaks = 0, towardsShip = 0;
    for (ParticleSystem* ps : systems)
        for (int i = 0; i < ps->particleCount(); ++i) {
            const Particle& p = ps->particles()[i];
            ++streaks;
            towardsShip += p.velocity.z < -50.f;
            // Clear of the middle of the view, so the track stays in sight.
            EXPECT_GT(glm::length(Vec2(p.position.x, p.position.y) - Vec2(0.f, -3.2f)), 4.f);
        }
    EXPECT_GT(streaks, 100);
    EXPECT_EQ(towardsShip, streaks);

    run(3.f);
    EXPECT_FALSE(handle) << "the warp of an arrival must not streak on through the level";
}

TEST_F(LevelLook, HudIconsAreShapesNotSquares) {
    for (const char* name : {"bolt", "bomb", "hud/ball", "hud/burst"}) {
        SCOPED_TRACE(name);
        const TextureData* t = engine.renderWorld().texture(name);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->valid());
        EXPECT_FALSE(t->repeat);
        const auto [clear, solid] = coverage(*t);
        const int all = t->width * t->height;
        EXPECT_GT(clear, all / 5);
        EXPECT_GT(solid, all / 10);
    }
}

TEST_F(LevelLook, ShipHasThePartsItsClipsMoveAndEveryMeshItDraws) {
    GameObject* ship = engine.createObject("Player");
    PlayerShipContent::build(engine, ship);
    GameObject* hull = ship->find("hull");
    GameObject* cockpit = ship->find("cockpit");
    ASSERT_NE(hull, nullptr);
    ASSERT_NE(cockpit, nullptr);
    EXPECT_EQ(hull->transform().localPosition(), Vec3(0.f));
    EXPECT_EQ(cockpit->transform().localPosition(), Vec3(0.f, 0.35f, 0.4f));
    std::vector<MeshRenderer*> parts;
    ship->getComponentsInChildren(parts);
    EXPECT_GT(parts.size(), 10u);
    for (MeshRenderer* r : parts) EXPECT_TRUE(engine.renderWorld().hasMesh(r->meshName())) << r->meshName();
    // A recoil moves the hull: the wings and guns must go with it.
    EXPECT_EQ(ship->find("hull/wing_L")->parent(), hull);
    EXPECT_EQ(ship->find("hull/gun_R")->parent(), hull);
}

TEST_F(LevelLook, FullButtonHighlightLeavesTheLabelReadable) {
    GameObject* canvas = UiKit::panel(engine, "canvas", nullptr, Vec3(0.f, 0.f, 10.f), Vec2(800.f, 600.f), 0.02f);
    GameObject* button = UiKit::button(engine, "btn", canvas, Vec2(0.f), Vec2(400.f, 120.f), "Resume", Color(0.3f, 1.f, 0.5f, 1.f));
    auto* hover = button->find("hover")->getComponent<UIImage>();
    ASSERT_FALSE(hover->texture().empty());
    const TextureData* t = engine.renderWorld().texture(hover->texture());
    ASSERT_NE(t, nullptr);
    // Where the label sits, a highlight at full strength veils it only lightly.
    const std::uint8_t middle = t->rgba[(static_cast<std::size_t>(t->height / 2) * t->width + t->width / 2) * 4 + 3];
    EXPECT_LT(middle, 80);
    const std::uint8_t edge = t->rgba[(static_cast<std::size_t>(t->height / 2) * t->width + 4) * 4 + 3];
    EXPECT_GT(edge, 150);
}

}  // namespace
