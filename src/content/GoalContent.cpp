/*
 * Builds the level's goals and hazards, the defence, the explosions and the Lord's spoken lines
 * from code. registerAll first puts generated meshes and textures into the render world under
 * string names, then files a builder function for each template name. A builder makes a root
 * object, hangs geometry, particles, clips and sounds on it and, where a gameplay component drives
 * the object, stores the finished parts in that component's public fields. Looks and builders meet
 * through names such as "ring_cage" or "portal_swirl", so a rename has to be made on both sides.
 * The gate's counters and the rocket skins share one six-color table whose order follows the color
 * ids.
 */
#include "content/EffectParts.h"
#include "content/GoalContent.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "content/ContentKit.h"
#include "content/UiKit.h"
#include "effects/csAutoDestroy.h"
#include "effects/csSubtitle.h"
#include "effects/csTimeDestroy.h"
#include "level/csDefence.h"
#include "level/csPortalGate.h"
#include "level/csRing.h"
#include "level/csRocket.h"
#include "level/csTargetExplosion.h"
#include "model/_Color.h"
#include "model/csGlyphMark.h"
#include "platform/core/AssetDirectory.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshData.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SoundBank.h"
#include "platform/scene/TextureData.h"
#include "platform/scene/UIText.h"
#include "track/csEnemyCage.h"
#include "track/csJelly.h"

namespace quellix {

using platform::AnimationClip;
using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Material;
using platform::MeshData;
using platform::ParticleSystem;
using platform::Vec2;
using platform::Vec3;
using platform::WrapMode;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The six palette colors as the goal displays show them, red … green.
const Color kGoalColors[6] = {Color(1.f, 0.25f, 0.22f, 1.f), Color(1.f, 0.9f, 0.2f, 1.f),  Color(0.3f, 0.55f, 1.f, 1.f),
                              Color(0.72f, 0.35f, 1.f, 1.f), Color(1.f, 0.58f, 0.15f, 1.f), Color(0.3f, 1.f, 0.45f, 1.f)};
// Object names of the color counters, in the order of kGoalColors and of the colorTexts table in
// makePortalGate. Entry k belongs to the color with id k + 1, so the three tables have to be
// reordered together.
const char* const kGoalNames[6] = {"txtRed", "txtYellow", "txtBlue", "txtViolet", "txtOrange", "txtGreen"};

// Worn by the plain enemy cage and the ring cage, and by the shards both leave behind (cage_blow,
// RingCageBreak), so the debris matches what broke.
const Color kCageWhite(0.75f, 0.95f, 1.f, 0.95f);
// The same pairing for the toggling cage and its tgl_cage_blow shards.
const Color kCageGold(1.f, 0.78f, 0.3f, 0.95f);
const Color kJelly(0.25f, 0.95f, 0.75f, 0.45f);

// --- shapes -------------------------------------------------------------------------------

void append(MeshData& into, const MeshData& part) {
    // The part's indices count from its own first vertex, so they are shifted by the number of
    // vertices already there: appended to a mesh of 100 vertices, index 3 becomes 103. The count
    // must be read before the insert below changes it.
    const auto base = static_cast<std::uint32_t>(into.vertices.size());
    into.vertices.insert(into.vertices.end(), part.vertices.begin(), part.vertices.end());
    for (std::uint32_t i : part.indices) into.indices.push_back(base + i);
}

// Spaces n points evenly round a circle and lets `at` place each pair of plane coordinates in
// space, so one routine serves upright, level and turned circles. The first point is not repeated
// at the end: with n = 32 the last one stands at 348.75 degrees, and closing the gap is left to
// the tube that is drawn through the points.
std::vector<Vec3> circle(float r, int n, const std::function<Vec3(float, float)>& at) {
    std::vector<Vec3> pts;
    for (int i = 0; i < n; ++i) {
        const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(n);
        pts.push_back(at(std::cos(a) * r, std::sin(a) * r));
    }
    return pts;
}

// A wire ball of radius 0.5: meridians and latitude hoops. The toggling kind has fewer,
// thicker bars and a hinge band round its middle, so the two read apart by shape too.
MeshData wireCage(bool toggle) {
    MeshData m;
    const int meridians = toggle ? 5 : 8;
    const float wire = toggle ? 0.035f : 0.022f;
    for (int k = 0; k < meridians; ++k) {
        // A meridian is a whole circle through both poles, so half a turn of yaw is enough to
        // cover the ball; a full turn would lay each circle on top of another. Eight meridians
        // stand 22.5 degrees apart, five stand 36 degrees apart.
        const float yaw = kPi * static_cast<float>(k) / static_cast<float>(meridians);
        const std::vector<Vec3> pts = circle(0.5f, 32, [yaw](float x, float y) {
            return Vec3(x * std::cos(yaw), y, x * std::sin(yaw));
        });
        append(m, MeshData::tube(pts, wire, 6, true));
    }
    for (float lat : {-0.3f, 0.f, 0.3f}) {
        // Radius of the hoop that lies on the ball at this height, from r² + lat² = 0.5². At 0.3
        // above or below the middle it is sqrt(0.25 - 0.09) = 0.4, and at the middle the full 0.5.
        const float r = std::sqrt(0.25f - lat * lat);
        const std::vector<Vec3> pts = circle(r, 32, [lat](float x, float z) { return Vec3(x, lat, z); });
        // Comparing with exactly zero works because lat comes straight from the list above and not
        // from arithmetic. It picks the middle hoop, which becomes the hinge band of 0.06 on the
        // toggling cage and stays as thin as the bars on the other.
        append(m, MeshData::tube(pts, toggle && lat == 0.f ? 0.06f : wire, 6, true));
    }
    return m;
}

// Bars round a ring, lying along its axis, with a hoop at each end.
MeshData ringCage() {
    MeshData m;
    // Sizes before scaling. makeRing scales the mesh by 8, which puts the bars at radius 4,
    // outside the bulbs at radius 3, and lets them run from -1.76 to 1.76 along the axis.
    const float r = 0.5f, half = 0.22f;
    for (int k = 0; k < 12; ++k) {
        const float a = 2.f * kPi * static_cast<float>(k) / 12.f;
        const Vec3 p(std::cos(a) * r, std::sin(a) * r, 0.f);
        append(m, MeshData::tube({p + Vec3(0.f, 0.f, -half), p + Vec3(0.f, 0.f, half)}, 0.018f, 6));
    }
    // The hoops sit at the same two depths where the bars end, so they cap the bars.
    for (float z : {-half, half})
        append(m, MeshData::tube(circle(r, 40, [z](float x, float y) { return Vec3(x, y, z); }), 0.022f, 6, true));
    return m;
}

// A cone of height 1 along +y from its base (y = -0.5) to its tip, radius 0.5.
MeshData cone(int segments = 24) {
    MeshData m;
    const Vec3 tip(0.f, 0.5f, 0.f);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 p0(std::cos(a0) * 0.5f, -0.5f, std::sin(a0) * 0.5f);
        const Vec3 p1(std::cos(a1) * 0.5f, -0.5f, std::sin(a1) * 0.5f);
        // The side climbs 1 while its radius shrinks by 0.5, so the normal has 1 part outwards to
        // 0.5 parts up: that is square to the slope, since 1 * -0.5 + 0.5 * 1 = 0.
        const Vec3 n0 = glm::normalize(Vec3(std::cos(a0), 0.5f, std::sin(a0)));
        const Vec3 n1 = glm::normalize(Vec3(std::cos(a1), 0.5f, std::sin(a1)));
        // Each segment brings its own six vertices, three for the side and three for the base,
        // because the rim needs a slanted normal for one and a downward normal for the other. The
        // default 24 segments give 144 vertices and as many indices.
        const auto b = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back({p0, n0, Vec2(0.f)});
        // The tip has no single normal of its own, so each side triangle gets one halfway between
        // its two rim normals, which keeps the shading even round the cone.
        m.vertices.push_back({tip, glm::normalize(n0 + n1), Vec2(0.5f, 1.f)});
        m.vertices.push_back({p1, n1, Vec2(1.f, 0.f)});
        m.indices.insert(m.indices.end(), {b, b + 1, b + 2});
        const auto c = static_cast<std::uint32_t>(m.vertices.size());
        const Vec3 down(0.f, -1.f, 0.f);
        m.vertices.push_back({Vec3(0.f, -0.5f, 0.f), down, Vec2(0.5f)});
        m.vertices.push_back({p0, down, Vec2(0.f)});
        m.vertices.push_back({p1, down, Vec2(1.f)});
        m.indices.insert(m.indices.end(), {c, c + 1, c + 2});
    }
    // Keep every face pointing outwards, whatever the winding above came out as.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        auto& v = m.vertices;
        const Vec3 a = v[m.indices[i]].position, b = v[m.indices[i + 1]].position, c = v[m.indices[i + 2]].position;
        // The normals were set outwards by hand and so serve as the reference: a triangle whose
        // cross product points against its first vertex's normal is turned round by swapping two
        // indices. The first side triangle gives about (0.13, 0.06, 0.02), which agrees with its
        // normal, so it is kept as it is.
        if (glm::dot(glm::cross(b - a, c - a), v[m.indices[i]].normal) < 0.f) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
    return m;
}

