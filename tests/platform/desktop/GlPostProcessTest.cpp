// The window backend's picture passes (under Xvfb in CI, software GL): a bad value in
// the scene stays where it is instead of blooming over its surroundings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/scene/Camera.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/core/Engine.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/scene/MeshRenderer.h"
#include "support/PixelCheck.h"

using namespace quellix::platform;

namespace {

constexpr int kW = 640, kH = 360;

TEST(GlPostProcessTest, ABadValueInTheSceneDoesNotBloomOverItsSurroundings) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to test the window backend)";
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const float bad : {nan, inf}) {
        SCOPED_TRACE(testing::Message() << "emission " << bad);
        Engine engine;
        DesktopBackend desktop;
        ASSERT_TRUE(desktop.open(quellix::testing::testWindow(kW, kH), engine, engine.log()));
        GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        auto* camera = cam->addComponent<Camera>();
        camera->drawSky = false;
        camera->clearColor = Color(0.5f, 0.5f, 0.5f);
        // A few pixels whose light is not a number (a shader's division by zero, say).
        GameObject* o = engine.createObject("Bad");
        o->transform().setPosition(Vec3(0.f, 0.f, 30.f));
        o->transform().setLocalScale(0.3f);
        Material m = Material::unlit(Color(1.f, 1.f, 1.f));
        m.setEmission(Color(bad, bad, bad));
        o->addComponent<MeshRenderer>("sphere", m);
        for (int i = 0; i < 2; ++i) engine.runFrame(1.f / 60.f);
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(desktop.readPixels(px, w, h));
        const Vec3 background = quellix::testing::meanAround(px, kW, kH, Vec2(40, 40), 10);
        // Around it, from just beyond its own pixels to where a glow would still show, the
        // picture is the plain background: neither blacked out nor washed white.
        const Vec3 at = camera->worldToScreenPoint(o->transform().position(), Vec2(kW, kH));
        for (int r = 8; r <= 40; r += 4)
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}}) {
                const Vec3 c = quellix::testing::meanAround(px, kW, kH, Vec2(at.x + r * dx, at.y + r * dy), 1);
                EXPECT_NEAR(c.x, background.x, 3.f / 255.f) << r << " pixels out, direction " << dx << "," << dy;
            }
    }
}

}  // namespace
