// The chain on the real window backend (under Xvfb): a fed track level shows its spheres
// in their colors where the camera sees them, and the track's tube glows between them.
// With QUELLIX_SHOT_DIR set, the frame is also written there as a PNG to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/ChainEffectContent.h"
#include "content/GoalContent.h"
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

// A window showing track 2 with the chain's content and a level, seen by a main camera of
// the given field of view.
struct TrackView {
    struct Fresh {
        Fresh() { quellix::testing::ChainScene::resetShared(); }
    } fresh;  // before the engine: the shared level state starts clean
    platform::Engine engine;
    platform::DesktopBackend desktop;
    GameObject* camObj = nullptr;
    platform::Camera* cam = nullptr;
    curve_path* track = nullptr;

    bool open(float fieldOfView) {
        if (!desktop.open(quellix::testing::testWindow(kW, kH), engine, engine.log())) return false;
        TrackContent::registerAll(engine);
        SphereContent::registerAll(engine);
        ChainEffectContent::registerAll(engine);
        LevelShared::_Level = engine.createObject("level")->addComponent<Level>();
        camObj = engine.createObject("Main Camera");
        camObj->setTag("MainCamera");
        cam = camObj->addComponent<platform::Camera>();
        cam->fieldOfView = fieldOfView;
        GameObject* trackObj = engine.instantiate("paths/Path_2");
        track = trackObj ? trackObj->getComponent<curve_path>() : nullptr;
        return track != nullptr;
    }
    ~TrackView() { LevelShared::_Level.reset(); }
};

}  // namespace

TEST(ChainLook, FedTrackShowsItsSpheresInTheirColors) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to test the window backend)";
    TrackView view;
    ASSERT_TRUE(view.open(70.f));
    platform::Engine& engine = view.engine;
    platform::DesktopBackend& desktop = view.desktop;
    platform::Camera* cam = view.cam;
    curve_path* track = view.track;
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
}

// The last stretch of a track glows, and no part of the track's glow may cover the chain:
// the front sphere on that stretch shows its own color at its centre, seen from the side
// and from ahead along the track, where the glowing tube runs between it and the eye.
TEST(ChainLook, ASphereOnTheGlowingEndStretchKeepsItsColor) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to test the window backend)";
    TrackView view;
    ASSERT_TRUE(view.open(40.f));
    platform::Engine& engine = view.engine;
    platform::DesktopBackend& desktop = view.desktop;
    GameObject* camObj = view.camObj;
    platform::Camera* cam = view.cam;
    curve_path* track = view.track;
    track->ColorSequence = {3, 3, 3};  // blue: the glow is red, so a covered sphere turns pink
    track->FeedTrack();
    track->speed = track->t_speed = 0.f;
    // The chain stands still with its front sphere 5 units before the end.
    auto hold = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            track->t_speed = 0.f;
            track->Sphere_List.front()->position =
                track->path_length - 5.f - track->radius * static_cast<float>(track->Sphere_List.size() - 1);
            engine.runFrame(1.f / 60.f);
        }
    };
    hold(150);
    ASSERT_FALSE(track->Sphere_List.empty());
    csSphere* s = track->Sphere_List.back();
    const Vec3 at = s->transform().position();
    Vec3 ahead;
    ASSERT_TRUE(track->PointAt(s->position + 1.f, ahead));
    const Vec3 along = glm::normalize(ahead - at);
    const Vec3 side = glm::normalize(glm::cross(along, platform::kUp));
    struct View {
        const char* name;
        Vec3 from;
    };
    const View views[] = {
        {"from the side", at + side * 9.f + platform::kUp * 2.f},
        {"from ahead along the track", at + along * 12.f + platform::kUp * 0.1f},
    };
    const Vec3 blue(0.f, 0.f, 1.f);
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        camObj->transform().setPosition(v.from);
        camObj->transform().setRotation(platform::LookRotation(glm::normalize(at - v.from)));
        hold(3);
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(desktop.readPixels(px, w, h));
        if (const char* dir = std::getenv("QUELLIX_SHOT_DIR"))
            desktop.screenshot(std::string(dir) + "/danger-" + std::to_string(&v - views) + ".png");
        const Vec3 screen = cam->worldToScreenPoint(at, Vec2(kW, kH));
        const Vec3 c = meanAround(px, Vec2(screen), 1);
        EXPECT_LT(hueDistance(hueOf(c), hueOf(blue)), 20.f) << c.x << " " << c.y << " " << c.z;
        // Nowhere over the middle of the sphere (half its radius on screen) does the glow show.
        const float radiusPx = 0.5f * static_cast<float>(kH) / std::tan(glm::radians(cam->fieldOfView) * 0.5f) /
                               glm::length(at - v.from);
        int reddish = 0;
        const int r = static_cast<int>(0.5f * radiusPx);
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                if (dx * dx + dy * dy > r * r) continue;
                const Vec3 p = meanAround(px, Vec2(screen) + Vec2(static_cast<float>(dx), static_cast<float>(dy)), 0);
                if (p.x > 0.5f * p.z) ++reddish;
            }
        EXPECT_EQ(reddish, 0) << "the track's glow lies over the sphere (within " << r << " px of its centre)";
    }
}

// A big explosion reads as one burst of fire: at the fireball's brightest the middle of it
// is bright and warm on screen, not covered by a gray disc of smoke drawn over the flame.
TEST(ChainLook, ABigExplosionShowsItsFireballThroughTheSmoke) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to test the window backend)";
    quellix::testing::ChainScene::resetShared();
    platform::Engine engine;
    platform::DesktopBackend desktop;
    ASSERT_TRUE(desktop.open(quellix::testing::testWindow(kW, kH), engine, engine.log()));
    GoalContent::registerAll(engine);
    GameObject* camObj = engine.createObject("Main Camera");
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<platform::Camera>();
    cam->fieldOfView = 60.f;
    const struct {
        const char* name;
        bool warm;  // orange fire; the other burns blue-white
    } kinds[] = {{"BigExplosion", true}, {"BigExplosion1", false}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const Vec3 at = camObj->transform().position() + camObj->transform().forward() * 25.f;
        GameObject* fx = engine.instantiate(k.name, at);
        ASSERT_NE(fx, nullptr);
        for (int f = 0; f < 9; ++f) engine.runFrame(1.f / 60.f);  // 0.15 s: the core still burns
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(desktop.readPixels(px, w, h));
        if (const char* dir = std::getenv("QUELLIX_SHOT_DIR"))
            desktop.screenshot(std::string(dir) + "/" + k.name + ".png");
        const Vec3 screen = cam->worldToScreenPoint(at, Vec2(kW, kH));
        const Vec3 c = meanAround(px, Vec2(screen), 4);
        EXPECT_GT(std::max({c.x, c.y, c.z}), 0.7f) << c.x << " " << c.y << " " << c.z;
        if (k.warm) {
            EXPECT_GT(c.x, c.z + 0.1f) << c.x << " " << c.y << " " << c.z;
        }
        engine.destroy(fx);
        for (int f = 0; f < 3; ++f) engine.runFrame(1.f / 60.f);
    }
}