// --- textures ----------------------------------------------------------------------------

void putPixel(platform::TextureData& t, int x, int y, const Color& c) {
    std::uint8_t* p = t.pixel(x, y);
    // Clamped before scaling, because converting a float outside the byte's range is undefined in
    // C++. swirlTexture relies on this, as its opacity can go above 1. The fraction is cut off, so
    // 0.5 becomes 127.
    p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.f, 1.f) * 255.f);
    p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.f, 1.f) * 255.f);
    p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.f, 1.f) * 255.f);
    p[3] = static_cast<std::uint8_t>(std::clamp(c.a, 0.f, 1.f) * 255.f);
}

// The portal's inner disc: spiral arms fading out towards the rim.
platform::TextureData swirlTexture() {
    platform::TextureData t;
    t.width = t.height = 96;
    t.repeat = false;
    // Starts fully transparent, so the corners outside the disc, which the loop skips, need no
    // writing.
    t.rgba.assign(static_cast<std::size_t>(t.width * t.height * 4), 0);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            // Maps pixel centers to -1..1, with 48 being half the texture's side: x = 0 gives
            // about -0.99 and x = 95 about 0.99. A change of the size has to change this number
            // too.
            const float u = (static_cast<float>(x) + 0.5f) / 48.f - 1.f, v = (static_cast<float>(y) + 0.5f) / 48.f - 1.f;
            const float r = std::sqrt(u * u + v * v);
            if (r > 1.f) continue;
            // The factor 3 on the angle makes three arms, and being whole it lets the pattern meet
            // itself where atan2 jumps from pi to -pi. The 9 * r term delays the angle with
            // distance, which bends the arms by 3 radians, about 172 degrees, between center and
            // rim.
            const float arms = 0.5f + 0.5f * std::cos(3.f * std::atan2(v, u) + 9.f * r);
            // The factor 1 - r takes the arms down to nothing at the rim, so the disc has no hard
            // edge, and 0.35 keeps some light between the arms. The last term is a glow at the
            // center that has shrunk to about 0.001 at the rim. The sum can reach 1.4 in the
            // middle, where putPixel cuts it to 1.
            const float a = (1.f - r) * (0.35f + 0.65f * arms * arms) + 0.4f * std::exp(-r * 6.f);
            // The texel stays white and carries its pattern in the opacity, so one texture can
            // serve both gate discs, each tinted by its own material.
            putPixel(t, x, y, Color(1.f, 1.f, 1.f, a));
        }
    return t;
}

// A rocket's skin: white panels with bands and a chequer of its color.
platform::TextureData rocketTexture(const Color& c) {
    platform::TextureData t;
    t.width = 64;
    t.height = 64;
    t.rgba.assign(static_cast<std::size_t>(t.width * t.height * 4), 255);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            // Rows are taken in strips of 8 pixels and each third strip, counting from the second,
            // is colored: y 8 to 15, 32 to 39 and 56 to 63.
            const bool band = (y / 8) % 3 == 1;
            const bool chequer = y < 16 && ((x / 8 + y / 8) % 2 == 0);
            const bool seam = x % 16 == 0;
            Color p(0.9f, 0.92f, 0.95f, 1.f);
            if (band || chequer) p = c;
            // Applied last, so the seams at x = 0, 16, 32 and 48 darken whatever lies under them
            // to 60 percent, white panel or colored band alike.
            if (seam) p = Color(p.r * 0.6f, p.g * 0.6f, p.b * 0.6f, 1.f);
            putPixel(t, x, y, p);
        }
    return t;
}

