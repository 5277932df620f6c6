// Tubes leave out the path points they would not show; the tube must still follow its
// path: every point of the path stays within a quarter radius of the tube's axis, sharp
// corners included, open or closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene/MeshData.h"

using namespace quellix::platform;

namespace {

// The tube's axis: the centre of each ring of vertices.
std::vector<Vec3> axisOf(const MeshData& m, int sides) {
    std::vector<Vec3> axis;
    const std::size_t row = static_cast<std::size_t>(sides) + 1;
    for (std::size_t r = 0; r + row <= m.vertices.size(); r += row) {
        Vec3 c(0.f);
        for (int s = 0; s < sides; ++s) c += m.vertices[r + static_cast<std::size_t>(s)].position;
        axis.push_back(c / static_cast<float>(sides));
    }
    return axis;
}

float distanceToPolyline(const Vec3& p, const std::vector<Vec3>& line, bool closed) {
    float best = 1e9f;
    const std::size_t n = line.size();
    for (std::size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
        const Vec3 a = line[i], b = line[(i + 1) % n];
        const Vec3 ab = b - a;
        const float t = glm::dot(ab, ab) > 0.f ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f) : 0.f;
        best = std::min(best, glm::length(p - (a + ab * t)));
    }
    return best;
}

TEST(MeshDataTubeTest, FollowsItsPathWhereverItTurns) {
    // A straight run of many points, a right-angle corner, then a gentle arc.
    std::vector<Vec3> bend;
    for (int i = 0; i <= 40; ++i) bend.emplace_back(static_cast<float>(i) * 0.25f, 0.f, 0.f);
    for (int i = 1; i <= 40; ++i) bend.emplace_back(10.f, static_cast<float>(i) * 0.25f, 0.f);
    for (int i = 1; i <= 60; ++i) {
        const float a = static_cast<float>(i) / 60.f * 3.14159f;
        bend.emplace_back(10.f + 5.f * std::sin(a), 10.f + 5.f * (1.f - std::cos(a)), 0.f);
    }
    std::vector<Vec3> loop;
    for (int i = 0; i < 200; ++i) {
        const float a = static_cast<float>(i) / 200.f * 6.28318f;
        loop.emplace_back(std::cos(a) * 14.f, std::sin(a * 3.f) * 4.f, 30.f + std::sin(a) * 8.f);
    }
    struct Case {
        const char* what;
        const std::vector<Vec3>& path;
        float radius;
        bool closed;
    };
    const Case cases[] = {
        {"open bend", bend, 0.12f, false},
        {"open bend, thick", bend, 1.f, false},
        {"closed wavy loop", loop, 0.08f, true},
    };
    const int sides = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MeshData m = MeshData::tube(c.path, c.radius, sides, c.closed);
        const std::vector<Vec3> axis = axisOf(m, sides);
        ASSERT_GE(axis.size(), 2u);
        EXPECT_LT(axis.size(), c.path.size()) << "the straight and gentle parts need fewer rings than points";
        for (const Vec3& p : c.path) EXPECT_LE(distanceToPolyline(p, axis, c.closed), c.radius * 0.25f + 1e-4f);
        // The ends stay where the path ends.
        EXPECT_LT(glm::length(axis.front() - c.path.front()), 1e-4f);
        if (!c.closed) {
            EXPECT_LT(glm::length(axis.back() - c.path.back()), 1e-4f);
        }
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    }
}

}  // namespace
