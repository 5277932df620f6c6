#pragma once
// Triangle geometry on the CPU: what content generates and what the GL backend uploads.
// Content builds shapes here (never GL buffers); the backend uploads a mesh the first
// time it is drawn and again whenever its revision changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace quellix::platform {

struct MeshVertex {
    Vec3 position{0.f};
    Vec3 normal{0.f, 0.f, 1.f};
    Vec2 uv{0.f};
};

class MeshData {
public:
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles; cross(b - a, c - a) points outwards

    // Bumped by content after editing vertices or indices so the backend re-uploads.
    std::uint64_t revision = 1;
    void touch() { ++revision; }

    // Radius of the smallest origin-centred sphere that holds every vertex.
    float boundingRadius() const;
    // Each vertex's normal becomes the area-weighted mean of its triangles' normals.
    void computeSmoothNormals();

    // --- generators; every one is centred on the origin --------------------------------
    // Unit-diameter sphere (radius 0.5), like the built-in "sphere".
    static MeshData sphere(int slices = 32, int stacks = 20);
    static MeshData cube();                                   // 1x1x1
    static MeshData quad();                                   // 1x1 in the xy plane, facing -z (towards a camera looking along +z)
    static MeshData torus(float majorRadius = 0.5f, float minorRadius = 0.1f, int majorSegments = 48, int minorSegments = 12);
    static MeshData cylinder(int segments = 24);              // radius 0.5, height 1 along y, capped
    static MeshData ring(float innerRadius = 0.4f, float outerRadius = 0.5f, int segments = 64);  // flat, xy plane
    // A tube of the given radius along a polyline (track shapes, cage wires). Fewer than
    // two points give an empty mesh. Points the tube would not show (within a quarter
    // of the radius of the path through their neighbours) are left out.
    static MeshData tube(const std::vector<Vec3>& points, float radius, int sides = 8, bool closed = false);
    // A lumpy rock: a sphere displaced by seeded noise (asteroids).
    static MeshData rock(std::uint32_t seed, float roughness = 0.25f, int slices = 16, int stacks = 12);
    // A built-in by name: "sphere", "cube", "quad", "torus", "cylinder", "ring".
    // Null for any other name.
    static std::shared_ptr<const MeshData> builtin(const std::string& name);
};

}  // namespace quellix::platform