// --- small builders -----------------------------------------------------------------------

// The goals' pulse peaks early: a knock, where the interface's pulses breathe.
AnimationClip pulse(float seconds, float amount, WrapMode mode = WrapMode::Once) {
    return ContentKit::pulseClip(seconds, amount, mode, 1.f, "", 0.35f);
}

// Turns once round the forward axis in quarter steps. Blending between two rotations takes the
// shorter way, so a whole turn between two keys would show no motion and a half turn would have no
// clear direction. The fifth key, at 360 degrees, is the same pose as the first, so the loop has
// no jump. With 6 seconds a turn the keys stand 1.5 seconds apart.
AnimationClip spin(float secondsPerTurn, float direction) {
    AnimationClip c(WrapMode::Loop);
    for (int k = 0; k <= 4; ++k)
        c.rotation(secondsPerTurn * static_cast<float>(k) / 4.f,
                   platform::AngleAxisDegrees(direction * 90.f * static_cast<float>(k), platform::kForward));
    return c;
}

// --- the goals ------------------------------------------------------------------------------

GameObject* makePortalGate(Engine& e) {
    GameObject* root = e.createObject("PortalGate");
    auto* gate = root->addComponent<csPortalGate>();

    // A ring standing upright, facing the player, with two discs of light swirling
    // against each other inside it.
    ContentKit::meshChild(e, "ring", root, "torus", Material::lit(Color(0.35f, 0.3f, 0.55f), 0.6f), Vec3(0.f), Vec3(18.f));
    GameObject* rim = ContentKit::meshChild(e, "rim", root, "torus", Material::additive(Color(0.5f, 0.75f, 1.f, 0.5f)), Vec3(0.f),
                                            Vec3(19.5f, 19.5f, 4.f));
    rim->addComponent<platform::Animation>()->addClip("breathe", pulse(3.f, 0.04f, WrapMode::Loop));
    for (int k = 0; k < 2; ++k) {
        Material m = Material::additive(k == 0 ? Color(0.45f, 0.3f, 1.f, 0.75f) : Color(0.3f, 0.9f, 1.f, 0.45f));
        m.setTexture("_MainTex", "portal_swirl");
        // The discs lie at depths 0.2 and 0.3, so the two quads do not share a plane.
        GameObject* disc = ContentKit::meshChild(e, k == 0 ? "disc" : "disc_inner", root, "quad", m, Vec3(0.f, 0.f, 0.2f + 0.1f * k),
                                                 Vec3(k == 0 ? 16.f : 12.f));
        // The large disc takes 6 seconds for a turn and the small one 3.5 the other way, so the
        // arms of the two keep crossing at changing angles.
        disc->addComponent<platform::Animation>()->addClip("swirl", spin(k == 0 ? 6.f : 3.5f, k == 0 ? 1.f : -1.f));
    }
    auto* motes = root->addComponent<ParticleSystem>(96);
    motes->shapeRadius = 8.f;
    // At 18 a second for 2.5 seconds, about 45 motes are alive at a time, and each drifts 3.75
    // units before it goes out.
    motes->rateOverTime = 18.f;
    motes->startSpeed = -1.5f;  // drawn in
    motes->lifetime = 2.5f;
    motes->startSize = 0.35f;
    motes->startColor = Color(0.6f, 0.8f, 1.f, 0.8f);

    // The counters: the count of any color in the middle, the color counts in a row under it.
    GameObject* panel = UiKit::panel(e, "counters", root, Vec3(0.f, 0.f, -0.6f), Vec2(700.f, 500.f), 0.02f, false);
    GameObject* all = UiKit::text(e, "txtAll", panel, Vec2(0.f, 40.f), "0", 200.f, true, Color(1.f, 1.f, 1.f, 1.f),
                                  Vec2(600.f, 220.f));
    all->addComponent<platform::Animation>()->addClip("target_change", pulse(0.3f, 0.25f));
    // The knock belongs to a change of the count, so it must not start by itself. The color
    // counters use the same clip name, target_change, so whoever plays it can treat the seven
    // counters alike.
    all->getComponent<platform::Animation>()->playAutomatically = false;
    gate->txtAll = all;
    // Pointers to the gate's named fields, in the order of kGoalNames and kGoalColors, so that the
    // loop can fill them by index. Two entries swapped here would show one color's count in
    // another color's text.
    Handle<GameObject>* colorTexts[6] = {&gate->txtRed,    &gate->txtYellow, &gate->txtBlue,
                                         &gate->txtViolet, &gate->txtOrange, &gate->txtGreen};
    for (int k = 0; k < 6; ++k) {
        // Six columns 100 apart, from -250 to 250, which centers the row on the panel.
        const float x = -250.f + 100.f * static_cast<float>(k);
        GameObject* t = UiKit::text(e, kGoalNames[k], panel, Vec2(x, -150.f), "0", 80.f, true, kGoalColors[k],
                                    Vec2(100.f, 100.f));
        auto* a = t->addComponent<platform::Animation>();
        a->playAutomatically = false;
        a->addClip("target_change", pulse(0.3f, 0.35f));
        // With glyphs on, each count says its color by its mark too, under the number.
        // (The counts' own tints are lighter than the palette, so the mark is told the color.)
        csGlyphMark* mark = csGlyphMark::overImage(e, t, Vec2(46.f), Vec2(0.f, -72.f));
        mark->sourceGraphic = {};
        // Color ids start at 1 while the loop starts at 0, so k = 0, txtRed, asks for id 1. The
        // source graphic is cleared just before, which leaves this fixed color for the mark to go
        // by.
        mark->color = _Color::GetByID(k + 1);
        // The color counts start hidden, unlike txtAll, which is left showing; the handle stored
        // next is the way to turn one on.
        t->setActive(false);
        *colorTexts[k] = t;
    }

    // The rocket's dock: a pad with a glowing rim beside the gate, under the rocket.
    GameObject* dock = e.createObject("dock_a", root);
    dock->transform().setLocalPosition(Vec3(24.f, -6.5f, 3.f));
    ContentKit::meshChild(e, "pad", dock, "cylinder", Material::lit(Color(0.3f, 0.33f, 0.4f), 0.05f), Vec3(0.f), Vec3(7.f, 0.6f, 7.f));
    GameObject* glow = ContentKit::meshChild(e, "glow", dock, "torus", Material::additive(Color(1.f, 0.5f, 0.25f, 0.7f)),
                                             Vec3(0.f, 0.35f, 0.f), Vec3(7.2f, 7.2f, 3.f));
    // The torus stands upright like the gate's ring, so it is tipped by 90 degrees to lie flat on
    // the pad. Its scale works along its own axes, so the 3 ends up as the rim's height.
    glow->transform().setLocalRotation(platform::EulerDegrees(90.f, 0.f, 0.f));
    for (float side : {-1.f, 1.f})
        ContentKit::meshChild(e, side < 0 ? "clamp_L" : "clamp_R", dock, "cube", Material::lit(Color(0.5f, 0.52f, 0.58f), 0.05f),
                              Vec3(side * 2.6f, 2.5f, 0.f), Vec3(0.5f, 5.f, 0.8f));
    dock->setActive(false);
    gate->dock_a = dock;
    return root;
}

