// A house ad in the headset, through the tests' own OpenXR runtime: the panel stands
// before the eyes and both see it over the scene, the game waits beneath it, and the
// controller's back button leaves it. With QUELLIX_SHOT_DIR set, the left eye's picture
// with the panel up is kept there as a PNG.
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
#include "platform/scene/Material.h"
#include "platform/scene/MeshRenderer.h"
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
// world there, following the head softly.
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
        quellix::LevelShared::dBtn_Show_Rewarded_Ad.raise();
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(headset.pump());
        ASSERT_TRUE(ads->showing());
        EXPECT_TRUE(scene.engine().suspended());
        ASSERT_NE(ads->panel(), nullptr);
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
        services.headsetDisplay = nullptr;
        headset.close();
    }
    ads.reset();
    EXPECT_EQ(env.validationErrors(), "") << "the validation layer found errors";
}

// The controller's ray and trigger on the close button, as on any other panel in the
// headset: before an interstitial may be skipped the trigger does nothing and no hint is
// shown; once it may, a trigger pointed away from the button still does nothing, one on
// it closes the ad and reports it skipped. A rewarded ad closes at once, unrewarded.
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
            ASSERT_NE(button, nullptr);
            aimAt(button->transform().position());
            pump(2);
            if (c.waitsForSkip) {
                EXPECT_FALSE(panel->closable());
                EXPECT_EQ(panel->hintText(), "") << "no hint before the ad may be skipped";
                pull();
                EXPECT_TRUE(ads.showing()) << "a trigger before the skip delay does nothing";
                for (int i = 0; i < 400 && !panel->closable(); ++i) pump(1);
                ASSERT_TRUE(panel->closable());
                pump(2);
            }
            EXPECT_EQ(panel->hintText(), HouseAdPanel::kHeadsetHint);
            if (c.waitsForSkip) {
                if (const char* shots = std::getenv("QUELLIX_SHOT_DIR")) {
                    EXPECT_TRUE(headset.screenshot(std::string(shots) + "/ad-panel-headset-close.png"));
                }
            }
            // Pointed well above the button, on the ad's art, the trigger does nothing.
            aimAt(button->transform().position() + Vec3(0.f, 0.4f, 0.f));
            pump(2);
            pull();
            EXPECT_TRUE(ads.showing()) << "a trigger off the button does nothing";
            aimAt(button->transform().position());
            pump(2);
            pull();
            EXPECT_FALSE(ads.showing()) << "the trigger on the button closes the ad";
            EXPECT_FALSE(e.suspended());
            pump(2);
            EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
            EXPECT_EQ(panel->hintText(), "");
            pump(5);  // the next ad loads
        }
        services.headsetDisplay = nullptr;
        headset.close();
    }
    EXPECT_EQ(env.validationErrors(), "") << "the validation layer found errors";
}

}  // namespace
