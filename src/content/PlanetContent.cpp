#include "content/PlanetContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

#include "content/ContentKit.h"
#include "content/MenuArt.h"
#include "platform/scene/Animation.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderWorld.h"
#include "platform/core/Renderer.h"
#include "platform/scene/TextureData.h"

namespace quellix {

using platform::AnimationClip;
using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Material;
using platform::RenderWorld;
using platform::TextureData;
using platform::Vec3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kSurfaceWidth = 512, kSurfaceHeight = 256;
const char* const kSphereMesh = "planets/sphere";
const char* const kRingMesh = "planets/ring";
constexpr float kRingInner = 0.55f;  // of the ring's outer radius

// --- noise on the sphere ---------------------------------------------------------------------
// Sampled at the surface point itself, so no surface has a seam or pinched poles.

std::uint32_t hash3(int x, int y, int z, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^
                      static_cast<std::uint32_t>(z) * 0xcb1ab31fu ^ seed * 0x9e3779b9u;
    h = (h ^ (h >> 15)) * 0x2c1b3c6du;
    h = (h ^ (h >> 12)) * 0x297a2d39u;
    return h ^ (h >> 15);
}

float lattice(int x, int y, int z, std::uint32_t seed) {
    return static_cast<float>(hash3(x, y, z, seed) & 0xffffu) / 65535.f;
}

float smooth(float t) { return t * t * (3.f - 2.f * t); }

float noise(const Vec3& p, std::uint32_t seed) {
    const int ix = static_cast<int>(std::floor(p.x)), iy = static_cast<int>(std::floor(p.y)),
              iz = static_cast<int>(std::floor(p.z));
    const float fx = smooth(p.x - static_cast<float>(ix)), fy = smooth(p.y - static_cast<float>(iy)),
                fz = smooth(p.z - static_cast<float>(iz));
    auto plane = [&](int dz) {
        const float a = std::lerp(lattice(ix, iy, iz + dz, seed), lattice(ix + 1, iy, iz + dz, seed), fx);
        const float b = std::lerp(lattice(ix, iy + 1, iz + dz, seed), lattice(ix + 1, iy + 1, iz + dz, seed), fx);
        return std::lerp(a, b, fy);
    };
    return std::lerp(plane(0), plane(1), fz);
}

// Fractal noise, 0..1 with its mean near 0.5.
float fbm(const Vec3& p, int octaves, std::uint32_t seed) {
    float sum = 0.f, amp = 0.5f, norm = 0.f;
    Vec3 q = p;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * noise(q, seed + static_cast<std::uint32_t>(o) * 101u);
        norm += amp;
        amp *= 0.5f;
        q = q * 2.03f + Vec3(17.1f, -3.7f, 9.3f);
    }
    return sum / norm;
}

float smoothstep(float a, float b, float x) { return smooth(std::clamp((x - a) / (b - a), 0.f, 1.f)); }