// Splits the ring in two. Torus, bulbs and marks hang under Ring_geo, so the ring_hit clip on that
// object swells them together; the cage is its sibling under the root, so it stays out of the
// swell and can be shown and hidden alone.
GameObject* makeRing(Engine& e) {
    GameObject* root = e.createObject("Ring");
    auto* ring = root->addComponent<csRing>();
    // The chain runs through the torus; five bulbs sit round its front face.
    GameObject* body = e.createObject("Ring_geo", root);
    ContentKit::meshChild(e, "torus", body, "torus", Material::lit(Color(0.5f, 0.52f, 0.6f), 0.05f), Vec3(0.f), Vec3(6.f));
    auto* a = body->addComponent<platform::Animation>();
    a->playAutomatically = false;
    a->addClip("ring_hit", pulse(0.35f, 0.18f));
    for (int i = 0; i < 5; ++i) {
        // Starts at the top and goes round in steps of 72 degrees towards +x: light_0 is at 90
        // degrees, light_1 at 18 degrees, which is about (2.85, 0.93) at radius 3.
        const float ang = kPi / 2.f - 2.f * kPi * static_cast<float>(i) / 5.f;
        Material bulb = Material::lit(Color(0.12f, 0.12f, 0.14f), 0.f);
        // A black emission is an unlit bulb. The mark made below takes its color from the emission
        // and not from the base color, so lighting a bulb through its emission is what brings its
        // mark along.
        bulb.setEmission(Color(0.f, 0.f, 0.f, 1.f));
        const Vec3 at(std::cos(ang) * 3.f, std::sin(ang) * 3.f, -0.55f);
        GameObject* light = ContentKit::meshChild(e, "light_" + std::to_string(i), body, "sphere", bulb, at, Vec3(0.95f));
        // Index i in this list is the bulb light_i, so the list runs in the order the bulbs stand
        // round the ring.
        ring->Lights_geo.emplace_back(light);
        // Each light's mark follows its glow, and goes with it when the light goes out. The
        // bulbs are small and the rings are often seen edge-on from the seat, so the marks
        // come on a badge of the light's color as large as a sphere's (two units; the
        // lights stand 3.5 apart, so badges never cover each other face-on).
        csGlyphMark::onObject(e, body, light->getComponent<platform::MeshRenderer>(), 2.f, at + Vec3(0.f, 0.f, -0.6f),
                              /*badge=*/true)
            ->fromEmission = true;
    }
    ring->Ring_geo = body;
    ring->Cage_geo = ContentKit::meshChild(e, "Cage_geo", root, "ring_cage", Material::additive(kCageWhite), Vec3(0.f), Vec3(8.f));
    // Hidden at first, so a ring appears without its cage unless Cage_geo is switched on.
    ring->Cage_geo->setActive(false);
    auto* src = root->addComponent<platform::AudioSource>();
    src->volume = 0.8f;
    ring->audio = src;
    // Order matters to whatever picks a clip by its index: the four hits come first, at 0 to 3,
    // and the breaking of the cage is at 4.
    ring->Clips = {"ring_hit_0", "ring_hit_1", "ring_hit_2", "ring_hit_3", "ring_cage_break"};
    return root;
}

