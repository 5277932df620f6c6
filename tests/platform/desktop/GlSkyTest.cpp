// The sky as the window backend draws it (under Xvfb in CI, software GL), in an empty
// scene: the nebula's cube faces meet without a seam, and the stars are there, as small
// round discs rather than lone pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/scene/Camera.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/core/Engine.h"
#include "platform/desktop/GlRenderer.h"
#include "support/PixelCheck.h"

using namespace quellix::platform;

namespace {

// At 720 lines, the size the stars' sizes are given for.
constexpr int kW = 1280, kH = 720;

class GlSkyTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to test the window backend)";
        ASSERT_TRUE(desktop.open(quellix::testing::testWindow(kW, kH), engine, engine.log()));
        GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<Camera>();
        camera->fieldOfView = 60.f;
    }

    // A frame with the camera looking along `dir`, kept upright.
    std::vector<std::uint8_t> frameLookingAlong(const Vec3& dir) {
        const Vec3 forward = glm::normalize(dir);
        const Vec3 up = glm::normalize(kUp - forward * glm::dot(kUp, forward));
        camera->transform().setLocalRotation(glm::quat_cast(glm::mat3(glm::cross(up, forward), up, forward)));
        for (int i = 0; i < 2; ++i) engine.runFrame(1.f / 60.f);
        return quellix::testing::capture(desktop, kW, kH);
    }

    static float brightness(const std::vector<std::uint8_t>& px, int x, int y) {
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4];
        return (static_cast<float>(p[0]) + p[1] + p[2]) / (3.f * 255.f);
    }

    Engine engine;
    DesktopBackend desktop;
    Camera* camera = nullptr;
};

// How much the picture changes between two neighbouring columns of pixels, `at` and
// `at + 1`, over the middle half of their height: the mean difference (0..255, summed
// over the channels) with the largest tenth left out (stars).
float stepAcross(const std::vector<std::uint8_t>& px, int at) {
    std::vector<float> d;
    for (int y = kH / 4; y < kH * 3 / 4; ++y) {
        const std::uint8_t* a = &px[(static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(at)) * 4];
        const std::uint8_t* b = a + 4;
        float s = 0.f;
        for (int c = 0; c < 3; ++c) s += std::fabs(static_cast<float>(a[c]) - static_cast<float>(b[c]));
        d.push_back(s);
    }
    std::sort(d.begin(), d.end());
    d.resize(d.size() * 9 / 10);
    float sum = 0.f;
    for (float v : d) sum += v;
    return sum / static_cast<float>(d.size());
}

TEST_F(GlSkyTest, TheNebulaHasNoSeamWhereCubeFacesMeet) {
    // Looking straight along one of the cube's edges around the horizon (where the nebula
    // is brightest and most varied), the two faces meet on the middle column of the view:
    // the nebula must change there no more than between any other two neighbouring
    // columns.
    const Vec3 edges[] = {{1.f, 0.f, 1.f}, {-1.f, 0.f, 1.f}, {1.f, 0.f, -1.f}, {-1.f, 0.f, -1.f}};
    for (const Vec3& along : edges) {
        SCOPED_TRACE(testing::Message() << "looking along " << along.x << "," << along.y << "," << along.z);
        const auto px = frameLookingAlong(along);
        const int middle = kW / 2 - 1;
        float usual = 0.f;
        for (int k = 8; k <= 160; k += 8) usual = std::max({usual, stepAcross(px, middle - k), stepAcross(px, middle + k)});
        EXPECT_LE(stepAcross(px, middle), usual * 1.5f + 0.5f) << "the faces' nebula does not join";
    }
}

TEST_F(GlSkyTest, StarsDotTheSkyAsSmallRoundDiscs) {
    const auto px = frameLookingAlong(kForward);
    // A star: a pixel brighter than its eight neighbours and clearly brighter than the sky
    // a few pixels around it.
    int faint = 0, bright = 0;
    for (int y = 6; y < kH - 6; ++y)
        for (int x = 6; x < kW - 6; ++x) {
            const float b = brightness(px, x, y);
            bool peak = true;
            for (int dy = -1; dy <= 1 && peak; ++dy)
                for (int dx = -1; dx <= 1 && peak; ++dx)
                    if ((dx || dy) && brightness(px, x + dx, y + dy) > b) peak = false;
            if (!peak) continue;
            const float around = (brightness(px, x - 6, y) + brightness(px, x + 6, y) + brightness(px, x, y - 6) +
                                  brightness(px, x, y + 6)) / 4.f;
            if (b - around < 0.04f) continue;
            ++faint;
            if (b < 0.8f) continue;
            ++bright;
            SCOPED_TRACE(testing::Message() << "the bright star at " << x << "," << y);
            // Wider than a pixel (at least a pixel and a quarter in radius, a few pixels lit
            // whatever its place among them)...
            int lit = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) lit += brightness(px, x + dx, y + dy) - around > 0.1f ? 1 : 0;
            EXPECT_GE(lit, 3);
            // ...and fading out within a few pixels in every direction alike.
            for (const auto& [dx, dy] : {std::pair{4, 0}, {-4, 0}, {0, 4}, {0, -4}, {3, 3}, {-3, -3}, {3, -3}, {-3, 3}})
                EXPECT_LT(brightness(px, x + dx, y + dy) - around, 0.15f);
        }
    // A view of the sky holds hundreds of faint stars and a few bright ones.
    EXPECT_GT(faint, 150);
    EXPECT_GE(bright, 2);
    EXPECT_LT(bright, 80);
}

}  // namespace
