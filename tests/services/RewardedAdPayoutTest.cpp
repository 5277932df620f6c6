// A rewarded ad in the game's real scenes, on the house-ad service, whose clock is the
// frames the test runs: watched to the end it pays the level's 5 extra moves at the
// out-of-moves offer, or 1 power in the menu, once, and sends its two ad rows; closed
// early, or cut short by a scene load, it pays nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/LevelManager.h"
#include "menu/MenuSceneFixture.h"
#include "menu/csMenuTimers.h"
#include "model/Level.h"
#include "model/LevelShared.h"
#include "platform/core/Services.h"
#include "platform/physics/Collider.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/LocalAdvertisingService.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/WebClient.h"
#include "services/_server.h"
#include "services/csReward_Button.h"
#include "services/csVideoAds.h"
#include "support/LevelScene.h"
#include "support/RecordingServer.h"
#include "support/TempDir.h"
#include "track/csSphere.h"
#include "track/curve_path.h"

namespace quellix {
namespace {

using platform::LocalAdvertisingService;

// The services of a run around an engine: house ads with a two-second rewarded ad, the
// web client posting to a recording script server on loopback, a device id.
struct RunServices {
    static LocalAdvertisingService::Settings quickAds() {
        LocalAdvertisingService::Settings s;
        s.loadSeconds = 0.1f;
        s.interstitialSeconds = 1.f;
        s.skipAfterSeconds = 0.5f;
        s.rewardedSeconds = 2.f;
        s.interstitialPlacement = "video";
        s.rewardType = "moves";
        return s;
    }
    RunServices(platform::Engine& e, platform::Services& into) : web(platform::WebClient::Settings{}, &e), house(e, quickAds()) {
        device.open(dir.path(), e.log());
        config.set("ads.provider", "house");
        into.device = &device;
        into.ads = &house;
        into.adNetwork = &house;
        into.web = &web;
        into.config = &config;
        _server::server_php = server.url();
        _server::enabled = true;
        _server::_db_name = "GameDB";
    }
    ~RunServices() {
        _server::server_php.clear();
        _server::enabled = false;
    }
    // The ad rows' statements once every row that was going to be sent has arrived: a
    // few frames (a request posts from its first step), each followed by waiting for the
    // posts under way to end.
    template <class Frame>
    std::vector<std::string> adRows(Frame frame) {
        for (int i = 0; i < 8; ++i) {
            frame();
            web.drain(5000);
        }
        std::vector<std::string> out;
        for (auto& f : server.forms())
            if (f["SQL"].find("`QuellixAds`") != std::string::npos) out.push_back(f["SQL"]);
        return out;
    }

    testing::TempDir dir;
    testing::RecordingServer server;
    platform::DeviceInfo device;
    platform::ServiceConfig config;
    platform::WebClient web;
    LocalAdvertisingService house;
};

// The two rows are two posts under way at the same time, so the server may take them in
// either order: one is the start's (no rewarded column), the other the reward's.
void expectStartAndRewardRows(const std::vector<std::string>& rows) {
    ASSERT_EQ(rows.size(), 2u);
    const bool startFirst = rows[0].find("rewarded") == std::string::npos;
    const std::string& start = rows[startFirst ? 0 : 1];
    const std::string& reward = rows[startFirst ? 1 : 0];
    EXPECT_NE(start.find("'RewardedAd','house'"), std::string::npos) << start;
    EXPECT_EQ(start.find("rewarded"), std::string::npos) << "one row, the start's, has no rewarded column";
    EXPECT_NE(reward.find("'RewardedAd','house','true'"), std::string::npos) << reward;
}

// A level with no moves at all: the first click on the chain opens the offer.
const char* kNoMoves = R"({"Level_type":1,"Level_Number":2,"Path_ID":3,"Amo":0,"use_Gate":true,"Gate_All":45})";

class RewardedAdInALevel : public ::testing::Test {
protected:
    void SetUp() override {
        LevelShared::dBtn_Ad_Finished.attach<&RewardedAdInALevel::paid>(this);
        scene = std::make_unique<testing::LevelScene>(kNoMoves, true, false, std::vector<std::pair<std::string, int>>{},
                                                      false, [this](platform::Engine& e) {
                                                          run = std::make_unique<RunServices>(e, services);
                                                          e.setServices(&services);
                                                      });
    }
    void TearDown() override {
        scene.reset();  // the scene's components go while the services they reach exist
        run.reset();
        LevelShared::dBtn_Ad_Finished.detach<&RewardedAdInALevel::paid>(this);
    }
    void paid(int reward) { rewards.push_back(reward); }

    // Out of moves, a click on the chain, the offer, and "Watch an ad" pressed on it.
    void watchAnAdAtTheOffer() {
        ASSERT_TRUE(scene->runUntil([] { return LevelManager::_Path && LevelManager::_Path->ball_count > 0 &&
                                                LevelManager::_Path->Sphere_List.back()->isApeared; },
                                    14.f));
        lm = scene->lm();
        lm->onClick(&LevelManager::_Path->Sphere_List.back()->gameObject(), platform::Color(), "");
        ASSERT_TRUE(scene->runUntil([&] { return lm->NoAmoWin; }, 2.f));
        scene->run(0.6f);  // the window's opening clip
        ASSERT_TRUE(run->house.isReady("rewardedVideo"));
        ASSERT_TRUE(scene->press("btn_WatchAd"));
        ASSERT_TRUE(run->house.showing());
        EXPECT_TRUE(scene->engine().suspended()) << "the level waits beneath the ad";
    }
    std::vector<std::string> adRows() {
        return run->adRows([&] { scene->engine().runFrame(1.f / 72.f); });
    }