GameObject* makeRocket(Engine& e) {
    GameObject* root = e.createObject("Rocket");
    auto* rocket = root->addComponent<csRocket>();
    // The flying part stands on its dock nose up; its forward (+z) is the nose.
    GameObject* geo = e.createObject("rocketGeo", root);
    // Turns the whole flying part at once, so its pieces below can be laid out along +z as if the
    // rocket lay flat: fins at -2.3, hull round 0, nose at 4.
    geo->transform().setLocalRotation(platform::LookRotation(platform::kUp, Vec3(0.f, 0.f, -1.f)));
    Material skin = Material::lit(Color(1.f, 1.f, 1.f), 0.08f);
    skin.setTexture("_MainTex", "rocket_body_1");
    GameObject* hull = ContentKit::meshChild(e, "hull", geo, "cylinder", skin, Vec3(0.f), Vec3(1.8f, 6.f, 1.8f));
    hull->transform().setLocalRotation(platform::EulerDegrees(90.f, 0.f, 0.f));
    // The cone mesh is 1 high and centered, so scaled by 2 and placed at 4 it covers z from 3 to
    // 5. The quarter turn takes its tip from +y to +z, the way the rocket flies.
    GameObject* nose = ContentKit::meshChild(e, "nose", geo, "cone", Material::lit(Color(0.85f, 0.87f, 0.9f), 0.05f),
                                             Vec3(0.f, 0.f, 4.f), Vec3(1.8f, 2.f, 1.8f));
    nose->transform().setLocalRotation(platform::EulerDegrees(90.f, 0.f, 0.f));
    ContentKit::meshChild(e, "window", geo, "sphere", Material::glass(Color(0.4f, 0.85f, 1.f, 0.8f)), Vec3(0.f, -0.85f, 1.6f),
                          Vec3(0.5f, 0.25f, 0.5f));
    for (int k = 0; k < 3; ++k) {
        const float a = 2.f * kPi * static_cast<float>(k) / 3.f;
        GameObject* fin = ContentKit::meshChild(e, "fin_" + std::to_string(k), geo, "cube", Material::lit(Color(0.3f, 0.32f, 0.38f), 0.05f),
                                    Vec3(std::cos(a) * 1.25f, std::sin(a) * 1.25f, -2.3f), Vec3(0.12f, 1.1f, 1.6f));
        // The extra 90 degrees lays the fin's 1.1 side along the radius and leaves its thin 0.12
        // side across it. The fin at 120 degrees is turned by 210, which points its long side
        // straight at the axis.
        fin->transform().setLocalRotation(platform::AngleAxisDegrees(a * 180.f / kPi + 90.f, platform::kForward));
    }
    rocket->rocketGeo = geo;
    // Slot k names the skin that registerLooks paints with kGoalColors[k], so slot 0 is the red
    // one, rocket_body_1, which the hull also wears to begin with.
    for (int k = 0; k < 6; ++k) rocket->rocketTextures[static_cast<std::size_t>(k)] = "rocket_body_" + std::to_string(k + 1);

    // Countdown and count, on a small panel beside the rocket (they stay on the dock).
    GameObject* panel = UiKit::panel(e, "RocketPanel", root, Vec3(-6.5f, 0.f, -1.f), Vec2(260.f, 260.f), 0.02f);
    GameObject* timer = UiKit::text(e, "txtTimer", panel, Vec2(0.f, 55.f), "00", 110.f, true, Color(1.f, 1.f, 1.f, 1.f),
                                    Vec2(240.f, 120.f));
    timer->setActive(false);
    GameObject* count = UiKit::text(e, "txtTargetCount", panel, Vec2(0.f, -70.f), "0", 90.f, true,
                                    Color(1.f, 1.f, 1.f, 1.f), Vec2(240.f, 100.f));
    // The count's color, as marks beside it and on the hull facing the player.
    csGlyphMark::overImage(e, count, Vec2(64.f), Vec2(92.f, 0.f));
    // There is no renderer for this mark to read, so it is given the count's text as its source.
    // The hull and the number then show the same color, even though the mark sits on the part that
    // flies away.
    csGlyphMark::onObject(e, geo, nullptr, 1.6f, Vec3(0.f, -1.05f, -0.6f))->sourceGraphic =
        count->getComponent<platform::UIText>();
    count->setActive(false);
    rocket->txtTimer = timer;
    rocket->txtTargetCount = count;
    return root;
}

// Puts flame, smoke and core under one object behind the fins, while the roar sits on the root.
// Nothing here ends the effect by time, so removing it is up to whoever creates it.
GameObject* makeRocketFuel(Engine& e) {
    GameObject* root = e.createObject("RocketFuel");
    // The template is turned along the rocket's nose; the flame streams out backwards.
    GameObject* flame = e.createObject("flame", root);
    flame->transform().setLocalPosition(Vec3(0.f, 0.f, -3.2f));
    flame->transform().setLocalRotation(platform::AngleAxisDegrees(180.f, platform::kUp));
    auto* ps = flame->addComponent<ParticleSystem>(220);
    ps->shape = platform::ParticleShape::Cone;
    ps->coneAngle = 9.f;
    ps->rateOverTime = 120.f;
    // With a lifetime of 0.45 seconds the flame reaches about 6.3 units. The smoke below is slower
    // but lives for 1.4 seconds, gets about 8.4 units away and so shows beyond the flame's end.
    ps->startSpeed = 14.f;
    ps->lifetime = 0.45f;
    ps->startSize = 0.9f;
    ps->endSizeFactor = 2.2f;
    ps->startColor = Color(1.f, 0.65f, 0.25f, 1.f);
    auto* smoke = flame->addComponent<ParticleSystem>(160);
    smoke->shape = platform::ParticleShape::Cone;
    smoke->coneAngle = 16.f;
    smoke->rateOverTime = 40.f;
    smoke->startSpeed = 6.f;
    smoke->lifetime = 1.4f;
    smoke->startSize = 1.2f;
    smoke->endSizeFactor = 3.f;
    // Additive particles can only brighten what is behind them, so gray smoke has to be blended
    // normally to be seen as smoke.
    smoke->additive = false;
    smoke->texture = "circle";
    smoke->startColor = Color(0.45f, 0.45f, 0.5f, 0.35f);
    // Placed in the flame's turned space, so +0.6 here is further back on the rocket: -3.2 - 0.6 =
    // -3.8 along the root's z.
    ContentKit::meshChild(e, "core", flame, "sphere", Material::additive(Color(1.f, 0.9f, 0.6f, 0.9f)), Vec3(0.f, 0.f, 0.6f),
                          Vec3(1.1f, 1.1f, 2.2f));
    auto* roar = root->addComponent<platform::AudioSource>("rocket_thrust", true, true);
    roar->volume = 0.7f;
    return root;
}

// --- hazards ----------------------------------------------------------------------------------

