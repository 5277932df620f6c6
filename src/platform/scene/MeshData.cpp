/*
 * Builds triangle meshes on the CPU and works out their normals and bounding radius. The round
 * shapes are swept as grids: vertices go in row by row, and index loops then join neighbouring
 * rows. Where a sweep closes on itself, its first column is repeated at the end so the texture
 * coordinate can reach 1 instead of jumping back to 0. A tube thins its path before the sweep, and
 * a rock is a sphere whose vertices are moved and whose normals are then recomputed. None of this
 * changes revision, so whoever edits a mesh already drawn calls touch.
 */
#include "platform/scene/MeshData.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace quellix::platform {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Both triangles share the a-c diagonal and one winding; corners given in the opposite order would
// turn the face inwards.
void addQuadIndices(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // a-b-c-d runs so that cross(b - a, c - a) points outwards
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Smooth value noise on the unit sphere from a seed: a sum of a few randomly oriented
// sine waves, which is enough to make rocks look different from each other.
float lumpNoise(const Vec3& p, std::uint32_t seed) {
    float sum = 0.f, amp = 1.f;
    // The multiplier spreads neighbouring seeds apart, and adding 1 gives seed 0 the state 1: the
    // shifts below would leave a state of 0 at 0 for good.
    std::uint32_t s = seed * 2654435761u + 1u;
    // One xorshift step per call. Its low 24 bits fit a float exactly, so the result runs from 0
    // to 1 with both ends possible. An added or dropped call changes every later draw, and so the
    // shape of existing seeds.
    auto next = [&s]() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
    };
    // Three octaves: finer detail than the mesh can follow would fold triangles inwards.
    for (int octave = 0; octave < 3; ++octave) {
        for (int w = 0; w < 3; ++w) {
            Vec3 dir(next() * 2.f - 1.f, next() * 2.f - 1.f, next() * 2.f - 1.f);
            if (glm::length(dir) < 1e-3f) dir = kUp;
            dir = glm::normalize(dir);
            const float freq = 0.8f * static_cast<float>(1 << octave);
            // A plane wave along dir: the last draw shifts its phase by up to about a full turn.
            // The octaves use freq 0.8, 1.6 and 3.2.
            sum += amp * std::sin(glm::dot(p, dir) * freq * kPi + next() * 6.28f);
        }
        amp *= 0.5f;
    }
    // Three waves in each octave with amplitudes 1, 0.5 and 0.25 reach at most 3 * 1.75 = 5.25.
    return sum / 5.25f;  // about -1..1
}


}  // namespace

// Measured from the origin, not from the middle of the mesh, so off-centre geometry gets a larger
// radius. Without vertices it is 0.
float MeshData::boundingRadius() const {
    float r = 0.f;
    for (const auto& v : vertices) r = std::max(r, glm::length(v.position));
    return r;
}

// Rows run from the +y pole (v = 0) to the -y pole (v = 1), with slices + 1 vertices in each,
// poles included, so each column keeps its own u there. The defaults give 33 * 21 = 693 vertices.
MeshData MeshData::sphere(int slices, int stacks) {
    MeshData m;
    slices = std::max(slices, 3);
    stacks = std::max(stacks, 2);
    for (int j = 0; j <= stacks; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(stacks);
        const float phi = v * kPi;
        for (int i = 0; i <= slices; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(slices);
            const float theta = u * 2.f * kPi;
            const Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            m.vertices.push_back({n * 0.5f, n, Vec2(u, v)});
        }
    }
    const auto row = static_cast<std::uint32_t>(slices + 1);
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            // Vertex i of row j: with 32 slices, j = 1 and i = 2 give 1 * 33 + 2 = 35.
            const auto a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
            addQuadIndices(m, a, a + 1, a + row + 1, a + row);
        }
    return m;
}

MeshData MeshData::cube() {
    MeshData m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // The helper axis must not be parallel to n, or the cross product below would be zero;
        // hence x for the two y faces and y for the others.
        const Vec3 t = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 b = glm::cross(n, t);
        // Each face gets four vertices of its own, 24 in all, because a shared corner could hold
        // only one normal and the edges would shade as if rounded.
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& c : corners)
            m.vertices.push_back({(n + t * c.x + b * c.y) * 0.5f, n, (c + Vec2(1.f)) * 0.5f});
        // t x b = n, so corners in (t, b) order wind outwards.
        addQuadIndices(m, base, base + 1, base + 2, base + 3);
    }
    return m;
}

