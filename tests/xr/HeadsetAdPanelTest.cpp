// A house ad in the headset, through the tests' own OpenXR runtime: the panel stands
// before the eyes and both see it over the scene, the game waits beneath it, and the
// controller's back button leaves it; the controller's ray shows on it and its trigger
// closes it. With QUELLIX_SHOT_DIR set, the left eye's picture with the panel up is kept
// there as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/AdsContent.h"
#include "model/LevelShared.h"
#include "platform/core/Engine.h"
#include "platform/core/Services.h"
#include "platform/scene/Camera.h"
#include "platform/scene/LineRenderer.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/UIImage.h"
#include "platform/services/HouseAdPanel.h"
#include "platform/services/LocalAdvertisingService.h"
#include "platform/xr/HeadsetBackend.h"
#include "support/LevelScene.h"
#include "xr/HeadsetFixture.h"

using namespace quellix::platform;
using quellix::testing::TestRuntime;

namespace {

// The share of an eye's middle (a square a fifth of its width) that is clearly red.
double redInMiddle(int eye) {
    const unsigned char* px = nullptr;
    int w = 0, h = 0;
    if (!TestRuntime::get().eye(eye, px, w, h)) return -1.0;
    const int half = w / 10;
    int red = 0, all = 0;
    for (int j = h / 2 - half; j < h / 2 + half; ++j)
        for (int i = w / 2 - half; i < w / 2 + half; ++i) {
            const unsigned char* p = px + (static_cast<std::size_t>(j) * static_cast<std::size_t>(w) + static_cast<std::size_t>(i)) * 4;
            red += p[0] > 150 && p[1] < 80 && p[2] < 80;
            ++all;
        }
    return all ? static_cast<double>(red) / all : -1.0;
}

// Where a point of the world lies in the left eye's picture (GL's rows, bottom up), from
// the runtime's left eye: half the eyes' distance to the left of the head, its field of
// view reaching 0.87 radians out, 0.70 in, 0.80 up and 0.85 down.
Vec2 inLeftEye(const Camera& cam, const Vec3& world, int w, int h) {
    const Transform& head = cam.transform();
    const Vec3 eye = head.position() - head.right() * 0.032f;
    const Vec3 p = glm::inverse(head.rotation()) * (world - eye);
    const float left = std::tan(0.87f), right = std::tan(0.70f), up = std::tan(0.80f), down = std::tan(0.85f);
    return Vec2((p.x / p.z + left) / (left + right) * static_cast<float>(w), (p.y / p.z + down) / (up + down) * static_cast<float>(h));
}

// Mean brightness (0..1) of the left eye's picture in a small square around a pixel.
float brightnessAt(const Vec2& at) {
    const unsigned char* px = nullptr;
    int w = 0, h = 0;
    if (!TestRuntime::get().eye(0, px, w, h)) return -1.f;
    float sum = 0.f;
    int n = 0;
    for (int j = static_cast<int>(at.y) - 2; j <= static_cast<int>(at.y) + 2; ++j)
        for (int i = static_cast<int>(at.x) - 2; i <= static_cast<int>(at.x) + 2; ++i) {
            if (i < 0 || j < 0 || i >= w || j >= h) continue;
            const unsigned char* p = px + (static_cast<std::size_t>(j) * static_cast<std::size_t>(w) + static_cast<std::size_t>(i)) * 4;
            sum += (p[0] + p[1] + p[2]) / (3.f * 255.f);
            ++n;
        }
    return n ? sum / static_cast<float>(n) : -1.f;
}

TEST(HeadsetAdPanel, StandsBeforeBothEyesAndTheBackButtonLeavesIt) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run)";
    quellix::testing::HeadsetEnvironment env("480x480");
    ASSERT_TRUE(TestRuntime::get().loaded());
    {
        Engine e;
        GameObject* cam = e.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>()->drawSky = false;
        // A large red ball four metres ahead, behind where the panel stands; it fills the
        // middle of each eye's picture (which, with the eyes' uneven fields of view, lies
        // a little to the side of straight ahead).
        GameObject* ball = e.createObject("Ball");
        ball->transform().setPosition(Vec3(0.f, 0.f, 4.f));
        ball->transform().setLocalScale(4.f);
        ball->addComponent<MeshRenderer>("sphere", Material::unlit(Color(1.f, 0.f, 0.f)));

        LocalAdvertisingService::Settings s;
        s.loadSeconds = 0.f;
        s.rewardedSeconds = 15.f;
        LocalAdvertisingService ads(e, s);
        ads.setCreatives(quellix::AdsContent::creatives(e));
        ads.initialize("house", false);

        HeadsetOptions o = quellix::testing::testHeadset();
        o.window = quellix::testing::testWindow(480, 480);
        HeadsetBackend headset;
        ASSERT_EQ(headset.open(o, e, e.log()), HeadsetStatus::Ok) << headset.failure();
        auto pump = [&](int n) {
            for (int i = 0; i < n; ++i) ASSERT_TRUE(headset.pump());
        };
        TestRuntime::get().command("keep 1");  // the runtime keeps each eye's last picture
        pump(5);
        for (int eye = 0; eye < 2; ++eye) EXPECT_GT(redInMiddle(eye), 0.9) << "eye " << eye << " sees the ball";

        ads.show("rewardedVideo");
        pump(10);
        ASSERT_TRUE(ads.showing());
        EXPECT_TRUE(e.suspended()) << "the game waits beneath the ad";
        // (The art's own spheres are a few red pixels.)
        for (int eye = 0; eye < 2; ++eye) EXPECT_LT(redInMiddle(eye), 0.1) << "eye " << eye << " sees the panel, not the ball";
        ASSERT_NE(ads.panel(), nullptr);
        EXPECT_NE(ads.panel()->countdownText().find("Reward in"), std::string::npos);
        if (const char* shots = std::getenv("QUELLIX_SHOT_DIR")) {
            EXPECT_TRUE(headset.screenshot(std::string(shots) + "/ad-panel-headset-rewarded.png"));
        }

        // A short press of the controller's back button (Back on release) leaves the ad.
        TestRuntime::get().command("set right /input/b/click 1");
        pump(3);
        TestRuntime::get().command("set right /input/b/click 0");
        pump(5);
        EXPECT_FALSE(ads.showing());
        EXPECT_FALSE(e.suspended());
        for (int eye = 0; eye < 2; ++eye) EXPECT_GT(redInMiddle(eye), 0.9) << "eye " << eye << " sees the scene again";
        headset.close();
    }
    EXPECT_EQ(env.validationErrors(), "") << "the validation layer found errors";
}