GameObject* makeEnemyCage(Engine& e) {
    GameObject* root = e.createObject("EnemyCage");
    auto* rb = root->addComponent<platform::Rigidbody>();
    rb->setUseGravity(false);
    // Kinematic and without gravity, the cage is placed by code and not pushed about by forces,
    // yet remains a body the physics knows.
    rb->setKinematic(true);
    auto* cage = root->addComponent<csEnemyCage>();
    // Builds either kind of cage body with its clips. Both kinds get "close"; "open" exists on the
    // toggling one alone, so it must not be asked of the plain cage.
    auto body = [&](const char* name, const char* mesh, const Color& c, bool toggle) {
        GameObject* b = ContentKit::meshChild(e, name, root, mesh, Material::additive(c), Vec3(0.f), Vec3(3.4f));
        auto* a = b->addComponent<platform::Animation>();
        a->playAutomatically = false;
        AnimationClip close(WrapMode::ClampForever);
        close.smooth = true;
        // Starts at the size the mesh is given above, snaps in past its goal to 2.2 and settles at
        // 2.45 after 0.3 seconds. The wire ball is 1 across before scaling, so it ends just round
        // a sphere two units wide. ClampForever then holds that last size.
        close.scale(0.f, Vec3(3.4f)).scale(0.18f, Vec3(2.2f)).scale(0.3f, Vec3(2.45f));
        a->addClip("close", std::move(close));
        if (toggle) {
            AnimationClip open(WrapMode::ClampForever);
            open.smooth = true;
            // Begins at 2.45, where "close" comes to rest, so the cage does not jump. It loosens
            // into a wider, flatter ball while its opacity drops from 0.95 to 0.45, which tells an
            // open cage from a closed one.
            open.scale(0.f, Vec3(2.45f)).scale(0.25f, Vec3(3.1f, 2.6f, 3.1f));
            open.color(0.f, c).color(0.25f, Color(c.r, c.g, c.b, 0.45f));
            a->addClip("open", std::move(open));
        }
        // Both bodies start hidden, so a new cage shows nothing until one of them is chosen.
        b->setActive(false);
        return b;
    };
    cage->Cage_geo = body("Cage_geo", "cage_wire", kCageWhite, false);
    cage->ToggleCage_geo = body("ToggleCage_geo", "cage_wire_toggle", kCageGold, true);
    auto* openAudio = root->addComponent<platform::AudioSource>("cage_open");
    openAudio->volume = 0.6f;
    auto* closeAudio = root->addComponent<platform::AudioSource>("cage_close");
    closeAudio->volume = 0.8f;
    cage->Cage_open_audio = openAudio;
    cage->Cage_close_audio = closeAudio;
    return root;
}

GameObject* makeSpaceJelly(Engine& e) {
    GameObject* root = e.createObject("SpaceJelly");
    auto* rb = root->addComponent<platform::Rigidbody>();
    rb->setUseGravity(false);
    rb->setKinematic(true);
    auto* jelly = root->addComponent<csJelly>();
    // A translucent blob a little larger than its sphere, with brighter lumps inside,
    // wobbling slowly out of step.
    GameObject* geo = e.createObject("jelly_geo", root);
    ContentKit::meshChild(e, "blob", geo, "sphere", Material::glass(kJelly), Vec3(0.f), Vec3(2.7f));
    ContentKit::meshChild(e, "lump_a", geo, "sphere", Material::glass(Color(0.4f, 1.f, 0.85f, 0.35f)), Vec3(0.45f, 0.35f, -0.4f),
                          Vec3(1.1f));
    ContentKit::meshChild(e, "lump_b", geo, "sphere", Material::glass(Color(0.2f, 0.75f, 1.f, 0.35f)), Vec3(-0.5f, -0.3f, -0.3f),
                          Vec3(0.9f));
    auto* a = geo->addComponent<platform::Animation>();
    AnimationClip wobble(WrapMode::Loop);
    wobble.smooth = true;
    // The blob is stretched along one axis while it is squeezed along another, so it seems to keep
    // its bulk. The scale peaks at 0.6 and 1.2 seconds and the position at 0.9, but both return to
    // their first key at 1.8, so the loop closes without a jump.
    wobble.scale(0.f, Vec3(1.f)).scale(0.6f, Vec3(1.08f, 0.92f, 1.04f)).scale(1.2f, Vec3(0.94f, 1.07f, 0.97f)).scale(1.8f, Vec3(1.f));
    // These keys set the local position of jelly_geo itself, so an offset given to that object
    // would be overwritten; move the root instead.
    wobble.position(0.f, Vec3(0.f)).position(0.9f, Vec3(0.f, 0.08f, 0.f)).position(1.8f, Vec3(0.f));
    a->addClip("wobble", std::move(wobble));
    jelly->jelly_geo = geo;
    return root;
}

// --- the defence and the explosions --------------------------------------------------------

GameObject* makeDefence(Engine& e) {
    GameObject* root = e.createObject("Defence");
    auto* d = root->addComponent<csDefence>();
    // An emitter on the ship's nose that keeps turned at the chain.
    GameObject* origin = e.createObject("defance_origin", root);
    origin->transform().setLocalPosition(Vec3(0.f, 0.55f, 2.2f));
    // Barrel and tip are laid out along the emitter's own +z, so turning defance_origin alone aims
    // the two together.
    ContentKit::meshChild(e, "barrel", origin, "cylinder", Material::lit(Color(0.26f, 0.29f, 0.37f), 0.05f), Vec3(0.f, 0.f, 0.5f),
                          Vec3(0.25f, 1.f, 0.25f))
        ->transform()
        .setLocalRotation(platform::EulerDegrees(90.f, 0.f, 0.f));
    ContentKit::meshChild(e, "tip", origin, "sphere", Material::additive(Color(0.4f, 0.9f, 1.f, 0.9f)), Vec3(0.f, 0.f, 1.05f),
                          Vec3(0.3f));
    d->defance_origin = origin;
    // A shield shimmer round the ship that opens when play starts.
    GameObject* portal = e.createObject("PortalEffect", root);
    GameObject* shell = ContentKit::meshChild(e, "shell", portal, "sphere", Material::glass(Color(0.35f, 0.8f, 1.f, 0.12f)), Vec3(0.f),
                                              Vec3(7.f, 3.f, 9.f));
    shell->addComponent<platform::Animation>()->addClip("shimmer", pulse(2.5f, 0.03f, WrapMode::Loop));
    auto* sparks = portal->addComponent<ParticleSystem>(64);
    sparks->shapeRadius = 3.5f;
    sparks->rateOverTime = 12.f;
    sparks->startSpeed = 0.3f;
    sparks->lifetime = 1.2f;
    sparks->startSize = 0.12f;
    sparks->startColor = Color(0.5f, 0.9f, 1.f, 0.7f);
    // Shell and sparks are both children of this object, so a single switch shows or hides the
    // whole shimmer.
    portal->setActive(false);
    d->PortalEffect = portal;
    return root;
}

