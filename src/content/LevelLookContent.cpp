#include "content/LevelLookContent.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "content/ContentKit.h"
#include "content/PlanetContent.h"
#include "effects/csAutoDestroy.h"
#include "effects/csImageSeq.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/TextureData.h"

namespace quellix {

using platform::AnimationClip;
using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Material;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// --- the warp ------------------------------------------------------------------------------------

// The tunnel's mouth as ten pictures of light rushing outwards in streaks, looping: each
// streak rides outwards a tenth of its spacing a picture, so the tenth meets the first.
void registerWarpFrames(platform::RenderWorld& world) {
    constexpr int kSize = 96;
    constexpr int kSpokes = 28;
    for (int k = 0; k < LevelLookContent::kWarpFrames; ++k) {
        const std::string name = "fx/warp_" + std::to_string(k);
        if (world.knowsTexture(name)) continue;
        // Made when first drawn: a run without a window never draws them.
        world.registerTextureMaker(name, [k] {
            const float phase = static_cast<float>(k) / static_cast<float>(LevelLookContent::kWarpFrames);
            return ContentKit::shadedPicture(kSize, [phase](float u, float v, float r) -> std::array<float, 2> {
                if (r >= 1.f) return {0.f, 0.f};
                const float a = (std::atan2(v, u) / (2.f * kPi) + 0.5f) * kSpokes;
                const int spoke = static_cast<int>(a) % kSpokes;
                // Each spoke its own offset and length, thin across, bright in the middle.
                const float seed = std::fmod(static_cast<float>(spoke) * 0.618034f, 1.f);
                const float across = std::exp(-std::pow((a - std::floor(a) - 0.5f) * 5.f, 2.f));
                // 0..1 along a streak
                const float along = std::fmod(r * 2.f - phase * 0.5f + seed + 4.f, 0.5f) * 2.f;
                const float streak = std::pow(along, 3.f) * across * (0.5f + 0.5f * seed);
                const float fade = std::clamp((1.f - r) * 2.5f, 0.f, 1.f) * std::clamp(r * 4.f, 0.f, 1.f);
                const float core = std::exp(-r * r * 18.f);
                const float lum = std::clamp(streak * fade * 1.6f + core + (1.f - r) * 0.12f, 0.f, 1.f);
                return {lum, std::clamp((1.f - r) * 3.f, 0.f, 1.f)};
            });
        });
    }
}

GameObject* makeWarp(Engine& e) {
    constexpr float seconds = LevelLookContent::kWarpSeconds;
    registerWarpFrames(e.renderWorld());
    GameObject* root = e.createObject("Worp_drive");

    // A hollow tunnel of emitters: the streaks pass around the player's view, not through
    // the middle of it, so the track ahead stays in sight while the ship warps.
    const Color tints[] = {Color(0.8f, 0.93f, 1.f, 0.95f), Color(0.55f, 0.68f, 1.f, 0.9f), Color(0.82f, 0.68f, 1.f, 0.85f)};
    constexpr int kEmitters = 12;
    for (int i = 0; i < kEmitters; ++i) {
        const float a = 2.f * kPi * (static_cast<float>(i) + 0.5f) / kEmitters;
        GameObject* o = e.createObject("streaks_" + std::to_string(i), root);
        o->transform().setLocalPosition(Vec3(std::cos(a), std::sin(a), 0.f) * 15.f);
        auto* ps = o->addComponent<platform::ParticleSystem>(120);
        ps->shape = platform::ParticleShape::Cone;
        ps->coneAngle = 2.5f;
        ps->shapeRadius = 5.f;
        ps->startSpeed = 150.f;
        ps->lifetime = 0.75f;
        ps->rateOverTime = 55.f;
        ps->looping = false;
        ps->duration = seconds;
        ps->startSize = 0.22f;
        ps->stretch = 0.07f;
        ps->startColor = tints[i % 3];
        ps->endAlpha = 0.f;
        ps->texture = "spark";
    }

    // The mouth of the tunnel: a glow that flares as the warp opens and fades as it ends.
    GameObject* mouth = e.createObject("mouth", root);
    mouth->transform().setLocalRotation(platform::EulerDegrees(0.f, 180.f, 0.f));  // towards the streaks' way
    Material glow = Material::additive(Color(0.6f, 0.78f, 1.f, 0.9f));
    glow.setTexture("_MainTex", "fx/warp_0");
    mouth->addComponent<platform::MeshRenderer>("quad", std::move(glow));
    mouth->transform().setLocalScale(Vec3(0.f));
    // Its light rushes outwards in streaks.
    auto* rush = mouth->addComponent<csImageSeq>();
    for (int k = 0; k < LevelLookContent::kWarpFrames; ++k) rush->seq.push_back("fx/warp_" + std::to_string(k));

    auto* anim = root->addComponent<platform::Animation>();
    AnimationClip out(platform::WrapMode::Once);
    out.smooth = true;
    out.scale(0.f, Vec3(6.f), "mouth").scale(0.45f, Vec3(46.f), "mouth").scale(seconds, Vec3(34.f), "mouth")
        .scale(seconds + 0.5f, Vec3(60.f), "mouth");
    out.color(0.f, Color(0.6f, 0.78f, 1.f, 0.f), "mouth")
        .color(0.3f, Color(0.75f, 0.88f, 1.f, 1.f), "mouth")
        .color(seconds, Color(0.6f, 0.78f, 1.f, 0.6f), "mouth")
        .color(seconds + 0.5f, Color(0.6f, 0.78f, 1.f, 0.f), "mouth");
    out.visible(0.f, true, "mouth").visible(seconds + 0.5f, false, "mouth");
    anim->addClip("worp_drive_out", out);
    anim->defaultClip = "worp_drive_out";

    auto* whoosh = root->addComponent<platform::AudioSource>("warp", false, true);
    whoosh->spatial = false;
    whoosh->volume = 0.8f;
    root->addComponent<csAutoDestroy>()->maxLifetime = seconds + 2.f;
    return root;
}

// --- HUD icons ---------------------------------------------------------------------------------------

// Distance to a polygon's outline, negative inside.
float polygon(const std::vector<Vec2>& v, Vec2 p) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const Vec2 edge = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - edge * std::clamp(glm::dot(w, edge) / glm::dot(edge, edge), 0.f, 1.f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = edge.x * w.y > edge.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

float capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    return glm::length(p - (a + ab * t)) - r;
}

// An icon from a distance field over -1..1 (negative inside): white so the UI image's
// color tints it, lighter towards the top left so it reads as a solid, with a darker
// edge that keeps its outline on bright backgrounds. `gleam` adds white highlights.
void paintIcon(platform::RenderWorld& w, const std::string& name, const std::function<float(Vec2)>& shape,
               const std::function<float(Vec2)>& gleam) {
    if (w.hasTexture(name)) return;
    constexpr int kSize = 128;
    const float px = 2.f / kSize;
    platform::TextureData t;
    t.width = t.height = kSize;
    t.repeat = false;
    t.rgba.assign(static_cast<std::size_t>(kSize) * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Vec2 p((static_cast<float>(x) + 0.5f) * px - 1.f, 1.f - (static_cast<float>(y) + 0.5f) * px);
            const float d = shape(p);
            const float cover = std::clamp(0.5f - d / px, 0.f, 1.f);
            const float edge = std::clamp((d + 3.5f * px) / px, 0.f, 1.f);  // 1 on the outline band
            float lum = 0.82f + 0.18f * std::clamp(0.5f * (p.y - p.x), -1.f, 1.f);
            lum = std::lerp(lum, 0.5f, edge);
            const float g = gleam ? std::clamp(gleam(p), 0.f, 1.f) : 0.f;
            std::uint8_t* o = t.pixel(x, y);
            const float v = std::clamp(lum + g, 0.f, 1.f);
            o[0] = o[1] = o[2] = static_cast<std::uint8_t>(v * 255.f);
            o[3] = static_cast<std::uint8_t>(cover * 255.f);
        }
    w.registerTexture(name, std::move(t));
}

// A shaded ball, white so the image's color tints it: lit from the top left, a small
// highlight, darker towards its edge.
void paintBall(platform::RenderWorld& w, const std::string& name) {
    if (w.hasTexture(name)) return;
    constexpr int kSize = 128;
    const float px = 2.f / kSize;
    platform::TextureData t;
    t.width = t.height = kSize;
    t.repeat = false;
    t.rgba.assign(static_cast<std::size_t>(kSize) * kSize * 4, 0);
    const Vec3 light = glm::normalize(Vec3(-0.45f, 0.6f, 0.65f));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Vec2 p((static_cast<float>(x) + 0.5f) * px - 1.f, 1.f - (static_cast<float>(y) + 0.5f) * px);
            const float r = glm::length(p) / 0.94f;
            const float cover = std::clamp((1.f - r) * 0.94f / px + 0.5f, 0.f, 1.f);
            const Vec3 n(p.x / 0.94f, p.y / 0.94f, std::sqrt(std::max(0.f, 1.f - r * r)));
            const float diffuse = 0.55f + 0.45f * std::max(glm::dot(n, light), 0.f);
            const float shine = std::pow(std::max(glm::dot(glm::normalize(light + Vec3(0.f, 0.f, 1.f)), n), 0.f), 40.f);
            const float v = std::clamp(diffuse + shine * 0.6f, 0.f, 1.f);
            std::uint8_t* o = t.pixel(x, y);
            o[0] = o[1] = o[2] = static_cast<std::uint8_t>(v * 255.f);
            o[3] = static_cast<std::uint8_t>(cover * 255.f);
        }
    w.registerTexture(name, std::move(t));
}

}  // namespace