// The level's own ad client in the headset: "Watch an ad" asked for in a running level
// puts the panel two metres before the head, over the paused level, and it stays in the
// world there, following the head softly. The game's pointer gives way to the panel's
// meanwhile and comes back when the ad is left.
TEST(HeadsetAdPanel, TheLevelsRewardedAdStandsBeforeTheHeadOverThePausedLevel) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run)";
    quellix::testing::HeadsetEnvironment env("480x480");
    ASSERT_TRUE(TestRuntime::get().loaded());
    Services services;
    std::unique_ptr<LocalAdvertisingService> ads;
    {
        quellix::testing::LevelScene scene(
            R"({"Level_type":1,"Level_Number":3,"Color_Range":3,"Path_ID":2,"use_Gate":true,"Gate_All":45,"planet":"neptun"})",
            true, false, {}, false, [&](Engine& e) {
                LocalAdvertisingService::Settings s;
                s.loadSeconds = 0.f;
                ads = std::make_unique<LocalAdvertisingService>(e, s);
                ads->setCreatives(quellix::AdsContent::creatives(e));
                ads->setHeadsetAim(quellix::AdsContent::headsetAim());
                services.ads = ads.get();
                services.adNetwork = ads.get();
                e.setServices(&services);
            });
        HeadsetOptions o = quellix::testing::testHeadset();
        o.window = quellix::testing::testWindow(480, 480);
        HeadsetBackend headset;
        ASSERT_EQ(headset.open(o, scene.engine(), scene.engine().log()), HeadsetStatus::Ok) << headset.failure();
        services.headsetDisplay = &headset;
        TestRuntime::get().command("keep 1");
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(headset.pump());  // past the level's fade-in
        // The game's own pointer: its dot, and the beam on the controller.
        GameObject* gamePointer = scene.engine().findByName("Pointer");
        const GameObject* controller = scene.engine().findByName("Controller");
        ASSERT_TRUE(gamePointer && controller);
        const auto* gameBeam = controller->getComponent<LineRenderer>();
        ASSERT_NE(gameBeam, nullptr);
        EXPECT_TRUE(gamePointer->activeInHierarchy());
        EXPECT_TRUE(gameBeam->isActiveAndEnabled());
        quellix::LevelShared::dBtn_Show_Rewarded_Ad.raise();
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(headset.pump());
        ASSERT_TRUE(ads->showing());
        EXPECT_TRUE(scene.engine().suspended());
        ASSERT_NE(ads->panel(), nullptr);
        // The panel's dot stands in for the game's, which waits with the game hidden, so
        // the player sees one pointer only.
        const GameObject* adPointer = scene.engine().findByName("AdPointer");
        ASSERT_NE(adPointer, nullptr) << "the controller at rest points at the panel";
        EXPECT_FALSE(gamePointer->activeInHierarchy());
        EXPECT_FALSE(gameBeam->isActiveAndEnabled());
        const Camera* cam = scene.engine().renderWorld().mainCamera();
        ASSERT_NE(cam, nullptr);
        const GameObject* sheet = scene.engine().findByName("HouseAdSheet");
        ASSERT_NE(sheet, nullptr);
        const Vec3 toSheet = sheet->transform().position() - cam->transform().position();
        EXPECT_NEAR(glm::length(toSheet), HouseAdPanel::kDistance, 0.01f);
        EXPECT_GT(glm::dot(glm::normalize(toSheet), cam->transform().forward()), 0.999f) << "straight ahead of the head";
        if (const char* shots = std::getenv("QUELLIX_SHOT_DIR")) {
            EXPECT_TRUE(headset.screenshot(std::string(shots) + "/ad-panel-headset-level.png"));
        }

        // The panel stands in the world: a small turn of the head leaves it where it is, a
        // large one draws it along no further than 30 degrees behind, and it then eases
        // back to straight ahead.
        auto offAxis = [&] {
            const Vec3 to = glm::normalize(sheet->transform().position() - cam->transform().position());
            return glm::degrees(std::acos(std::min(1.f, glm::dot(to, cam->transform().forward()))));
        };
        TestRuntime::get().command("head 0 0 0 5 0 0");
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(headset.pump());
        EXPECT_NEAR(offAxis(), 5.f, 1.f) << "still for a small motion";
        TestRuntime::get().command("head 0 0 0 90 0 0");
        ASSERT_TRUE(headset.pump());
        EXPECT_LE(offAxis(), 30.5f) << "never further behind than 30 degrees";
        EXPECT_GT(offAxis(), 10.f);
        for (int i = 0; i < 150; ++i) ASSERT_TRUE(headset.pump());
        EXPECT_LT(offAxis(), 2.f) << "back straight ahead after the turn";
        EXPECT_TRUE(ads->showing());

        // Leaving the ad (Back) gives the game its own pointer back.
        TestRuntime::get().command("set right /input/b/click 1");
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(headset.pump());
        TestRuntime::get().command("set right /input/b/click 0");
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(headset.pump());
        EXPECT_FALSE(ads->showing());
        EXPECT_FALSE(adPointer->activeInHierarchy());
        EXPECT_TRUE(gamePointer->activeInHierarchy());
        EXPECT_TRUE(gameBeam->isActiveAndEnabled());
        services.headsetDisplay = nullptr;
        headset.close();
    }
    ads.reset();
    EXPECT_EQ(env.validationErrors(), "") << "the validation layer found errors";
}

