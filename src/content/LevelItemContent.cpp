/*
 * Builds what can be collected or pops up along the track: jewels, the power-up, the chain counter
 * and their bursts and sounds. registerAll first generates one mesh per jewel kind and registers
 * it by name, then adds templates whose functions assemble an object when one is requested. The
 * kind number ties the parts together: it picks the cut, the color, the mesh name, the model slot
 * and the collect burst. The behaviour lies in the components attached here, which are given the
 * child objects and labels they need.
 */
#include "content/LevelItemContent.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "content/ContentKit.h"
#include "content/EffectParts.h"
#include "effects/csAutoDestroy.h"
#include "effects/csPointUI.h"
#include "level/csJewelry.h"
#include "level/csPowerOn.h"
#include "level/csPowerUp.h"
#include "platform/scene/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/SoundBank.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"

namespace quellix {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::MeshData;
using platform::ParticleSystem;
using platform::Vec2;
using platform::Vec3;

namespace {

// The chain counter pops with the chain's own glassy pop, pitched up by the count.
constexpr const char* kChainPopClip = "ball_hit";
constexpr const char* kJewelChimeClip = "jewel_chime";
// Clip names differ from the template names: "audio_btn_Hover" plays this one.
constexpr const char* kHoverClip = "ui_tick";
constexpr const char* kClickClip = "ui_click";

// The proportions of one gem cut: a regular girdle of `sides` corners (radius 0.5),
// a flat table on top, a pointed pavilion below; `stretch` lengthens it along x.
struct Cut {
    int sides;
    // Radii and heights are measured from the girdle's centre before gem rescales the shape:
    // `crown` is the table's height above it, `pavilion` the tip's depth below it. `phase` turns
    // the corners about the vertical axis, in radians.
    float table, crown, pavilion, stretch, phase;
};

// Indexed by jewel kind, in the same order as jewelColor. The green cut's phase of 0.785 is an
// eighth of a turn, which sets its four sides along the axes, so stretching x yields a rectangle
// rather than a long diamond.
constexpr Cut kCuts[] = {
    {8, 0.28f, 0.20f, 0.45f, 1.00f, 0.f},     // blue: round brilliant
    {6, 0.32f, 0.22f, 0.32f, 1.00f, 0.f},     // yellow: hexagon
    {4, 0.30f, 0.18f, 0.30f, 1.35f, 0.785f},  // green: long emerald cut
    {5, 0.25f, 0.28f, 0.50f, 1.00f, 0.f},     // purple: tall pentagon
    {12, 0.30f, 0.16f, 0.55f, 0.85f, 0.f},    // red: deep round cut
};

// Adds one flat triangle with three vertices of its own. Sharing vertices between facets would
// force them to share normals and blur the hard edges of the cut. The corners may come in either
// winding, since the sum a + b + c points to the facet's middle and tells outside from inside.
void addFacet(MeshData& m, Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = glm::cross(b - a, c - a);
    // The gem is convex around the origin: a facet faces away from it.
    if (glm::dot(n, a + b + c) < 0.f) {
        // Swapping two corners reverses the winding, so the index order agrees with the flipped
        // normal; turning the normal alone would leave the triangle facing inwards.
        std::swap(b, c);
        n = -n;
    }
    const float len = glm::length(n);
    // A facet without area has no direction, and dividing by its length would fill the normal with
    // invalid numbers.
    if (len < 1e-9f) return;
    n /= len;
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const Vec3& p : {a, b, c}) m.vertices.push_back(platform::MeshVertex{p, n, Vec2(0.f)});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// The collect bursts: the shared burst, textured, slowing a little faster.
ParticleSystem* addBurst(GameObject* obj, const Color& color, int count, float speed, float size, float life,
                         const char* texture) {
    auto* ps = EffectParts::burst(obj, count, speed, size, life, color, 0.3f);
    ps->texture = texture;
    ps->drag = 2.5f;
    return ps;
}

GameObject* makeChainCounter(Engine& e) {
    GameObject* root = e.createObject("UI/ChainUI");
    // Panel units to world units: the count stands about two units tall over the track.
    root->transform().setLocalScale(0.02f);
    // At the root's scale of 0.02 the panel spans 4 by 2.4 world units. With no background just
    // the number shows.
    root->addComponent<platform::UIPanel>(Vec2(200.f, 120.f))->background = false;
    auto* rb = root->addComponent<platform::Rigidbody>();
    // Weightless but with drag, so a push makes the counter drift and slow down instead of
    // falling.
    rb->setUseGravity(false);
    rb->setDrag(1.5f);
    root->addComponent<platform::AudioSource>(kChainPopClip);
    GameObject* txt = e.createObject("txt", root);
    txt->addComponent<platform::UIRect>(Vec2(200.f, 120.f));
    auto* label = txt->addComponent<platform::UIText>("", 100.f, true);
    label->setColor(Color(1.f, 0.95f, 0.8f, 1.f));
    // The label starts empty; csPointUI gets it here to write the count.
    root->addComponent<csPointUI>()->ScoreText = label;
    return root;
}

GameObject* makePowerOn(Engine& e) {
    GameObject* root = e.createObject("UI/Power_ON");
    root->transform().setLocalScale(0.8f);
    auto m = platform::Material::additive(Color(0.7f, 0.95f, 1.f, 1.f));
    m.setEmission(Color(1.4f, 1.9f, 2.f, 1.f));
    root->addComponent<platform::MeshRenderer>("sphere", m);
    auto* trail = root->addComponent<ParticleSystem>(96);
    trail->rateOverTime = 0.f;
    // Particles come from distance alone: standing still leaves none, and moving two units leaves
    // 24. With no start speed they stay where they were dropped and draw the path.
    trail->rateOverDistance = 12.f;
    trail->lifetime = 0.4f;
    trail->startSpeed = 0.f;
    trail->startSize = 0.5f;
    trail->startColor = Color(0.6f, 0.9f, 1.f, 1.f);
    root->addComponent<csPowerOn>();
    return root;
}

GameObject* makePowerUp(Engine& e) {
    GameObject* root = e.createObject("powerup");
    root->setTag("power");
    auto* rb = root->addComponent<platform::Rigidbody>();
    rb->setUseGravity(false);
    rb->setDrag(0.5f);
    rb->setAngularDrag(0.5f);
    // A trigger reports contact without pushing, so the power-up does not knock other bodies
    // aside.
    root->addComponent<platform::SphereCollider>(0.6f)->setTrigger(true);
    // Added before the body because the body's material reads its efectColor.
    auto* pu = root->addComponent<csPowerUp>();

    GameObject* body = e.createObject("sphere", root);
    auto mat = platform::Material::lit(pu->efectColor, 1.f);
    mat.setFloat("_Glossiness", 0.9f);
    body->addComponent<platform::MeshRenderer>("sphere", mat);
    pu->sphere = body;

    GameObject* aura = e.createObject("pp1", root);
    auto* glow = aura->addComponent<ParticleSystem>(64);
    // With a life of 0.8 s about 11 particles glow at once, each growing from 0.75 to 1.2 before
    // it ends.
    glow->rateOverTime = 14.f;
    glow->lifetime = 0.8f;
    glow->startSize = 0.75f;
    glow->startSpeed = 0.2f;
    glow->shapeRadius = 0.3f;
    glow->endSizeFactor = 1.6f;
    pu->pp1 = glow;

    GameObject* sparks = e.createObject("pp2", root);
    auto* spark = sparks->addComponent<ParticleSystem>(32);
    spark->rateOverTime = 10.f;
    spark->lifetime = 0.6f;
    spark->startSpeed = 1.8f;
    spark->startSize = 0.12f;
    spark->texture = "spark";
    spark->stretch = 0.5f;
    spark->drag = 1.f;
    pu->pp2 = spark;
    return root;
}

GameObject* makeJewel(Engine& e) {
    GameObject* root = e.createObject("jewelry");
    root->setTag("jewelry");
    // Heavy air: the jewel pops out, then sinks slowly enough to be caught.
    auto* rb = root->addComponent<platform::Rigidbody>();
    // Gravity is not switched off as it is for the power-up, since the jewel has to sink.
    rb->setDrag(3.f);
    rb->setAngularDrag(1.f);
    // A trigger: the pointer's ray finds it, but it does not shove the chain about.
    root->addComponent<platform::SphereCollider>(0.6f)->setTrigger(true);
    auto* jewel = root->addComponent<csJewelry>();
    // One model per kind is built, and each is switched off. Until csJewelry's holder of the slots
    // turns one on, the jewel shows nothing but its glints. Slot, mesh name and color use the same
    // k and must stay matched.
    for (int k = 0; k < csJewelry::kKinds; ++k) {
        GameObject* model = e.createObject("Jewelry_" + std::to_string(k), root);
        auto mat = platform::Material::lit(LevelItemContent::jewelColor(k), 0.35f);
        mat.setFloat("_Glossiness", 0.97f);
        model->addComponent<platform::MeshRenderer>("jewel_" + std::to_string(k), mat);
        model->setActive(false);
        jewel->obj_Jewelry[static_cast<std::size_t>(k)] = model;
    }
    // Glints: brief star-shaped sparkles on the facets.
    GameObject* glint = e.createObject("glint", root);
    auto* ps = glint->addComponent<ParticleSystem>(16);
    // At 1.5 a second and 0.35 s each, a glint is in view about half the time on average.
    ps->rateOverTime = 1.5f;
    ps->lifetime = 0.35f;
    ps->startSize = 0.45f;
    ps->startSpeed = 0.f;
    ps->shapeRadius = 0.35f;
    ps->endSizeFactor = 0.1f;
    ps->texture = "star";
    return root;
}

// Two layers: forty slower stars in the jewel's color, and sixteen fast white sparks that are gone
// in 0.3 s.
GameObject* makeCollectBurst(Engine& e, const char* name, const Color& color) {
    GameObject* root = e.createObject(name);
    addBurst(e.createObject("burst", root), color, 40, 5.f, 0.35f, 0.7f, "star");
    auto* sparkle = addBurst(e.createObject("sparkle", root), Color(1.f, 1.f, 1.f, 1.f), 16, 7.f, 0.08f, 0.3f, "spark");
    sparkle->stretch = 0.04f;
    // The limit of 3 s lies well beyond the longest particle life of 0.7 s, so the burst is not
    // cut short.
    root->addComponent<csAutoDestroy>()->maxLifetime = 3.f;
    return root;
}

}  // namespace

// Used for both the jewel's model and its collect burst, so the two match. A kind outside 0 to 4
// gives white, whereas gem falls back to the first cut.
Color LevelItemContent::jewelColor(int kind) {
    switch (kind) {
        case 0: return Color(0.15f, 0.45f, 1.f, 1.f);
        case 1: return Color(1.f, 0.85f, 0.15f, 1.f);
        case 2: return Color(0.15f, 0.9f, 0.4f, 1.f);
        case 3: return Color(0.65f, 0.25f, 1.f, 1.f);
        case 4: return Color(1.f, 0.12f, 0.2f, 1.f);
        default: return Color(1.f, 1.f, 1.f, 1.f);
    }
}

// Walks once around the girdle and closes the slice between two neighbouring corners with four
// triangles: one for the table, two for the crown and one for the pavilion. Eight sides therefore
// give 32 triangles and 96 vertices.
MeshData LevelItemContent::gem(int kind) {
    // A kind out of range takes entry 0 instead of reading past the table; the 5 must match the
    // number of cuts.
    const Cut& cut = kCuts[kind >= 0 && kind < 5 ? kind : 0];
    const float step = 2.f * std::numbers::pi_v<float> / static_cast<float>(cut.sides);
    // On the last side i + 1 equals `sides`, a full turn that lands on corner 0 again, so the ring
    // closes without wrapping the index. The stretch affects x alone.
    auto corner = [&](float radius, float y, int i) {
        const float a = cut.phase + step * static_cast<float>(i);
        return Vec3(radius * std::cos(a) * cut.stretch, y, radius * std::sin(a));
    };
    MeshData m;
    const Vec3 tableCentre(0.f, cut.crown, 0.f);
    const Vec3 tip(0.f, -cut.pavilion, 0.f);
    for (int i = 0; i < cut.sides; ++i) {
        const Vec3 g0 = corner(0.5f, 0.f, i), g1 = corner(0.5f, 0.f, i + 1);
        const Vec3 t0 = corner(cut.table, cut.crown, i), t1 = corner(cut.table, cut.crown, i + 1);
        // The table lies above the origin and the tip below it, so the origin is inside the gem,
        // as addFacet's test for the outer side requires.
        addFacet(m, tableCentre, t0, t1);  // table
        addFacet(m, g0, g1, t1);           // crown
        addFacet(m, g0, t1, t0);
        addFacet(m, g0, g1, tip);          // pavilion
    }
    // About one unit across, like the other shapes of the game.
    const float r = m.boundingRadius();
    if (r > 1e-6f)
        for (auto& v : m.vertices) v.position *= 0.5f / r;
    return m;
}

void LevelItemContent::registerAll(Engine& engine) {
    // The mesh names must be the ones makeJewel builds for its renderers. A new kind needs an
    // entry in kCuts and a color as well.
    for (int k = 0; k < csJewelry::kKinds; ++k) engine.renderWorld().registerMesh("jewel_" + std::to_string(k), gem(k));

    auto& t = engine.templates();
    t.add("UI/ChainUI", makeChainCounter);
    t.add("UI/Power_ON", makePowerOn);
    t.add("powerup", makePowerUp);
    t.add("jewelry", makeJewel);
    for (int k = 0; k < csJewelry::kKinds; ++k) {
        const char* name = csJewelry::kEffects[static_cast<std::size_t>(k)];
        const Color color = jewelColor(k);
        // Name and color are captured by value because the function runs after this pass of the
        // loop has ended.
        t.add(name, [name, color](Engine& e) { return makeCollectBurst(e, name, color); });
    }
    t.add("audio_jawelry_collect",
          [](Engine& e) { return ContentKit::oneShotSound(e, "audio_jawelry_collect", kJewelChimeClip, 1.f, true); });
    t.add("audio_btn_Hover", [](Engine& e) { return ContentKit::oneShotSound(e, "audio_btn_Hover", kHoverClip, 0.6f, false); });
    t.add("audio_btn_Click", [](Engine& e) { return ContentKit::oneShotSound(e, "audio_btn_Click", kClickClip, 1.f, false); });
}

}  // namespace quellix