MeshData MeshData::quad() {
    MeshData m;
    const Vec3 n(0.f, 0.f, -1.f);
    // v is 0 along the top edge and 1 along the bottom one.
    m.vertices = {{{-0.5f, -0.5f, 0.f}, n, {0.f, 1.f}},
                  {{0.5f, -0.5f, 0.f}, n, {1.f, 1.f}},
                  {{0.5f, 0.5f, 0.f}, n, {1.f, 0.f}},
                  {{-0.5f, 0.5f, 0.f}, n, {0.f, 0.f}}};
    // Going 0, 2, 1 makes the cross product point along -z, matching the normal.
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}

MeshData MeshData::torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments) {
    MeshData m;
    majorSegments = std::max(majorSegments, 3);
    minorSegments = std::max(minorSegments, 3);
    for (int i = 0; i <= majorSegments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(majorSegments);
        const float a = u * 2.f * kPi;
        // The tube's centre runs round a circle in the xy plane, so the hole faces along z. With
        // the default radii the surface lies between 0.4 and 0.6 from the z axis at z = 0.
        const Vec3 centre(std::cos(a) * majorRadius, std::sin(a) * majorRadius, 0.f);
        const Vec3 out(std::cos(a), std::sin(a), 0.f);
        for (int j = 0; j <= minorSegments; ++j) {
            const float v = static_cast<float>(j) / static_cast<float>(minorSegments);
            const float b = v * 2.f * kPi;
            const Vec3 n = out * std::cos(b) + Vec3(0.f, 0.f, 1.f) * std::sin(b);
            m.vertices.push_back({centre + n * minorRadius, n, Vec2(u, v)});
        }
    }
    const auto row = static_cast<std::uint32_t>(minorSegments + 1);
    for (int i = 0; i < majorSegments; ++i)
        for (int j = 0; j < minorSegments; ++j) {
            const auto a = static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(j);
            addQuadIndices(m, a, a + row, a + row + 1, a + 1);
        }
    return m;
}

MeshData MeshData::cylinder(int segments) {
    MeshData m;
    segments = std::max(segments, 3);
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const float a = u * 2.f * kPi;
        const Vec3 n(std::cos(a), 0.f, std::sin(a));
        m.vertices.push_back({n * 0.5f + Vec3(0.f, -0.5f, 0.f), n, Vec2(u, 1.f)});
        m.vertices.push_back({n * 0.5f + Vec3(0.f, 0.5f, 0.f), n, Vec2(u, 0.f)});
    }
    for (int i = 0; i < segments; ++i) {
        // The side's vertices come in pairs, bottom at the even index and top at the odd one, so a
        // + 2 and a + 3 are the next pair.
        const auto a = static_cast<std::uint32_t>(i * 2);
        addQuadIndices(m, a, a + 1, a + 3, a + 2);
    }
    // The caps repeat the rim with vertical normals instead of reusing the side's vertices, which
    // keeps the edge sharp.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? -0.5f : 0.5f;
        const Vec3 n(0.f, cap == 0 ? -1.f : 1.f, 0.f);
        const auto centre = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back({Vec3(0.f, y, 0.f), n, Vec2(0.5f)});
        for (int i = 0; i <= segments; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(segments) * 2.f * kPi;
            m.vertices.push_back({Vec3(std::cos(a) * 0.5f, y, std::sin(a) * 0.5f), n,
                                  Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a))});
        }
        for (int i = 0; i < segments; ++i) {
            const auto a = centre + 1 + static_cast<std::uint32_t>(i);
            // Seen from outside, the two caps run round in opposite directions, so the top one
            // swaps its last two indices to face up.
            if (cap == 0) m.indices.insert(m.indices.end(), {centre, a, a + 1});
            else m.indices.insert(m.indices.end(), {centre, a + 1, a});
        }
    }
    return m;
}