void LevelLookContent::registerHudIcons(platform::RenderWorld& w) {
    // The shock charge: a lightning bolt.
    paintIcon(
        w, "bolt",
        [](Vec2 p) {
            static const std::vector<Vec2> bolt = {{0.3f, 0.95f},   {-0.5f, -0.08f}, {-0.04f, -0.08f},
                                                   {-0.28f, -0.95f}, {0.52f, 0.14f},  {0.06f, 0.14f}};
            return polygon(bolt, p);
        },
        nullptr);
    // The bomb charge: a round bomb with its cap, a curled fuse and a spark.
    paintIcon(
        w, "bomb",
        [](Vec2 p) {
            const float body = circle(p, Vec2(-0.1f, -0.18f), 0.62f);
            const Vec2 c(0.3f, 0.26f), axis = glm::normalize(Vec2(1.f, 1.f));
            const Vec2 q(glm::dot(p - c, axis), glm::dot(p - c, Vec2(-axis.y, axis.x)));
            const float cap = std::max(std::fabs(q.x) - 0.13f, std::fabs(q.y) - 0.2f);
            const float fuse = std::min(capsule(p, Vec2(0.4f, 0.36f), Vec2(0.52f, 0.62f), 0.05f),
                                        capsule(p, Vec2(0.52f, 0.62f), Vec2(0.72f, 0.7f), 0.05f));
            float spark = 1e9f;
            for (int i = 0; i < 4; ++i) {
                const float a = kPi * static_cast<float>(i) / 4.f;
                const Vec2 d(std::cos(a) * 0.2f, std::sin(a) * 0.2f);
                spark = std::min(spark, capsule(p, Vec2(0.8f, 0.78f) - d, Vec2(0.8f, 0.78f) + d, 0.035f));
            }
            return std::min({body, cap, fuse, spark});
        },
        [](Vec2 p) { return 0.9f * std::clamp(1.f - glm::length(p - Vec2(-0.32f, 0.06f)) / 0.16f, 0.f, 1.f); });
    // The gun's color: a glossy ball like the spheres it shoots.
    paintBall(w, "hud/ball");
    // The color-shock charge: an eight-rayed burst.
    paintIcon(
        w, "hud/burst",
        [](Vec2 p) {
            const float a = std::atan2(p.y, p.x);
            const float rays = std::pow(std::fabs(std::cos(4.f * a)), 5.f);
            return std::min(glm::length(p) - (0.36f + 0.58f * rays), circle(p, Vec2(0.f), 0.42f));
        },
        nullptr);
}

void LevelLookContent::registerAll(Engine& engine) {
    PlanetContent::registerAll(engine);
    registerHudIcons(engine.renderWorld());
    registerWarp(engine);
}

void LevelLookContent::registerWarp(Engine& engine) { engine.templates().add("Worp_drive", makeWarp); }

}  // namespace quellix