Vec3 mix(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

// A crater field: dark bowls with bright rims at seeded places, as a brightness factor.
class Craters {
public:
    Craters(int count, float minRadius, float maxRadius, std::uint32_t seed) {
        for (int i = 0; i < count; ++i) {
            Vec3 c(lattice(i, 1, 0, seed) * 2.f - 1.f, lattice(i, 2, 0, seed) * 2.f - 1.f, lattice(i, 3, 0, seed) * 2.f - 1.f);
            if (glm::length(c) < 1e-3f) c = Vec3(0.f, 1.f, 0.f);
            // Many small ones, few big ones.
            const float k = lattice(i, 4, 0, seed);
            const float r = minRadius + (maxRadius - minRadius) * k * k * k;
            centers_.push_back(glm::normalize(c));
            radii_.push_back(r);
            outer_.push_back(std::cos(r * 1.35f));
        }
    }
    float at(const Vec3& n) const {
        float f = 1.f;
        for (std::size_t i = 0; i < centers_.size(); ++i) {
            const float d = glm::dot(n, centers_[i]);
            if (d < outer_[i]) continue;
            const float x = std::acos(std::min(d, 1.f)) / radii_[i];
            f *= x < 1.f ? 0.7f + 0.3f * x * x : 1.f + 0.18f * (1.f - (x - 1.f) / 0.35f);
        }
        return f;
    }

private:
    std::vector<Vec3> centers_;
    std::vector<float> radii_, outer_;
};

// --- the surfaces (colors in display sRGB) ---------------------------------------------------------

Vec3 marsSurface(const Vec3& n) {
    static const Craters craters(45, 0.012f, 0.07f, 13u);
    const float regions = smoothstep(0.38f, 0.62f, fbm(n * 1.7f, 4, 11u));
    const float fine = fbm(n * 7.f, 4, 12u);
    Vec3 c = mix(Vec3(0.46f, 0.2f, 0.11f), Vec3(0.82f, 0.46f, 0.26f), regions * 0.7f + fine * 0.3f);
    c *= craters.at(n);
    // Dust streaks blown along the winds.
    c *= 0.9f + 0.1f * fbm(Vec3(n.x * 3.f, n.y * 12.f, n.z * 3.f), 3, 14u);
    const float cap = smoothstep(0.86f, 0.93f, std::fabs(n.y) + 0.06f * (fine - 0.5f));
    return mix(c, Vec3(0.94f, 0.91f, 0.88f), cap);
}

Vec3 venusSurface(const Vec3& n) {
    const float warp = fbm(n * 2.2f, 4, 21u);
    const float swirl = fbm(n * 4.f + Vec3(warp * 2.5f), 5, 22u);
    const float bands = 0.5f + 0.5f * std::sin((n.y * 6.f + (warp - 0.5f) * 3.f) * kPi);
    return mix(Vec3(0.78f, 0.64f, 0.4f), Vec3(0.99f, 0.95f, 0.84f), 0.45f * bands + 0.55f * swirl);
}

Vec3 saturnSurface(const Vec3& n) {
    const float wobble = (fbm(Vec3(n.x * 2.f, n.y * 9.f, n.z * 2.f), 3, 31u) - 0.5f) * 0.07f;
    const float y = n.y + wobble;
    const float b1 = 0.5f + 0.5f * std::sin(y * 34.f), b2 = 0.5f + 0.5f * std::sin(y * 11.f + 1.3f);
    Vec3 c = mix(Vec3(0.72f, 0.58f, 0.38f), Vec3(0.96f, 0.88f, 0.68f), b1 * 0.55f + b2 * 0.45f);
    c = mix(c, Vec3(0.6f, 0.56f, 0.5f), smoothstep(0.8f, 0.97f, std::fabs(n.y)));
    return c * (0.93f + 0.07f * fbm(n * 14.f, 3, 32u));
}

Vec3 uranusSurface(const Vec3& n) {
    const float b = 0.5f + 0.5f * std::sin(n.y * 16.f + (fbm(n * 3.f, 3, 41u) - 0.5f) * 1.4f);
    Vec3 c = mix(Vec3(0.55f, 0.8f, 0.85f), Vec3(0.68f, 0.9f, 0.92f), b * 0.4f);
    return mix(c, Vec3(0.8f, 0.95f, 0.95f), smoothstep(0.55f, 1.f, n.y) * 0.6f);
}

Vec3 neptunSurface(const Vec3& n) {
    const float wobble = (fbm(Vec3(n.x * 3.f, n.y * 6.f, n.z * 3.f), 4, 51u) - 0.5f) * 0.16f;
    const float b = 0.5f + 0.5f * std::sin((n.y + wobble) * 15.f);
    Vec3 c = mix(Vec3(0.12f, 0.24f, 0.7f), Vec3(0.3f, 0.5f, 0.94f), b);
    // Bright cirrus streaks, drawn out along the winds.
    const float cirrus = fbm(Vec3(n.x * 2.f, n.y * 16.f, n.z * 2.f), 4, 52u);
    c = mix(c, Vec3(0.88f, 0.94f, 1.f), smoothstep(0.66f, 0.8f, cirrus) * 0.8f);
    // The great dark storm, an oval stretched along its latitude.
    const Vec3 spot = glm::normalize(Vec3(-0.35f, -0.35f, -0.85f));
    const Vec3 d = n - spot;
    const float oval = std::sqrt(d.x * d.x * 0.5f + d.y * d.y * 3.f + d.z * d.z * 0.5f);
    return mix(c, Vec3(0.06f, 0.1f, 0.38f), 1.f - smoothstep(0.1f, 0.16f, oval));
}

Vec3 mercurySurface(const Vec3& n) {
    static const Craters craters(140, 0.01f, 0.09f, 62u);
    const float g = 0.4f + 0.32f * fbm(n * 3.f, 5, 61u);
    return Vec3(g * 1.06f, g, g * 0.9f) * craters.at(n);
}

Vec3 sunSurface(const Vec3& n) {
    const float granules = fbm(n * 22.f, 3, 71u);
    const float cells = fbm(n * 3.5f, 4, 72u);
    const float heat = 0.5f * granules + 0.5f * cells;
    Vec3 c = mix(Vec3(1.f, 0.45f, 0.06f), Vec3(1.f, 0.94f, 0.62f), smoothstep(0.3f, 0.72f, heat));
    const float spots = fbm(n * 6.f, 3, 73u);
    return mix(c, Vec3(0.5f, 0.16f, 0.03f), smoothstep(0.74f, 0.8f, spots) * 0.85f);
}

void paintSphere(RenderWorld& w, const std::string& name, const std::function<Vec3(const Vec3&)>& color) {
    TextureData t;
    t.width = kSurfaceWidth;
    t.height = kSurfaceHeight;
    t.rgba.resize(static_cast<std::size_t>(t.width) * t.height * 4);
    auto rows = [&t, &color](int from, int to) {
        for (int y = from; y < to; ++y) {
            // The rows follow the sphere mesh's v: the top row is the north pole.
            const float phi = (static_cast<float>(y) + 0.5f) / static_cast<float>(t.height) * kPi;
            for (int x = 0; x < t.width; ++x) {
                const float theta = (static_cast<float>(x) + 0.5f) / static_cast<float>(t.width) * 2.f * kPi;
                const Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
                const Vec3 c = glm::clamp(color(n), Vec3(0.f), Vec3(1.f));
                std::uint8_t* p = t.pixel(x, y);
                p[0] = static_cast<std::uint8_t>(c.r * 255.f + 0.5f);
                p[1] = static_cast<std::uint8_t>(c.g * 255.f + 0.5f);
                p[2] = static_cast<std::uint8_t>(c.b * 255.f + 0.5f);
                p[3] = 255;
            }
        }
    };
    // A surface is painted while the level starts, before its first frame can show; the
    // painters are pure functions of the surface point, so bands of rows go to threads
    // and the picture is the same as painted in one.
    const int bands = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> helpers;
    for (int b = 1; b < bands; ++b) helpers.emplace_back(rows, t.height * b / bands, t.height * (b + 1) / bands);
    rows(0, t.height / bands);
    for (std::thread& h : helpers) h.join();
    w.registerTexture(name, std::move(t));
}

// A ring system's radial profile: rows run from the inner edge (top) to the outer one.
void paintRing(RenderWorld& w, const std::string& name, const std::function<float(float)>& density, const Vec3& color) {
    if (w.hasTexture(name)) return;
    TextureData t;
    t.width = 4;
    t.height = 256;
    t.rgba.resize(static_cast<std::size_t>(t.width) * t.height * 4);
    for (int y = 0; y < t.height; ++y) {
        const float r = (static_cast<float>(y) + 0.5f) / static_cast<float>(t.height);
        const float a = std::clamp(density(r), 0.f, 1.f);
        const float shade = 0.85f + 0.15f * noise(Vec3(r * 90.f, 0.f, 0.f), 81u);
        for (int x = 0; x < t.width; ++x) {
            std::uint8_t* p = t.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(std::min(color.r * shade, 1.f) * 255.f);
            p[1] = static_cast<std::uint8_t>(std::min(color.g * shade, 1.f) * 255.f);
            p[2] = static_cast<std::uint8_t>(std::min(color.b * shade, 1.f) * 255.f);
            p[3] = static_cast<std::uint8_t>(a * 255.f);
        }
    }
    w.registerTexture(name, std::move(t));
}

float saturnRings(float r) {
    const float grain = 0.8f + 0.2f * noise(Vec3(r * 140.f, 3.f, 0.f), 82u);
    if (r < 0.22f) return 0.22f * smoothstep(0.f, 0.05f, r) * grain;           // the faint inner ring
    if (r < 0.6f) return (0.6f + 0.3f * smoothstep(0.22f, 0.45f, r)) * grain;   // the bright broad ring
    if (r < 0.67f) return 0.04f;                                               // the great gap
    if (r > 0.875f && r < 0.89f) return 0.08f;                                 // a narrow gap
    return 0.62f * grain * (1.f - smoothstep(0.94f, 1.f, r));                  // the outer ring
}

float uranusRings(float r) {
    float a = 0.f;
    for (float at : {0.18f, 0.32f, 0.44f, 0.55f, 0.9f})
        a = std::max(a, 1.f - smoothstep(0.f, at > 0.8f ? 0.025f : 0.012f, std::fabs(r - at)));
    return a * 0.7f;
}

// A corona: a soft falloff broken into uneven rays, around a disc a third of its width.
void paintCorona(RenderWorld& w, const std::string& name) {
    if (w.hasTexture(name)) return;
    constexpr int kSize = 256;
    constexpr float kDisc = 0.31f;
    TextureData t;
    t.width = t.height = kSize;
    t.repeat = false;
    t.rgba.assign(static_cast<std::size_t>(kSize) * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.f - 1.f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.f - 1.f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float angle = std::atan2(dy, dx);
            float rays = 0.f;
            int k = 0;
            for (float f : {5.f, 9.f, 14.f, 23.f, 37.f}) rays += std::sin(angle * f + 1.7f * static_cast<float>(k++)) / 5.f;
            const float fall = std::pow(std::clamp((1.f - r) / (1.f - kDisc), 0.f, 1.f), 2.4f);
            const float a = r < kDisc ? 1.f : fall * (0.6f + 0.4f * rays);
            t.pixel(x, y)[3] = static_cast<std::uint8_t>(std::clamp(a, 0.f, 1.f) * 255.f);
        }
    w.registerTexture(name, std::move(t));
}

// --- the planets ---------------------------------------------------------------------------------

struct Ring {
    std::string texture;
    float outerRadius = 0.f;  // of the planet's radius
    Color tint;
};

struct Planet {
    std::string name;
    Vec3 at;
    float radius;
    Vec3 tilt;           // degrees
    float spinSeconds;   // one turn
    Color atmosphere;    // alpha: how thick the rim is
    float gloss;
    Ring ring;
};

const std::vector<Planet>& planets() {
    // Places about 30 degrees off the view's axis, where tracks seldom run and a flat
    // view stretches a ball only a little; the giant stays whole inside the view.
    static const std::vector<Planet> list = {
        {"mars", {250.f, -135.f, 520.f}, 68.f, {10.f, 0.f, -20.f}, 300.f, Color(1.f, 0.62f, 0.42f, 0.8f), 0.05f, {}},
        {"moon", {270.f, 150.f, 540.f}, 50.f, {0.f, 0.f, 8.f}, 420.f, Color(0.75f, 0.8f, 0.9f, 0.35f), 0.03f, {}},
        {"venus", {-250.f, -135.f, 520.f}, 70.f, {0.f, 0.f, 12.f}, 360.f, Color(1.f, 0.93f, 0.72f, 1.2f), 0.1f, {}},
        {"jupiter", {370.f, -95.f, 720.f}, 170.f, {6.f, 0.f, -8.f}, 240.f, Color(1.f, 0.86f, 0.68f, 0.9f), 0.12f, {}},
        {"saturn", {310.f, 136.f, 620.f}, 80.f, {-14.f, 0.f, -18.f}, 240.f, Color(1.f, 0.9f, 0.7f, 0.8f), 0.12f,
         {"planets/saturn_ring", 2.3f, Color(1.f, 1.f, 1.f, 1.f)}},
        {"uranus", {-290.f, -157.f, 580.f}, 62.f, {-62.f, 0.f, 24.f}, 300.f, Color(0.6f, 0.95f, 1.f, 1.f), 0.12f,
         {"planets/uranus_ring", 2.f, Color(0.8f, 0.9f, 1.f, 1.f)}},
        {"neptun", {280.f, -151.f, 560.f}, 70.f, {8.f, 0.f, -14.f}, 280.f, Color(0.45f, 0.65f, 1.f, 1.f), 0.12f, {}},
        {"mercury", {-225.f, -125.f, 500.f}, 42.f, {0.f, 0.f, 4.f}, 480.f, Color(0.8f, 0.8f, 0.85f, 0.3f), 0.03f, {}},
        {"sun", {446.f, 216.f, 720.f}, 80.f, {0.f, 0.f, 0.f}, 200.f, Color(1.f, 0.6f, 0.2f, 0.f), 0.f, {}},
    };
    return list;
}

AnimationClip spinClip(float seconds, const std::string& path, const Vec3& axis) {
    AnimationClip c(platform::WrapMode::Loop);
    for (int k = 0; k <= 3; ++k)
        c.rotation(seconds * static_cast<float>(k) / 3.f, glm::angleAxis(glm::radians(120.f * static_cast<float>(k)), axis), path);
    return c;
}

// The sun: an unlit burning ball that blooms, inside a slowly turning corona, with
// flares rising off its face.
void dressSun(Engine& e, GameObject* root, GameObject* body, const Planet& p) {
    paintCorona(e.renderWorld(), "planets/corona");
    Material surface = Material::unlit(Color(1.f, 1.f, 1.f));
    surface.setTexture("_MainTex", "planets/sun");
    surface.setEmission(Color(0.9f, 0.55f, 0.2f));
    surface.setTexture("_EmissionMap", "planets/sun");
    ContentKit::meshChild(e, "surface", body, kSphereMesh, std::move(surface), Vec3(0.f), Vec3(p.radius * 2.f));

    Material corona = Material::additive(Color(1.f, 0.62f, 0.22f, 0.6f));
    corona.setTexture("_MainTex", "planets/corona");
    ContentKit::meshChild(e, "corona", root, "quad", std::move(corona), Vec3(0.f), Vec3(p.radius * 2.f / 0.31f));
    Material halo = Material::additive(Color(1.f, 0.5f, 0.15f, 0.12f));
    halo.setTexture("_MainTex", "glow");
    GameObject* glow = ContentKit::meshChild(e, "halo", root, "quad", std::move(halo), Vec3(0.f), Vec3(p.radius * 7.f));
    auto* a = glow->addComponent<platform::Animation>();
    AnimationClip breathe(platform::WrapMode::Loop);
    breathe.smooth = true;
    breathe.scale(0.f, Vec3(p.radius * 7.f)).scale(3.f, Vec3(p.radius * 7.6f)).scale(6.f, Vec3(p.radius * 7.f));
    a->addClip("breathe", breathe);

    auto* flares = e.createObject("flares", root)->addComponent<platform::ParticleSystem>(96);
    flares->shapeRadius = p.radius * 0.95f;
    flares->rateOverTime = 14.f;
    flares->lifetime = 4.f;
    flares->startSpeed = p.radius * 0.04f;
    flares->startSize = p.radius * 0.45f;
    flares->endSizeFactor = 1.6f;
    flares->startColor = Color(1.f, 0.55f, 0.15f, 0.35f);
}

// The backdrop sits far off the view's axis, where a wide window would stretch it into an
// egg; every part of the body is kept round together. It is meant to be seen far away, so a
// camera's depth haze (for the rocks of a belt) leaves it whole.
void keepRound(GameObject& planet) {
    std::vector<platform::MeshRenderer*> parts;
    planet.getComponentsInChildren(parts);
    for (platform::MeshRenderer* m : parts) {
        m->keepRound = true;
        m->material().setFloat("_Fog", 0.f);
    }
    // The sun's flares go with its disc.
    std::vector<platform::ParticleSystem*> flares;
    planet.getComponentsInChildren(flares);
    for (platform::ParticleSystem* f : flares) f->keepRound = true;
}

GameObject* makePlanet(Engine& e, const Planet& p) {
    RenderWorld& w = e.renderWorld();
    // Painting a surface is the dear part of a level start; nothing shows it in a run
    // without a renderer, so such runs keep the planet's plain lit color.
    const std::string surfaceName = e.renderer()->drawsPixels() ? PlanetContent::paintSurface(w, p.name) : std::string();
    // The template's root is where the level places it (the origin); the planet hangs
    // off it at its own place in the backdrop.
    GameObject* top = e.createObject("planets/" + p.name);
    GameObject* root = e.createObject("planet", top);
    root->transform().setLocalPosition(p.at);
    root->transform().setLocalRotation(platform::EulerDegrees(p.tilt.x, p.tilt.y, p.tilt.z));
    GameObject* body = e.createObject("body", root);
    auto* spin = root->addComponent<platform::Animation>();
    spin->addClip("spin", spinClip(p.spinSeconds, "body", Vec3(0.f, 1.f, 0.f)));

    if (p.name == "sun") {
        dressSun(e, root, body, p);
        keepRound(*top);
        return top;
    }
    // A little darker than the surface's own colors: the planet stays behind the spheres.
    Material surface = Material::lit(Color(0.8f, 0.8f, 0.8f));
    surface.setTexture("_MainTex", surfaceName);
    surface.setFloat("_Glossiness", p.gloss);
    surface.setFloat("_RimStrength", 0.2f);
    surface.setFloat("_RimPower", 3.f);
    ContentKit::meshChild(e, "surface", body, kSphereMesh, std::move(surface), Vec3(0.f), Vec3(p.radius * 2.f));

    // The atmosphere: a shell just outside the surface, clear face-on and bright at the limb.
    Material air = Material::glass(Color(p.atmosphere.r, p.atmosphere.g, p.atmosphere.b, 0.f));
    air.setFloat("_Glossiness", 0.f);
    air.setFloat("_RimStrength", p.atmosphere.a);
    air.setFloat("_RimPower", 3.5f);
    ContentKit::meshChild(e, "atmosphere", root, kSphereMesh, std::move(air), Vec3(0.f), Vec3(p.radius * 2.06f));

    if (!p.ring.texture.empty()) PlanetContent::addRings(e, root, p.name, p.radius * p.ring.outerRadius);
    keepRound(*top);
    return top;
}

const Planet* findPlanet(const std::string& name) {
    for (const Planet& p : planets())
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace

GameObject* PlanetContent::addRings(Engine& e, GameObject* parent, const std::string& planet, float outerRadius) {
    const Planet* p = findPlanet(planet);
    if (!p || p->ring.texture.empty()) return nullptr;
    RenderWorld& w = e.renderWorld();
    if (!w.hasMesh(kRingMesh)) w.registerMesh(kRingMesh, platform::MeshData::ring(kRingInner, 1.f, 160));
    if (p->name == "saturn") paintRing(w, p->ring.texture, saturnRings, Vec3(0.92f, 0.82f, 0.64f));
    else paintRing(w, p->ring.texture, uranusRings, Vec3(0.75f, 0.85f, 0.92f));
    // Glass, not additive: the arc in front of the planet must still read over its bright
    // face, and the planet shows through the gaps.
    Material ring = Material::glass(p->ring.tint);
    ring.setTexture("_MainTex", p->ring.texture);
    // A little light of their own, through their own texture, so the rings still read
    // where the key light grazes them.
    ring.setEmission(Color(0.2f, 0.18f, 0.15f));
    ring.setTexture("_EmissionMap", p->ring.texture);
    ring.setFloat("_Glossiness", 0.f);
    ring.setFloat("_RimStrength", 0.f);
    GameObject* r = ContentKit::meshChild(e, "rings", parent, kRingMesh, std::move(ring), Vec3(0.f), Vec3(outerRadius));
    r->transform().setLocalRotation(platform::EulerDegrees(90.f, 0.f, 0.f));
    return r;
}

const std::vector<std::string>& PlanetContent::names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const Planet& p : planets()) out.push_back(p.name);
        return out;
    }();
    return list;
}