// Unlike the explosions, this effect carries no timed destruction, so it lasts until whoever
// created it removes it.
GameObject* makeDefanceCharge(Engine& e) {
    GameObject* root = e.createObject("DefanceCharge");
    GameObject* core = ContentKit::meshChild(e, "core", root, "sphere", Material::additive(Color(1.f, 0.45f, 0.3f, 0.8f)), Vec3(0.f),
                                             Vec3(0.4f));
    auto* a = core->addComponent<platform::Animation>();
    AnimationClip grow(WrapMode::ClampForever);
    // Full size and brightness are reached after 3 seconds and then held by ClampForever, so a
    // charge kept longer stays at its peak and does not start again.
    grow.scale(0.f, Vec3(0.4f)).scale(3.f, Vec3(2.2f));
    grow.color(0.f, Color(1.f, 0.45f, 0.3f, 0.5f)).color(3.f, Color(1.f, 0.95f, 0.85f, 1.f));
    a->addClip("charge", std::move(grow));
    // Sparks drawn in from around it.
    auto* pull = root->addComponent<ParticleSystem>(200);
    pull->shapeRadius = 2.5f;
    pull->rateOverTime = 70.f;
    // The negative speed sends the sparks inwards: in 0.7 seconds one covers 2.1 units, so from
    // 2.5 units out it fades about 0.4 from the middle.
    pull->startSpeed = -3.f;
    pull->lifetime = 0.7f;
    pull->startSize = 0.12f;
    pull->stretch = 0.05f;
    pull->texture = "spark";
    pull->startColor = Color(1.f, 0.7f, 0.4f, 1.f);
    auto* hum = root->addComponent<platform::AudioSource>("charge_hum", false, true);
    hum->volume = 0.8f;
    return root;
}

// One recipe for both big explosions, which differ in name, fire and flash colors and in the pitch
// of the boom: registerAll asks for an orange one at pitch 1 and a bluish one at 0.8.
GameObject* makeBigExplosion(Engine& e, const char* name, const Color& fire, const Color& flash, float pitch) {
    GameObject* root = e.createObject(name);
    EffectParts::burst(root, 90, 6.f, 0.9f, 1.1f, fire, 0.3f);
    auto* sparks = EffectParts::burst(root, 40, 12.f, 0.18f, 0.8f, flash, 0.3f);
    sparks->stretch = 0.06f;
    sparks->texture = "spark";
    // The smoke blends over what is behind it, so it would cover the flame as a gray disc:
    // it rises only once the fireball's white core has burnt down and the ball starts to
    // fade, and is tinged with the fire's color so the two read as one burst.
    const Color soot(0.22f + 0.15f * fire.r, 0.2f + 0.15f * fire.g, 0.2f + 0.15f * fire.b, 0.35f);
    // The tint worked out for the orange fire (1, 0.55, 0.2) is about (0.37, 0.28, 0.23), a warm
    // gray; the blue one comes out at about (0.30, 0.31, 0.35).
    auto* smoke = EffectParts::burst(root, 24, 1.8f, 1.4f, 1.8f, soot, 0.3f);
    smoke->additive = false;
    smoke->texture = "circle";
    smoke->endSizeFactor = 2.5f;
    // Given as a share of the fireball's own length, so the smoke keeps its place in the burst if
    // that length is changed.
    smoke->startDelay = 0.6f * EffectParts::kBlastSeconds;
    EffectParts::flashRing(e, root, 3.f, 0.45f, flash, 0.2f, "flash");
    EffectParts::fireball(e, root, fire, 7.f);
    auto* boom = root->addComponent<platform::AudioSource>("boom", false, true);
    boom->volume = 0.8f;
    boom->pitch = pitch;
    // Destroying the root takes its particles and its sound with it, so this time has to cover the
    // delayed smoke and the boom as well as the first flash.
    root->addComponent<csTimeDestroy>(2.5f);
    return root;
}

// Shared by the plain, toggling and ring cages, which pass their own color and number of shards.
// It makes no sound itself; the noise of a breaking cage comes from elsewhere, such as the
// audio_cage_destroy template or the ring's own clips.
GameObject* makeShards(Engine& e, const char* name, const Color& c, int count) {
    GameObject* root = e.createObject(name);
    auto* shards = EffectParts::burst(root, count, 9.f, 0.16f, 0.6f, c, 0.3f);
    shards->stretch = 0.08f;
    shards->texture = "spark";
    EffectParts::burst(root, 12, 2.f, 1.f, 0.3f, Color(c.r, c.g, c.b, 0.5f), 0.3f);
    EffectParts::flashRing(e, root, 4.f, 0.3f, c, 0.2f, "flash");
    root->addComponent<csTimeDestroy>(1.2f);
    return root;
}

GameObject* makeJellyDestroy(Engine& e) {
    GameObject* root = e.createObject("jelly_destroy");
    auto* goo = EffectParts::burst(root, 36, 5.f, 0.45f, 0.9f, Color(0.3f, 0.95f, 0.75f, 0.7f), 0.3f);
    // Blended normally so that the drops cover what is behind them like something wet, where
    // additive ones would look like light. The fainter burst below keeps its own settings.
    goo->additive = false;
    goo->texture = "circle";
    goo->gravity = 4.f;
    EffectParts::burst(root, 16, 2.f, 0.9f, 0.4f, Color(0.5f, 1.f, 0.9f, 0.5f), 0.3f);
    auto* pop = root->addComponent<platform::AudioSource>("jelly_pop", false, true);
    pop->volume = 0.8f;
    root->addComponent<csTimeDestroy>(1.5f);
    return root;
}