MeshData MeshData::ring(float innerRadius, float outerRadius, int segments) {
    MeshData m;
    segments = std::max(segments, 3);
    const Vec3 n(0.f, 0.f, -1.f);
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const float a = u * 2.f * kPi;
        const Vec3 d(std::cos(a), std::sin(a), 0.f);
        // Inner and outer vertices alternate; u runs round the ring and v across it, from 0 inside
        // to 1 outside.
        m.vertices.push_back({d * innerRadius, n, Vec2(u, 0.f)});
        m.vertices.push_back({d * outerRadius, n, Vec2(u, 1.f)});
    }
    for (int i = 0; i < segments; ++i) {
        const auto a = static_cast<std::uint32_t>(i * 2);
        // Both windings, so the flat ring shows from either side.
        m.indices.insert(m.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        m.indices.insert(m.indices.end(), {a, a + 3, a + 1, a, a + 2, a + 3});
    }
    return m;
}

namespace {

// The polyline without the points a tube of this radius would not show: a point goes
// when the path between its kept neighbours strays from their chord by less than a
// quarter of the radius (long straight runs become one segment, curves keep what they
// need). Every vertex of a tube is shaded on a software rasterizer's main thread.
std::vector<Vec3> simplified(const std::vector<Vec3>& points, float radius, bool closed) {
    std::vector<Vec3> path = points;
    // The first point is repeated so the closing segment is examined too; the copy is dropped
    // again at the end.
    if (closed) path.push_back(points.front());
    const std::size_t n = path.size();
    if (n < 3) return points;
    // With radius 0.1 this is 0.025: a point 0.02 off the chord goes, one 0.03 off stays. A radius
    // of 0 drops only points lying on the chord.
    const float tolerance = std::max(radius, 0.f) * 0.25f;
    std::vector<char> keep(n, 0);
    keep.front() = keep.back() = 1;
    // Index ranges still to be checked, kept in a list of their own instead of recursing, so a
    // long path cannot exhaust the call stack.
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, n - 1}};
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        if (b <= a + 1) continue;
        const Vec3 ab = path[b] - path[a];
        const float len2 = glm::dot(ab, ab);
        // Starting below zero lets even a point exactly on the chord be picked, so a split falls
        // strictly inside the span and both parts get shorter.
        float worst = -1.f;
        std::size_t at = a;
        for (std::size_t i = a + 1; i < b; ++i) {
            const Vec3 ap = path[i] - path[a];
            // Clamping measures to the segment, not to its endless line, so a path that overshoots
            // an end still counts as straying. A chord of no length measures to its start point.
            const float t = len2 > 1e-12f ? std::clamp(glm::dot(ap, ab) / len2, 0.f, 1.f) : 0.f;
            const float d = glm::length(ap - ab * t);
            if (d > worst) {
                worst = d;
                at = i;
            }
        }
        // A closed loop's first chord runs from a point to itself; split it anyway.
        if (worst > tolerance || len2 <= 1e-12f) {
            keep[at] = 1;
            spans.emplace_back(a, at);
            spans.emplace_back(at, b);
        }
    }
    std::vector<Vec3> out;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) out.push_back(path[i]);
    if (closed) out.pop_back();
    return out.size() >= 2 ? out : points;
}

}  // namespace