    platform::Services services;
    std::unique_ptr<RunServices> run;
    std::unique_ptr<testing::LevelScene> scene;
    LevelManager* lm = nullptr;
    std::vector<int> rewards;
};

TEST_F(RewardedAdInALevel, WatchedToTheEndPaysFiveMovesOnceAndClosesTheOffer) {
    watchAnAdAtTheOffer();
    scene->run(1.5f);
    EXPECT_TRUE(run->house.showing());
    EXPECT_TRUE(rewards.empty()) << "nothing before the end";
    EXPECT_EQ(LevelShared::_Level->ExtraAmo, 0);
    ASSERT_TRUE(scene->runUntil([&] { return !run->house.showing(); }, 1.f));
    scene->run(1.f);
    EXPECT_EQ(rewards, std::vector<int>{1});
    EXPECT_EQ(LevelShared::_Level->ExtraAmo, 5);
    EXPECT_EQ(LevelShared::ShootLeft, 5);
    EXPECT_FALSE(lm->NoAmoWin);
    EXPECT_FALSE(lm->NoAmo_obj->activeSelf()) << "the paid offer leaves the screen";
    EXPECT_FALSE(scene->engine().suspended());
    // Later frames pay no more.
    scene->run(1.f);
    EXPECT_EQ(LevelShared::_Level->ExtraAmo, 5);
    expectStartAndRewardRows(adRows());
}

TEST_F(RewardedAdInALevel, ClosedEarlyPaysNothingAndTheOfferStaysOpen) {
    watchAnAdAtTheOffer();
    scene->run(0.5f);
    scene->input.pressBack();  // the controller's back button leaves the ad
    scene->run(0.1f);
    ASSERT_FALSE(run->house.showing());
    EXPECT_FALSE(scene->engine().suspended());
    scene->run(2.5f);
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(LevelShared::_Level->ExtraAmo, 0);
    EXPECT_TRUE(lm->NoAmoWin) << "the player may still pay or decline";
    EXPECT_EQ(adRows().size(), 1u) << "only the row at the start";
}

TEST_F(RewardedAdInALevel, ASceneLoadUnderTheAdPaysNothingInTheSceneThatCame) {
    watchAnAdAtTheOffer();
    scene->run(0.5f);
    scene->engine().scenes().load("Menu");
    scene->run(0.1f);  // the load is done at the end of a frame, under the ad
    ASSERT_EQ(scene->activeScene(), "Menu");
    ASSERT_TRUE(run->house.showing()) << "the ad outlives the load";
    ASSERT_TRUE(scene->runUntil([&] { return !run->house.showing(); }, 3.f));
    scene->run(1.f);
    EXPECT_TRUE(rewards.empty());
    EXPECT_FALSE(scene->engine().log().contains("AdFinished(int reward)")) << "the menu pays no power for the level's ad";
    EXPECT_EQ(adRows().size(), 1u);
}

class RewardedAdInTheMenu : public testing::MenuScene {
protected:
    void SetUp() override {
        MenuScene::SetUp();
        run = std::make_unique<RunServices>(*engine, services);
        LevelShared::dBtn_Ad_Finished.attach<&RewardedAdInTheMenu::paid>(this);
    }
    void TearDown() override {
        MenuScene::TearDown();
        run.reset();
        LevelShared::dBtn_Ad_Finished.detach<&RewardedAdInTheMenu::paid>(this);
    }
    void paid(int reward) { rewards.push_back(reward); }
    bool adButtonLit() const {
        platform::GameObject* b = find("AD_Reward");
        const auto* c = b ? b->getComponent<platform::BoxCollider>() : nullptr;
        return c && c->enabled();
    }

    std::unique_ptr<RunServices> run;
    std::vector<int> rewards;
};

TEST_F(RewardedAdInTheMenu, WatchedToTheEndPaysOnePowerOnce) {
    returningPlayer(1);
    store.setInt("power", 2);
    load();
    arrive();
    frame();              // the offer's hour starts
    clock.advance(3601);  // and is over
    frame();
    for (int i = 0; i < 20 && !adButtonLit(); ++i) frame();
    ASSERT_TRUE(adButtonLit()) << "an ad is ready";
    ASSERT_TRUE(menu()->timers->AD_Reward_ON) << "the offer is due";
    const int power = store.getInt("power");  // after the hour's regained power
    press("AD_Reward");
    ASSERT_TRUE(run->house.showing());
    EXPECT_TRUE(engine->suspended());
    for (int i = 0; i < 90; ++i) frame();  // 1.8 s of the 2 s ad
    EXPECT_TRUE(run->house.showing());
    EXPECT_TRUE(rewards.empty());
    for (int i = 0; i < 60 && run->house.showing(); ++i) frame();
    ASSERT_FALSE(run->house.showing());
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(rewards, std::vector<int>{1});
    EXPECT_EQ(store.getInt("power"), power + 1);
    EXPECT_FALSE(adButtonLit()) << "one ad per visit: the button stays gray until the menu is loaded again";
    expectStartAndRewardRows(run->adRows([&] { frame(); }));
    EXPECT_EQ(store.getInt("power"), power + 1);
}

}  // namespace
}  // namespace quellix
