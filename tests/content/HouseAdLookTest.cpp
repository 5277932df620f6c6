// The house ads as a player sees them in a real window: each panel covers the view, shows
// its art, its countdown and its button, and the scene comes back when it closes. With
// QUELLIX_SHOT_DIR set, each panel's frame is also kept there as a PNG.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "content/AdsContent.h"
#include "platform/core/Engine.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/PngWriter.h"
#include "platform/scene/Camera.h"
#include "platform/scene/LineRenderer.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/services/LocalAdvertisingService.h"
#include "support/PixelCheck.h"

using namespace quellix;
using namespace quellix::platform;

namespace {

constexpr int kW = 1280, kH = 720;

TEST(HouseAdLook, EachPanelCoversTheViewWithItsArtAndComesOffAgain) {
    Engine engine;
    DesktopBackend desktop;
    ASSERT_TRUE(desktop.open(quellix::testing::testWindow(kW, kH), engine, engine.log()));
    GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    Camera* camera = cam->addComponent<Camera>();
    // A bright red ball in the middle of the view, which a panel must hide.
    GameObject* ball = engine.createObject("Ball");
    ball->transform().setPosition(Vec3(0.f, 0.f, 12.f));
    ball->transform().setLocalScale(6.f);
    ball->addComponent<MeshRenderer>("sphere", Material::unlit(Color(1.f, 0.f, 0.f)));

    LocalAdvertisingService::Settings s;
    s.loadSeconds = 0.f;
    s.skipAfterSeconds = 1.f;
    s.interstitialPlacement = "video";
    LocalAdvertisingService ads(engine, s);
    ads.setCreatives(AdsContent::creatives(engine));
    ads.initialize("house", false);

    auto pumpFor = [&](double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do {
            desktop.pump();
        } while (std::chrono::steady_clock::now() < end);
    };
    auto redInMiddle = [&] {
        const auto px = quellix::testing::capture(desktop, kW, kH);
        const Vec3 c = quellix::testing::meanAround(px, kW, kH, Vec2(kW / 2.f, kH / 2.f), 6);
        return c.x > 0.6f && c.y < 0.3f && c.z < 0.3f;
    };
    pumpFor(0.1);
    ASSERT_TRUE(redInMiddle()) << "the scene is seen before any ad";
    // A controller in hand, its ray on the panel: the headset's pointer still has no
    // place on a desktop.
    engine.input().vr.connected = true;
    engine.input().vr.controllerType = "test";

    const char* shots = std::getenv("QUELLIX_SHOT_DIR");
    const char* names[] = {"ad-panel-interstitial-cluster", "ad-panel-rewarded-star-chest", "ad-panel-interstitial-meteor-belt"};
    const bool rewarded[] = {false, true, false};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        if (rewarded[i]) ads.show("rewardedVideo");
        else ads.show();
        ASSERT_TRUE(ads.showing());
        pumpFor(0.4);
        const auto px = quellix::testing::capture(desktop, kW, kH);
        EXPECT_FALSE(redInMiddle()) << "the panel covers the scene";
        // The art fills the left of the panel: bright and colored, not the dark glass.
        const Vec3 art = quellix::testing::meanAround(px, kW, kH, Vec2(kW * 0.33f, kH * 0.45f), 40);
        EXPECT_GT(art.x + art.y + art.z, 0.25f);
        ASSERT_NE(ads.panel(), nullptr);
        EXPECT_FALSE(ads.panel()->countdownText().empty());
        const GameObject* sheet = engine.findByName("HouseAdSheet");
        ASSERT_NE(sheet, nullptr);
        for (const char* name : {"AdPointer", "hover_CloseAd"}) {
            const GameObject* o = sheet->findInDescendants(name);
            ASSERT_NE(o, nullptr) << name;
            EXPECT_FALSE(o->activeInHierarchy()) << name << " on the desktop";
        }
        EXPECT_FALSE(sheet->findInDescendants("AdBeam")->getComponent<LineRenderer>()->isActiveAndEnabled());
        if (shots) {
            std::string error;
            EXPECT_TRUE(PngWriter::write(std::string(shots) + "/" + names[i] + ".png", kW, kH, px, error)) << error;
        }
        // Until it may be skipped (ad time runs by frames, which a busy machine makes slow).
        for (int n = 0; n < 2000 && !ads.panel()->closable(); ++n) desktop.pump();
        ads.pressClose();
        for (int n = 0; n < 10 && ads.showing(); ++n) desktop.pump();
        EXPECT_FALSE(ads.showing());
        EXPECT_FALSE(engine.suspended());
    }
    EXPECT_TRUE(redInMiddle()) << "the scene comes back";
    (void)camera;
}

}  // namespace
