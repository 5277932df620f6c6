/*
 * Builds the player's ship out of mesh children. PlayerShipContent::build first has registerMeshes
 * put the fuselage, wings and fins into the RenderWorld, then places them by name beside plain
 * spheres, cubes and cylinders. The custom shapes come from two generators: one sweeps rings along
 * z, the other turns a flat outline into a thin solid. Right-hand parts are modelled at positive
 * x; the left ones use mirrored outlines and a side factor of -1.
 */
#include "content/PlayerShipContent.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "content/ContentKit.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshData.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderWorld.h"

namespace quellix {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Material;
using platform::MeshData;
using platform::Vec3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const Color kAccent(0.35f, 0.85f, 1.f, 1.f);


// The fuselage: a body of revolution along z, flattened to half its width in height,
// from a blunt tail (where the engines sit) to a pointed nose.
MeshData fuselage() {
    // Each ring has kAround + 1 vertices, the last on the same spot as the first, so the index
    // arithmetic needs no wrap-around. That makes 29 * 29 = 841 vertices, and the tail's centre
    // gets index 841.
    constexpr int kStations = 28, kAround = 28;
    constexpr float kLength = 4.6f, kWidest = 0.7f;
    MeshData m;
    for (int s = 0; s <= kStations; ++s) {
        const float t = static_cast<float>(s) / kStations;  // 0 tail .. 1 nose
        // The two curves meet at t = 0.4 with radius 0.7 and a level slope, so the hull has no
        // crease there. The sine swells from 0.42 at the tail; the ellipse closes to 0 at the
        // nose, and t = 0.7 gives 0.7 * sqrt(0.75) = 0.61. The max keeps rounding from putting a
        // negative number under the root.
        const float r = t < 0.4f ? 0.42f + (kWidest - 0.42f) * std::sin(t / 0.4f * kPi * 0.5f)
                                 : kWidest * std::sqrt(std::max(0.f, 1.f - std::pow((t - 0.4f) / 0.6f, 2.f)));
        const float z = (t - 0.5f) * kLength;
        for (int a = 0; a <= kAround; ++a) {
            const float ang = 2.f * kPi * static_cast<float>(a) / kAround;
            m.vertices.push_back({Vec3(std::cos(ang) * r, std::sin(ang) * r * 0.5f, z), Vec3(0.f), platform::Vec2(0.f)});
        }
    }
    const auto row = static_cast<std::uint32_t>(kAround + 1);
    for (int s = 0; s < kStations; ++s)
        for (int a = 0; a < kAround; ++a) {
            const auto i = static_cast<std::uint32_t>(s) * row + static_cast<std::uint32_t>(a);
            m.indices.insert(m.indices.end(), {i, i + 1, i + row, i + 1, i + row + 1, i + row});
        }
    // The tail cap.
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({Vec3(0.f, 0.f, -kLength * 0.5f), Vec3(0.f), platform::Vec2(0.f)});
    for (std::uint32_t a = 0; a < static_cast<std::uint32_t>(kAround); ++a) m.indices.insert(m.indices.end(), {centre, a + 1, a});
    // Must follow the last triangle: every vertex so far carries a zero normal.
    m.computeSmoothNormals();
    return m;
}

// A flat face of a solid with flat shading, wound to face `outward`.
void addFace(MeshData& m, const std::vector<Vec3>& corners, const Vec3& outward) {
    const Vec3 n = glm::normalize(outward);
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const Vec3& c : corners) m.vertices.push_back({c, n, platform::Vec2(0.f)});
    // Fans out from corner 0, so the corners must run in order around a convex outline. A triangle
    // that faces against n is flipped, which lets callers pass the corners in either direction.
    for (std::uint32_t k = 1; k + 1 < corners.size(); ++k) {
        std::uint32_t b = base + k, c = base + k + 1;
        if (glm::dot(glm::cross(corners[k] - corners[0], corners[k + 1] - corners[0]), n) < 0.f) std::swap(b, c);
        m.indices.insert(m.indices.end(), {base, b, c});
    }
}

// A thin plate (wing, fin) from a convex outline in the xz plane, `thickness` high.
MeshData plate(const std::vector<platform::Vec2>& outline, float thickness) {
    MeshData m;
    const float h = thickness * 0.5f;
    std::vector<Vec3> top, bottom;
    for (const auto& p : outline) {
        top.emplace_back(p.x, h, p.y);
        bottom.emplace_back(p.x, -h, p.y);
    }
    addFace(m, top, Vec3(0.f, 1.f, 0.f));
    addFace(m, bottom, Vec3(0.f, -1.f, 0.f));
    platform::Vec2 centre(0.f);
    for (const auto& p : outline) centre += p / static_cast<float>(outline.size());
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const auto& a = outline[i];
        const auto& b = outline[(i + 1) % outline.size()];
        // In a convex outline, the way from the centre to an edge's middle points outward. For the
        // wing's tip edge that is (2.7, -1.175) minus (1.575, -0.8125) = (1.125, -0.3625), away
        // from the body.
        const platform::Vec2 mid = (a + b) * 0.5f - centre;
        addFace(m, {Vec3(a.x, h, a.y), Vec3(b.x, h, b.y), Vec3(b.x, -h, b.y), Vec3(a.x, -h, a.y)}, Vec3(mid.x, 0.f, mid.y));
    }
    return m;
}