std::string PlanetContent::paintSurface(RenderWorld& w, const std::string& planet) {
    if (planet == "jupiter" || planet == "moon") {
        MenuArt::registerAll(w);
        return planet == "jupiter" ? "menu/planet_giant" : "menu/planet_moon";
    }
    static const std::vector<std::pair<std::string, Vec3 (*)(const Vec3&)>> painters = {
        {"mars", marsSurface},     {"venus", venusSurface},     {"saturn", saturnSurface},
        {"uranus", uranusSurface}, {"neptun", neptunSurface},   {"mercury", mercurySurface},
        {"sun", sunSurface}};
    for (const auto& [name, painter] : painters) {
        if (name != planet) continue;
        const std::string texture = "planets/" + name;
        if (!w.hasTexture(texture)) paintSphere(w, texture, painter);
        return texture;
    }
    return "";
}

void PlanetContent::registerAll(Engine& engine) {
    RenderWorld& w = engine.renderWorld();
    if (!w.hasMesh(kSphereMesh)) w.registerMesh(kSphereMesh, platform::MeshData::sphere(96, 64));
    if (!w.hasMesh(kRingMesh)) w.registerMesh(kRingMesh, platform::MeshData::ring(kRingInner, 1.f, 160));
    for (const Planet& p : planets())
        engine.templates().add("planets/" + p.name, [&p](Engine& e) { return makePlanet(e, p); });
}

}  // namespace quellix
