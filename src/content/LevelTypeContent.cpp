/*
 * Registers makers for the special level types and for the bodies and backdrops that go with them.
 * Each maker builds an object tree: a root carrying the behaviour component, if it has one, with
 * looks and emitters on the root or on children. The pieces find each other by name, so the belts'
 * rock names must match the templates added here, and a mine's renderers must match its two
 * meshes. Mines differ from the rest in that their number and shape come from numbered JSON files,
 * read while registerAll runs.
 */
#include "content/LevelTypeContent.h"

#include <cmath>
#include <filesystem>
#include <random>

#include "content/ContentKit.h"
#include "content/TrackShape.h"
#include "effects/BeltSpawner.h"
#include "effects/csPoerup_hit_fx.h"
#include "effects/csStarField_background.h"
#include "effects/csTimeDestroy.h"
#include "level/csAsteroid.h"
#include "level/csMeteor.h"
#include "level/csMeteorBeltLevel.h"
#include "level/csMine.h"
#include "level/csMineLevel.h"
#include "level/csShooting.h"
#include "platform/core/AssetDirectory.h"
#include "platform/scene/Animation.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderWorld.h"
#include "platform/physics/Rigidbody.h"
#include "track/curve_path.h"
#include "platform/core/CompilerQuirks.h"

namespace quellix {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Material;
using platform::MeshRenderer;
using platform::ParticleSystem;
using platform::Vec3;

// Local positions, mirrored about x = 0, with the middle point farthest out at z = 36. The row
// index becomes the child index under the level's root, so reordering rows reorders the spawn
// points.
const float LevelTypeContent::kSpawn[kSpawnPoints][3] = {
    {-14.f, 3.f, 31.f}, {-7.f, 8.f, 34.f}, {0.f, 4.f, 36.f}, {7.f, 8.f, 34.f}, {14.f, 3.f, 31.f}};

namespace {

const Color kMineTube(1.f, 0.45f, 0.2f, 0.6f);
const Color kMineHalo(1.f, 0.3f, 0.5f, 0.18f);

// Green rises by only 0.6 of the tint and blue not at all, so a larger tint is both lighter and
// warmer: 0.06 gives 0.46, 0.376, 0.28.
Material rockMaterial(float tint) {
    Material m = Material::lit(Color(0.4f + tint, 0.34f + tint * 0.6f, 0.28f, 1.f));
    m.setFloat("_Glossiness", 0.1f);
    return m;
}

// The launch gate of a spawn point: a ring turned to the player with a slow swirl in it.
void launchGate(Engine& e, GameObject* point) {
    // The ring is flattened along z, the axis registerAll aims for each point, so turning the
    // point turns the gate with it.
    ContentKit::meshChild(e, "gate", point, "torus", Material::additive(Color(0.45f, 0.3f, 1.f, 0.55f)), Vec3(0.f), Vec3(4.f, 4.f, 0.6f));
    GameObject* swirl = e.createObject("swirl", point);
    auto* ps = swirl->addComponent<ParticleSystem>(48);
    ps->rateOverTime = 14.f;
    ps->lifetime = 1.2f;
    ps->startSpeed = 0.6f;
    ps->shapeRadius = 1.5f;
    ps->startSize = 0.5f;
    ps->startColor = Color(0.55f, 0.45f, 1.f, 0.7f);
    ps->endSizeFactor = 0.2f;
}

// Builds two tubes along the same points, a thin core of 0.14 inside a fainter halo of 0.5. The
// meshes are registered once, here, and the maker refers to them by name, so making another mine
// does not rebuild them.
void registerMine(Engine& engine, int n, const TrackShape& shape) {
    const std::string name = "mines/Mine_" + std::to_string(n);
    const std::string tube = name + "/tube", halo = name + "/halo";
    engine.renderWorld().registerMesh(tube, platform::MeshData::tube(shape.points, 0.14f, 8));
    engine.renderWorld().registerMesh(halo, platform::MeshData::tube(shape.points, 0.5f, 8));
    // Everything is captured by value: the caller's shape is a loop variable that is gone by the
    // time a later call of the maker needs its points.
    engine.templates().add(name, [name, shape, tube, halo](Engine& e) {
        GameObject* root = e.createObject(name);
        auto* track = root->addComponent<curve_path>();
        track->capacity = shape.capacity;
        // Both speed fields start from the shape's single value.
        track->speed = track->t_speed = shape.speed;
        root->addComponent<csMine>();
        // The children are the track's points; the looks sit on the root so they are not.
        QX_BOGUS_RESTRICT_BEGIN
        for (std::size_t i = 0; i < shape.points.size(); ++i)
            e.createObject("p" + std::to_string(i), root)->transform().setLocalPosition(shape.points[i]);
        QX_BOGUS_RESTRICT_END
        root->addComponent<MeshRenderer>(tube, Material::additive(kMineTube));
        root->addComponent<MeshRenderer>(halo, Material::additive(kMineHalo));
        return root;
    });
}

// A body that flies into the chain: a glowing rock with a tail of fire.
GameObject* makeMeteor(Engine& e) {
    GameObject* root = e.createObject("Meteor");
    root->addComponent<csMeteor>();
    Material hot = Material::lit(Color(0.45f, 0.2f, 0.1f), 1.2f);
    hot.setEmission(Color(1.f, 0.4f, 0.1f, 1.f));
    ContentKit::meshChild(e, "rock", root, "asteroid_3", std::move(hot), Vec3(0.f), Vec3(2.2f));
    ContentKit::meshChild(e, "glow", root, "sphere", Material::additive(Color(1.f, 0.55f, 0.2f, 0.35f)), Vec3(0.f), Vec3(4.5f));
    auto* tail = root->addComponent<ParticleSystem>(256);
    // Emission follows distance instead of time, so the tail keeps the same spacing at any speed,
    // and a meteor standing still leaves none: 10 units of flight give about 12 particles.
    tail->rateOverTime = 0.f;
    tail->rateOverDistance = 1.2f;
    tail->lifetime = 0.9f;
    tail->startSpeed = 0.5f;
    tail->shapeRadius = 0.8f;
    tail->startSize = 2.6f;
    tail->endSizeFactor = 0.1f;
    tail->startColor = Color(1.f, 0.55f, 0.2f, 0.9f);
    return root;
}

GameObject* makePowerHitFx(Engine& e) {
    GameObject* root = e.createObject("power_hit_fx");
    root->addComponent<csPoerup_hit_fx>();
    ContentKit::meshChild(e, "core", root, "sphere", Material::additive(Color(0.85f, 0.95f, 1.f, 1.f)), Vec3(0.f), Vec3(0.6f));
    auto* trail = root->addComponent<ParticleSystem>(96);
    trail->rateOverTime = 0.f;
    trail->rateOverDistance = 4.f;
    trail->lifetime = 0.3f;
    trail->startSpeed = 0.3f;
    trail->startSize = 0.45f;
    trail->endSizeFactor = 0.1f;
    trail->startColor = Color(0.7f, 0.9f, 1.f, 0.9f);
    // The effect removes itself by time; 0.8 s leaves room for trail particles, which live 0.3 s,
    // to fade.
    root->addComponent<csTimeDestroy>(0.8f);
    return root;
}

// A rock with a body that drifts at the player (csAsteroid), `scale` its final size.
GameObject* drifter(Engine& e, GameObject* parent, int k, const Vec3& at, float scale) {
    GameObject* o = e.createObject("drifter_" + std::to_string(k), parent);
    o->transform().setLocalPosition(at);
    // The rock child's own 1.6 multiplies this scale, so a drifter of scale 2 shows its mesh at
    // 3.2.
    o->transform().setLocalScale(scale);
    o->addComponent<platform::Rigidbody>();
    o->addComponent<platform::SphereCollider>(1.25f);
    o->addComponent<csAsteroid>();
    // Shapes repeat every 5 rocks and tints every 3, so a pair of shape and tint recurs only after
    // 15, and the ten rocks of the belt level all differ. For k = 7 it is asteroid_3 with tint
    // 0.03.
    const int model = k % 5 + 1;
    ContentKit::meshChild(e, "rock", o, "asteroid_" + std::to_string(model), rockMaterial(0.03f * static_cast<float>(k % 3)),
                          Vec3(0.f), Vec3(1.6f));
    return o;
}

// Declared ahead because makeMeteorBelt calls it, while its body stands below with the other belt
// code.
void addBonusBelt(Engine& e, GameObject* level);

GameObject* makeMeteorBelt(Engine& e) {
    GameObject* root = e.createObject("MeteorBeltLevel");
    root->addComponent<csMeteorBeltLevel>();

    // Dust the ship drives through: laid in the world around the ship, so it streams past.
    GameObject* stars = e.createObject("StarField", root);
    stars->addComponent<csStarField_background>();
    auto* dust = stars->addComponent<ParticleSystem>(1600);
    // 260 a second living about 5 s keeps roughly 1300 specks in the air; raise the rate or the
    // lifetime with the 1600 above in mind.
    dust->rateOverTime = 260.f;
    dust->lifetime = 5.f;
    dust->randomness = 0.4f;
    dust->startSpeed = 0.3f;
    dust->shapeRadius = 170.f;
    dust->startSize = 0.35f;
    dust->endSizeFactor = 1.f;
    dust->endAlpha = 0.f;
    dust->startColor = Color(0.75f, 0.85f, 1.f, 0.9f);
    dust->texture = "glow";

    // Rocks adrift along the ship's way, passing it on both sides.
    std::mt19937 rng(4242);
    // The generator is local and its seed fixed, so each level made by the same build gets the
    // same rocks. Adding or removing a draw shifts all the values after it.
    std::uniform_real_distribution<float> u(0.f, 1.f);
    for (int k = 0; k < 10; ++k) {
        const float side = k % 2 ? 1.f : -1.f;
        // Odd k goes to +x and even k to -x, 40 to 90 units out, which leaves the middle lane
        // free. Depth runs in even steps of 36 from -420 to -96: k = 3 lies on the +x side at z =
        // -312.
        const Vec3 at(side * (40.f + 50.f * u(rng)), -40.f + 80.f * u(rng), -420.f + 36.f * static_cast<float>(k));
        drifter(e, root, k, at, 0.8f + 2.5f * u(rng));
    }
    addBonusBelt(e, root);
    return root;
}

// A rock of the seeded belts: one of the five shapes, dark grey-brown, without a body.
void registerBeltRocks(Engine& engine) {
    // The numbers 1 to 5 serve both the template name and the mesh name, and beltRocks lists the
    // same five; change them together.
    for (int k = 1; k <= 5; ++k)
        engine.templates().add("belt_rock_" + std::to_string(k), [k](Engine& e) {
            // Grey runs from 0.22 to 0.30 with the shape number, and the red and green offsets
            // give it the brown cast.
            const float grey = 0.2f + 0.02f * static_cast<float>(k);
            Material m = Material::lit(Color(grey + 0.04f, grey + 0.02f, grey, 1.f));
            m.setFloat("_Glossiness", 0.05f);
            GameObject* o = e.createObject("belt_rock");
            o->addComponent<MeshRenderer>("asteroid_" + std::to_string(k), std::move(m));
            return o;
        });
}

std::vector<std::string> beltRocks() {
    return {"belt_rock_1", "belt_rock_2", "belt_rock_3", "belt_rock_4", "belt_rock_5"};
}

// The backdrop of a level with meteor strikes: a far ring of rocks round the player, where
// the meteors come from, turning slowly about its centre. It never crosses the chain.
GameObject* makeAsteroidBelt(Engine& e) {
    GameObject* root = e.createObject("asteroid_belt");
    // Centred 40 units up and 40 ahead of the world's origin. With an inner radius of 380 the ring
    // stays far outside the spawn points, which lie within about 40 units.
    root->transform().setPosition(Vec3(0.f, 40.f, 40.f));
    auto* belt = root->addComponent<BeltSpawner>();
    belt->cubeTemplates = beltRocks();
    belt->cubeDensity = 180;  // about 70 of them in front of the player at once
    belt->seed = 977;
    belt->innerRadius = 380.f;
    belt->outerRadius = 440.f;
    belt->height = 50.f;
    belt->minOrbitSpeed = 0.2f;
    belt->maxOrbitSpeed = 0.6f;
    belt->minRotationSpeed = 2.f;
    belt->maxRotationSpeed = 10.f;
    belt->minScale = 3.f;
    belt->maxScale = 12.f;
    return root;
}

// The belt the bonus level's ship flies over: a wide ring below its way, tilted a little.
void addBonusBelt(Engine& e, GameObject* level) {
    GameObject* o = e.createObject("asteroid_belt", level);
    // Placed relative to the level's root, unlike the backdrop belt, which is set in world space
    // and has no parent.
    o->transform().setLocalPosition(Vec3(0.f, -45.f, -150.f));
    // The tilt lifts one side and lowers the other: at the outer radius of 280 it is about 39
    // units, so the ring's middle plane rises there from -45 to about -6, still below the root.
    o->transform().setLocalRotation(platform::EulerDegrees(0.f, 0.f, 8.f));
    auto* belt = o->addComponent<BeltSpawner>();
    belt->cubeTemplates = beltRocks();
    belt->cubeDensity = 120;
    belt->seed = 4242;
    belt->innerRadius = 110.f;
    belt->outerRadius = 280.f;
    belt->height = 30.f;
    belt->rotatingClockwise = true;
    belt->minOrbitSpeed = 0.5f;
    belt->maxOrbitSpeed = 1.5f;
    belt->minRotationSpeed = 5.f;
    belt->maxRotationSpeed = 25.f;
    belt->minScale = 1.5f;
    belt->maxScale = 6.f;
}

}  // namespace

// An empty mineDir means the "mines" folder of the asset directory.
void LevelTypeContent::registerAll(Engine& engine, const std::string& mineDir) {
    auto& t = engine.templates();

    t.add("ShootingLevel", [](Engine& e) {
        GameObject* root = e.createObject("ShootingLevel");
        root->addComponent<csShooting>();
        // The spawn points are the root's children, in this order.
        for (int i = 0; i < kSpawnPoints; ++i) {
            GameObject* p = e.createObject("spawn_" + std::to_string(i), root);
            const Vec3 at(kSpawn[i][0], kSpawn[i][1], kSpawn[i][2]);
            p->transform().setLocalPosition(at);
            // Turns each gate's forward from its own place to one common point near the origin:
            // for the middle gate at (0, 4, 36) the direction is (0, -7.2, -33.5).
            p->transform().setLocalRotation(platform::LookRotation(Vec3(0.f, -3.2f, 2.5f) - at));
            launchGate(e, p);
        }
        return root;
    });

    t.add("MineLevel", [](Engine& e) {
        GameObject* root = e.createObject("MineLevel");
        root->addComponent<csMineLevel>();
        return root;
    });

    const std::filesystem::path dir =
        mineDir.empty() ? platform::assetDirectory() / "mines" : std::filesystem::path(mineDir);
    for (int n = 1;; ++n) {
        const std::filesystem::path file = dir / ("Mine_" + std::to_string(n) + ".json");
        // The first missing number ends the search, so files must be numbered from 1 without gaps:
        // with Mine_1 and Mine_3 alone, only the first is read.
        if (!std::filesystem::exists(file)) break;
        TrackShape shape;
        std::string error;
        if (!TrackShape::load(file.string(), shape, error)) {
            engine.log().write("Mine shape error: " + error);
            // A file that fails to load is logged and skipped, but its number is not reused: if
            // Mine_2 is broken, Mine_3 still registers as "mines/Mine_3" and "mines/Mine_2" is not
            // added.
            continue;
        }
        registerMine(engine, n, shape);
    }

    t.add("MeteorBeltLevel", makeMeteorBelt);
    t.add("Meteor", makeMeteor);
    t.add("power_hit_fx", makePowerHitFx);
    registerBeltRocks(engine);
    t.add("asteroid_belt", makeAsteroidBelt);
}

}  // namespace quellix