// Negating x also reverses the turning direction of the corners; plate copes because addFace picks
// the winding per triangle.
std::vector<platform::Vec2> mirrored(std::vector<platform::Vec2> outline) {
    for (auto& p : outline) p.x = -p.x;
    return outline;
}

void registerMeshes(platform::RenderWorld& w) {
    // The fuselage stands for the whole set: once it is registered, a later ship skips all five
    // meshes.
    if (w.hasMesh("ship/fuselage")) return;
    // Swept back: the leading edge runs from the fuselage's side to well behind it.
    const std::vector<platform::Vec2> wing = {{0.45f, 0.55f}, {2.7f, -0.85f}, {2.7f, -1.5f}, {0.45f, -1.45f}};
    const std::vector<platform::Vec2> fin = {{0.f, -0.95f}, {0.85f, -1.85f}, {0.85f, -2.25f}, {0.f, -2.2f}};
    w.registerMesh("ship/fuselage", fuselage());
    w.registerMesh("ship/wing_R", plate(wing, 0.1f));
    w.registerMesh("ship/wing_L", plate(mirrored(wing), 0.1f));
    w.registerMesh("ship/fin_R", plate(fin, 0.07f));
    w.registerMesh("ship/fin_L", plate(mirrored(fin), 0.07f));
}

// A mesh child, turned by `eulerDegrees` as well.
GameObject* part(Engine& e, const std::string& name, GameObject* parent, const std::string& mesh, Material m,
                 const Vec3& pos, const Vec3& scale, const Vec3& eulerDegrees = Vec3(0.f)) {
    GameObject* o = ContentKit::meshChild(e, name, parent, mesh, std::move(m), pos, scale);
    if (eulerDegrees != Vec3(0.f))
        o->transform().setLocalRotation(platform::EulerDegrees(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z));
    return o;
}

Material metal(const Color& c, float gloss) {
    Material m = Material::lit(c, 0.04f);
    m.setFloat("_Glossiness", gloss);
    return m;
}

}  // namespace

void PlayerShipContent::build(Engine& e, GameObject* ship) {
    registerMeshes(e.renderWorld());
    const Material skin = metal(Color(0.72f, 0.76f, 0.84f), 0.8f);
    const Material dark = metal(Color(0.3f, 0.34f, 0.46f), 0.5f);
    const Material engine = metal(Color(0.2f, 0.22f, 0.28f), 0.4f);
    const Material accent = Material::lit(kAccent, 1.2f);

    GameObject* hull = part(e, "hull", ship, "ship/fuselage", skin, Vec3(0.f), Vec3(1.f));
    part(e, "cockpit", ship, "sphere", Material::glass(Color(0.4f, 0.8f, 1.f, 0.6f)), Vec3(0.f, 0.35f, 0.4f),
         Vec3(0.7f, 0.42f, 1.5f));

    for (float side : {-1.f, 1.f}) {
        const std::string s = side < 0 ? "_L" : "_R";
        // The wing's root at x = 0.45 is sunk into the hull, so no gap shows. The stripe's numbers
        // are derived from the wing outline: the leading edge falls 1.4 in z over 2.25 in x, which
        // is 32 degrees, around the middle (1.58, -0.15). Change them together.
        part(e, "wing" + s, hull, "ship/wing" + s, dark, Vec3(0.f, -0.08f, 0.f), Vec3(1.f));
        // A lit stripe along the leading edge, swept with it.
        part(e, "stripe" + s, hull, "cube", accent, Vec3(side * 1.58f, -0.02f, -0.15f), Vec3(2.6f, 0.04f, 0.08f),
             Vec3(0.f, side * 32.f, 0.f));
        part(e, "gun" + s, hull, "cylinder", engine, Vec3(side * 2.72f, -0.08f, -0.75f), Vec3(0.13f, 1.9f, 0.13f),
             Vec3(90.f, 0.f, 0.f));
        part(e, "muzzle" + s, hull, "sphere", Material::additive(Color(0.45f, 0.9f, 1.f, 0.9f)),
             Vec3(side * 2.72f, -0.08f, 0.25f), Vec3(0.16f));
        // The fin is modelled flat, and the roll raises it: its outer edge at 0.85 moves to 0.85 *
        // cos 58 = 0.45 outward and 0.85 * sin 58 = 0.72 up. The side factor makes both fins rise.
        part(e, "fin" + s, hull, "ship/fin" + s, dark, Vec3(side * 0.22f, 0.18f, 0.f), Vec3(1.f),
             Vec3(0.f, 0.f, side * 58.f));

        part(e, "engine" + s, hull, "cylinder", engine, Vec3(side * 0.4f, -0.04f, -2.2f), Vec3(0.36f, 0.7f, 0.36f),
             Vec3(90.f, 0.f, 0.f));
        GameObject* flame = part(e, "exhaust" + s, hull, "sphere", Material::additive(Color(0.45f, 0.8f, 1.f, 0.9f)),
                                 Vec3(side * 0.4f, -0.04f, -2.62f), Vec3(0.3f, 0.3f, 0.6f));
        // A trail only when the ship really travels: emitted by distance, not by time.
        auto* trail = flame->addComponent<platform::ParticleSystem>(128);
        trail->rateOverTime = 0.f;
        trail->rateOverDistance = 3.f;
        trail->lifetime = 0.45f;
        trail->startSpeed = 0.2f;
        trail->startSize = 0.4f;
        trail->endSizeFactor = 0.2f;
        trail->startColor = Color(0.5f, 0.85f, 1.f, 0.8f);
    }
}

}  // namespace quellix