MeshData MeshData::tube(const std::vector<Vec3>& input, float radius, int sides, bool closed) {
    MeshData m;
    if (input.size() < 2) return m;
    sides = std::max(sides, 3);
    const std::vector<Vec3> points = simplified(input, radius, closed);
    const std::size_t n = points.size();
    // Parallel transport of a reference normal along the path, so the tube does not twist.
    Vec3 t0 = glm::normalize(points[1] - points[0] + Vec3(1e-9f));
    // A reference nearly parallel to the path would give a vanishing cross product, so steep
    // starts use the other axis.
    Vec3 ref = std::fabs(t0.y) < 0.9f ? kUp : kRight;
    // The double cross product leaves the part of ref that is perpendicular to the path.
    Vec3 normal = glm::normalize(glm::cross(glm::cross(t0, ref), t0));
    float along = 0.f;
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 tangent;
        // Inner points take the direction between their two neighbours, which tilts the ring
        // halfway into the bend; a closed path wraps round to do the same at its ends.
        if (i == 0) tangent = closed ? points[1] - points[n - 1] : points[1] - points[0];
        else if (i == n - 1) tangent = closed ? points[0] - points[n - 2] : points[n - 1] - points[n - 2];
        else tangent = points[i + 1] - points[i - 1];
        // Happens when the path doubles back and both neighbours coincide; the previous ring's
        // direction stands in, as normalizing zero would give NaN.
        if (glm::length(tangent) < 1e-9f) tangent = t0;
        tangent = glm::normalize(tangent);
        // Carries the last ring's normal over by removing its part along the new tangent, so each
        // ring depends on the one before.
        normal = normal - tangent * glm::dot(normal, tangent);
        if (glm::length(normal) < 1e-6f) normal = glm::cross(tangent, std::fabs(tangent.y) < 0.9f ? kUp : kRight);
        normal = glm::normalize(normal);
        const Vec3 binormal = glm::cross(tangent, normal);
        // The second texture coordinate is the length travelled along the thinned path in mesh
        // units, so it is not limited to 1.
        if (i > 0) along += glm::length(points[i] - points[i - 1]);
        for (int s = 0; s <= sides; ++s) {
            const float a = static_cast<float>(s) / static_cast<float>(sides) * 2.f * kPi;
            const Vec3 d = normal * std::cos(a) + binormal * std::sin(a);
            m.vertices.push_back({points[i] + d * radius, d, Vec2(static_cast<float>(s) / static_cast<float>(sides), along)});
        }
        t0 = tangent;
    }
    const auto row = static_cast<std::uint32_t>(sides + 1);
    // A closed path has one more segment, from the last ring to ring 0, which the modulo below
    // finds.
    const std::size_t segs = closed ? n : n - 1;
    for (std::size_t i = 0; i < segs; ++i) {
        const auto r0 = static_cast<std::uint32_t>(i) * row;
        const auto r1 = static_cast<std::uint32_t>((i + 1) % n) * row;
        for (int s = 0; s < sides; ++s) {
            const auto su = static_cast<std::uint32_t>(s);
            addQuadIndices(m, r0 + su, r0 + su + 1, r1 + su + 1, r1 + su);
        }
    }
    return m;
}

void MeshData::computeSmoothNormals() {
    for (auto& v : vertices) v.normal = Vec3(0.f);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        auto& a = vertices[indices[i]];
        auto& b = vertices[indices[i + 1]];
        auto& c = vertices[indices[i + 2]];
        // Left unnormalized: its length is twice the triangle's area, which is what weights the
        // sum.
        const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (auto& v : vertices) {
        const float l = glm::length(v.normal);
        // Vertices that no triangle uses, or only ones without area, would divide by zero, so they
        // point up.
        v.normal = l > 1e-9f ? v.normal / l : kUp;
    }
}

MeshData MeshData::rock(std::uint32_t seed, float roughness, int slices, int stacks) {
    MeshData m = sphere(slices, stacks);
    for (auto& v : m.vertices) {
        const Vec3 dir = glm::normalize(v.normal);
        // With roughness 0.25, k stays within 0.75 and 1.25, so the radius lies between 0.375 and
        // 0.625. Moving vertices only along their own direction keeps the sphere's triangles
        // usable as they are.
        const float k = 1.f + roughness * lumpNoise(dir, seed);
        v.position = dir * 0.5f * k;
    }
    // The seam column shares positions with the first column, so it stays closed.
    m.computeSmoothNormals();
    return m;
}

// Each call generates a new mesh with the default parameters, so a caller that wants to share one
// keeps the pointer.
std::shared_ptr<const MeshData> MeshData::builtin(const std::string& name) {
    if (name == "sphere") return std::make_shared<MeshData>(sphere());
    if (name == "cube") return std::make_shared<MeshData>(cube());
    if (name == "quad") return std::make_shared<MeshData>(quad());
    if (name == "torus") return std::make_shared<MeshData>(torus());
    if (name == "cylinder") return std::make_shared<MeshData>(cylinder());
    if (name == "ring") return std::make_shared<MeshData>(ring());
    return nullptr;
}

}  // namespace quellix::platform