// A spoken line of the Lord: heard flat, with its text as a subtitle under the view
// while it lasts.
GameObject* makeLordLine(Engine& e, const std::string& name, const std::string& text) {
    GameObject* root = e.createObject("audio_" + name);
    // The same "voice/lord_" name is looked up by lordLineSeconds, so the two have to agree for
    // the length to belong to the line that is heard.
    auto* src = root->addComponent<platform::AudioSource>("voice/lord_" + name, false, true);
    src->spatial = false;
    src->group = platform::SoundGroup::Voice;
    // Above the moves button, which the bottom of the view belongs to.
    GameObject* sub = UiKit::panel(e, "Subtitles", root, Vec3(0.f, -11.f, 34.f), Vec2(1500.f, 130.f), 0.02f);
    GameObject* line = UiKit::text(e, "txtSubtitle", sub, Vec2(0.f), text, 48.f, true, Color(1.f, 0.55f, 0.5f, 1.f),
                                   Vec2(1440.f, 120.f));
    // The text is as long as the line in lord.txt makes it, so it has to break into rows within
    // its 1440 wide box.
    line->getComponent<platform::UIText>()->wrap = true;
    auto* style = sub->addComponent<csSubtitle>();
    style->speaker = "The Lord";
    // Equal to the font size the text was created with above; change the two together.
    style->baseFontSize = 48.f;
    style->maxHeight = 300.f;  // three rows at the largest size
    style->text = line->getComponent<platform::UIText>();
    root->addComponent<csAutoDestroy>()->maxLifetime = 8.f;
    return root;
}

void registerLooks(Engine& engine) {
    auto& w = engine.renderWorld();
    // The cone, the swirl and the rocket skins are made only if their names are still free, so a
    // look registered earlier under one of them stays. The three cage meshes are registered
    // without asking.
    if (!w.hasMesh("cone")) w.registerMesh("cone", cone());
    w.registerMesh("cage_wire", wireCage(false));
    w.registerMesh("cage_wire_toggle", wireCage(true));
    w.registerMesh("ring_cage", ringCage());
    if (!w.hasTexture("portal_swirl")) w.registerTexture("portal_swirl", swirlTexture());
    for (int k = 0; k < 6; ++k) {
        const std::string name = "rocket_body_" + std::to_string(k + 1);
        if (!w.hasTexture(name)) w.registerTexture(name, rocketTexture(kGoalColors[k]));
    }
}

}  // namespace

// Reads the Lord's lines on the first call and keeps them for the life of the program, so the
// returned reference stays valid and later edits of the file are not noticed. If the file cannot
// be opened the first getline fails and the list is empty, which registerAll reports.
const std::vector<std::pair<std::string, std::string>>& GoalContent::lordLines() {
    static const std::vector<std::pair<std::string, std::string>> lines = [] {
        std::vector<std::pair<std::string, std::string>> out;
        std::ifstream in(platform::assetDirectory() / "sounds" / "voice" / "lord.txt");
        std::string line;
        while (std::getline(in, line)) {
            const auto bar = line.find('|');
            // A row without a bar, or with nothing before it, has no usable name and is skipped.
            // The split is at the first bar, so "a|b|c" gives the name "a" and the text "b|c"; a
            // row may also have an empty text.
            if (bar == std::string::npos || bar == 0) continue;
            out.emplace_back(line.substr(0, bar), line.substr(bar + 1));
        }
        return out;
    }();
    return lines;
}

float GoalContent::lordLineSeconds(Engine& engine, const std::string& name, float fallback) {
    // A clip that is not in the sound bank comes back as null, and the caller's own estimate is
    // used in its place, so timing built on a line still works without its recording.
    if (const platform::SoundClip* c = engine.sounds().clip("voice/lord_" + name)) return c->length();
    return fallback;
}

void GoalContent::registerAll(Engine& engine) {
    // The builders below refer to these meshes and textures by name, so they are put in place
    // before any template is filed.
    registerLooks(engine);

    auto& t = engine.templates();
    t.add("PortalGate", makePortalGate);
    t.add("Ring", makeRing);
    t.add("Rocket", makeRocket);
    t.add("RocketFuel", makeRocketFuel);
    t.add("EnemyCage", makeEnemyCage);
    t.add("SpaceJelly", makeSpaceJelly);
    t.add("Defence", makeDefence);
    t.add("DefanceCharge", makeDefanceCharge);
    // The root carries nothing but its component, so what is seen of this explosion is left
    // entirely to csTargetExplosion.
    t.add("TargetExplosion", [](Engine& e) {
        GameObject* root = e.createObject("TargetExplosion");
        root->addComponent<csTargetExplosion>();
        return root;
    });
    t.add("BigExplosion", [](Engine& e) {
        return makeBigExplosion(e, "BigExplosion", Color(1.f, 0.55f, 0.2f, 1.f), Color(1.f, 0.9f, 0.7f, 0.9f), 1.f);
    });
    t.add("BigExplosion1", [](Engine& e) {
        return makeBigExplosion(e, "BigExplosion1", Color(0.55f, 0.75f, 1.f, 1.f), Color(1.f, 1.f, 1.f, 0.9f), 0.8f);
    });
    t.add("cage_blow", [](Engine& e) { return makeShards(e, "cage_blow", kCageWhite, 40); });
    t.add("tgl_cage_blow", [](Engine& e) { return makeShards(e, "tgl_cage_blow", kCageGold, 56); });
    t.add("RingCageBreak", [](Engine& e) { return makeShards(e, "RingCageBreak", kCageWhite, 48); });
    t.add("jelly_destroy", makeJellyDestroy);

    t.add("audio_ui_target_change", [](Engine& e) { return ContentKit::oneShotSound(e, "audio_ui_target_change", "gate_tick", 0.6f); });
    t.add("audio_cage_hit", [](Engine& e) { return ContentKit::oneShotSound(e, "audio_cage_hit", "cage_hit", 0.9f); });
    t.add("audio_cage_destroy", [](Engine& e) { return ContentKit::oneShotSound(e, "audio_cage_destroy", "cage_destroy", 0.9f); });
    t.add("audio_jelly_attach", [](Engine& e) { return ContentKit::oneShotSound(e, "audio_jelly_attach", "jelly_attach", 0.8f); });

    // Each builder captures its own copy of the name and text, so it does not depend on the loop
    // variable. The names share the "audio_" prefix with the sounds above: a row called "cage_hit"
    // would ask for the same template name as the cage's sound, so the names in the file must
    // differ from those.
    for (const auto& line : lordLines())
        t.add("audio_" + line.first, [line](Engine& e) { return makeLordLine(e, line.first, line.second); });
    // Reached when the file is absent, but also when it holds no usable row. The level's other
    // templates are registered by then, so a lack of voice lines costs nothing but the lines.
    if (lordLines().empty()) engine.log().write("Lord voice lines missing: assets/sounds/voice/lord.txt");
}

}  // namespace quellix