// The controller's ray and trigger on the close button, as on any other panel in the
// headset: a dot where the ray meets the panel and a beam to it; before an interstitial
// may be skipped the trigger does nothing and neither hint nor highlight is shown; once
// it may, the button lights up while aimed at, a trigger pointed away from it still does
// nothing, one on it closes the ad (taking the dot with it) and reports it skipped. A
// rewarded ad closes at once, unrewarded.
TEST(HeadsetAdPanel, TheTriggerOnTheCloseButtonClosesTheAdOnceItMayBeClosed) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run)";
    quellix::testing::HeadsetEnvironment env("480x480");
    ASSERT_TRUE(TestRuntime::get().loaded());
    {
        Engine e;
        GameObject* cam = e.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>()->drawSky = false;
        Services services;
        e.setServices(&services);

        LocalAdvertisingService::Settings s;
        s.loadSeconds = 0.f;
        s.interstitialSeconds = 30.f;
        s.skipAfterSeconds = 1.f;
        s.rewardedSeconds = 30.f;
        LocalAdvertisingService ads(e, s);
        ads.setCreatives(quellix::AdsContent::creatives(e));
        ads.initialize("house", false);

        HeadsetOptions o = quellix::testing::testHeadset();
        o.window = quellix::testing::testWindow(480, 480);
        HeadsetBackend headset;
        ASSERT_EQ(headset.open(o, e, e.log()), HeadsetStatus::Ok) << headset.failure();
        services.headsetDisplay = &headset;
        auto pump = [&](int n) {
            for (int i = 0; i < n; ++i) ASSERT_TRUE(headset.pump());
        };
        // The right controller, held where an untracked one rests beside the head, aims
        // at a point of the world (the camera has no rig, so the runtime's space is the
        // world's, with z the other way round).
        auto aimAt = [&](const Vec3& at) {
            char line[200];
            std::snprintf(line, sizeof line, "aimat right 0.25 -0.3 -0.3 %f %f %f", at.x, at.y, -at.z);
            TestRuntime::get().command(line);
        };
        auto pull = [&] {
            TestRuntime::get().command("set right /input/trigger/value 1");
            pump(1);
            TestRuntime::get().command("set right /input/trigger/value 0");
            pump(3);
        };
        TestRuntime::get().command("keep 1");
        pump(5);

        struct Case {
            const char* placement;
            bool waitsForSkip;
        };
        for (const Case c : {Case{"", true}, Case{"rewardedVideo", false}}) {
            SCOPED_TRACE(std::string("placement '") + c.placement + "'");
            std::vector<ShowResult> results;
            ads.show(c.placement, [&](ShowResult r) { results.push_back(r); });
            pump(5);
            ASSERT_TRUE(ads.showing());
            HouseAdPanel* panel = ads.panel();
            ASSERT_NE(panel, nullptr);
            const GameObject* button = e.findByName("btn_CloseAd");
            const GameObject* sheet = e.findByName("HouseAdSheet");
            ASSERT_TRUE(button && sheet);
            // (Hidden objects are not found by name from the engine.)
            const GameObject* dot = sheet->findInDescendants("AdPointer");
            const GameObject* hover = sheet->findInDescendants("hover_CloseAd");
            const GameObject* beamObject = sheet->findInDescendants("AdBeam");
            ASSERT_TRUE(dot && hover && beamObject);
            const auto* beam = beamObject->getComponent<LineRenderer>();
            ASSERT_NE(beam, nullptr);
            auto lit = [&] { return hover->activeInHierarchy() ? hover->getComponent<UIImage>()->color().a : 0.f; };
            const Camera& camera = *cam->getComponent<Camera>();
            const Vec3 onButton = button->transform().position();
            aimAt(onButton);
            pump(2);
            // The dot sits where the ray meets the panel, the beam runs from the hand to it.
            EXPECT_TRUE(dot->activeInHierarchy());
            EXPECT_LT(glm::length(dot->transform().position() - onButton), 0.01f);
            EXPECT_TRUE(beam->isActiveAndEnabled());
            ASSERT_EQ(beam->points.size(), 2u);
            EXPECT_LT(glm::length(beam->points[1] - dot->transform().position()), 1e-3f);
            EXPECT_LT(glm::length(beam->points[0] - Vec3(0.25f, -0.3f, 0.3f)), 0.1f) << "from the hand";
            if (c.waitsForSkip) {
                EXPECT_FALSE(panel->closable());
                EXPECT_EQ(panel->hintText(), "") << "no hint before the ad may be skipped";
                pull();
                EXPECT_TRUE(ads.showing()) << "a trigger before the skip delay does nothing";
                EXPECT_EQ(lit(), 0.f) << "no highlight before the ad may be skipped";
                for (int i = 0; i < 400 && !panel->closable(); ++i) pump(1);
                ASSERT_TRUE(panel->closable());
                pump(2);
            }
            EXPECT_EQ(panel->hintText(), HouseAdPanel::kHeadsetHint);
            // Aimed at and ready, the button lights up, fading in. (Its left end is aimed
            // at, so that its right end, clear of the dot and of the short label "Skip",
            // shows the plate's own light.)
            const Vec3 alongButton = button->transform().right() * 0.22f;
            aimAt(onButton - alongButton);
            for (int i = 0; i < 300 && lit() < 0.95f; ++i) pump(1);
            EXPECT_GT(lit(), 0.95f);
            const Vec2 platePixel = inLeftEye(camera, onButton + alongButton, 480, 480);
            const float litPlate = brightnessAt(platePixel);
            aimAt(onButton);
            pump(2);
            if (c.waitsForSkip) {
                if (const char* shots = std::getenv("QUELLIX_SHOT_DIR")) {
                    EXPECT_TRUE(headset.screenshot(std::string(shots) + "/ad-panel-headset-close.png"));
                }
            }
            // Pointed well above the button, on the ad's text, the dot follows, the button's
            // light fades out and the trigger does nothing.
            const Vec3 above = onButton + Vec3(0.f, 0.4f, 0.f);
            aimAt(above);
            pump(2);
            EXPECT_LT(glm::length(dot->transform().position() - above), 0.01f);
            for (int i = 0; i < 300 && hover->activeInHierarchy(); ++i) pump(1);
            EXPECT_FALSE(hover->activeInHierarchy()) << "the light goes off the button";
            if (c.waitsForSkip) {
                EXPECT_GT(litPlate, brightnessAt(platePixel) + 0.05f) << "the lit button is seen brighter";
            }
            const Vec2 dotPixel = inLeftEye(camera, above, 480, 480);
            const float withDot = brightnessAt(dotPixel);
            pull();
            EXPECT_TRUE(ads.showing()) << "a trigger off the button does nothing";
            aimAt(onButton);
            pump(2);
            EXPECT_GT(withDot, brightnessAt(dotPixel) + 0.2f) << "the dot is seen where the ray met the panel";
            pull();
            EXPECT_FALSE(ads.showing()) << "the trigger on the button closes the ad";
            EXPECT_FALSE(e.suspended());
            pump(2);
            EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
            EXPECT_EQ(panel->hintText(), "");
            EXPECT_FALSE(dot->activeInHierarchy()) << "nothing of the pointer stays behind";
            EXPECT_FALSE(beam->isActiveAndEnabled());
            EXPECT_FALSE(hover->activeInHierarchy());
            pump(5);  // the next ad loads
        }
        services.headsetDisplay = nullptr;
        headset.close();
    }
    EXPECT_EQ(env.validationErrors(), "") << "the validation layer found errors";
}

}  // namespace
