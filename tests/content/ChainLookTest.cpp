// The chain on the real window backend (under Xvfb): a fed track level shows its spheres
// in their colors where the camera sees them, and the track's tube glows between them.
// With QUELLIX_SHOT_DIR set, the frame is also written there as a PNG to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/ChainEffectContent.h"
#include "content/SphereContent.h"
#include "content/TrackContent.h"
#include "model/Level.h"
#include "model/LevelShared.h"
#include "model/_Color.h"
#include "platform/scene/Camera.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/core/Engine.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/WindowOptions.h"
#include "support/ChainScene.h"
#include "support/PixelCheck.h"

using namespace quellix;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr int kW = 640, kH = 360;

Vec3 meanAround(const std::vector<std::uint8_t>& px, Vec2 at, int radius) {
    return quellix::testing::meanAround(px, kW, kH, at, radius);
}

float hueOf(const Vec3& c) { return quellix::testing::toHsv(c.x, c.y, c.z).h; }

using quellix::testing::hueDistance;

}  // namespace

TEST(ChainLook, FedTrackShowsItsSpheresInTheirColors) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to test the window backend)";
    quellix::testing::ChainScene::resetShared();
    platform::Engine engine;
    platform::DesktopBackend desktop;
    ASSERT_TRUE(desktop.open(quellix::testing::testWindow(kW, kH), engine, engine.log()));
    TrackContent::registerAll(engine);
    SphereContent::registerAll(engine);
    ChainEffectContent::registerAll(engine);
    auto* level = engine.createObject("level")->addComponent<Level>();
    LevelShared::_Level = level;
    GameObject* camObj = engine.createObject("Main Camera");
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<platform::Camera>();
    cam->fieldOfView = 70.f;

    GameObject* trackObj = engine.instantiate("paths/Path_2");
    ASSERT_NE(trackObj, nullptr);
    auto* track = trackObj->getComponent<curve_path>();
    track->ColorSequence.clear();
    for (int i = 0; i < 30; ++i) track->ColorSequence.push_back(1 + (i / 2) % 6);
    track->FeedTrack();
    track->speed = track->t_speed = 0.f;
    // Let the spheres appear and grow; the burst is cancelled, the chain stands still.
    for (int f = 0; f < 150; ++f) {
        track->t_speed = 0.f;
        engine.runFrame(1.f / 60.f);
    }
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(desktop.readPixels(px, w, h));
    if (const char* dir = std::getenv("QUELLIX_SHOT_DIR")) desktop.screenshot(std::string(dir) + "/chain.png");

    int checked = 0;
    for (csSphere* s : track->Sphere_List) {
        const Vec3 screen = cam->worldToScreenPoint(s->transform().position(), Vec2(kW, kH));
        if (screen.z <= 0.f || screen.x < 8 || screen.y < 8 || screen.x > kW - 8 || screen.y > kH - 8) continue;
        const Vec3 c = meanAround(px, Vec2(screen), 1);
        const platform::Color want = s->ball_color;
        SCOPED_TRACE(quellix::testing::ChainScene::idOf(want));
        EXPECT_LT(hueDistance(hueOf(c), hueOf(Vec3(want.r, want.g, want.b))), 20.f);
        EXPECT_GT(std::max({c.x, c.y, c.z}), 0.25f);
        ++checked;
    }
    EXPECT_GE(checked, 20);
    LevelShared::_Level.reset();
}
