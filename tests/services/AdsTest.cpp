// The ad clients on the house-ad service: when ads show, what they pay, what rows they send.
#include <gtest/gtest.h>

#include "model/LevelShared.h"
#include "platform/physics/Collider.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIRect.h"
#include "services/ServicesFixture.h"
#include "services/csReward_Button.h"
#include "services/csRewardedAdsPlacement.h"

namespace quellix {
namespace {

using testing::ServicesFixture;

// Raises LevelShared's ad delegates as the game would, then checks the outcome from outside:
// whether the service shows an ad and the engine is suspended, which rewards come back through
// dBtn_Ad_Finished, and which rows reach the recording server. SetUp returns with a rewarded ad
// ready, so a test can raise at once. Ad time advances with the frames a test runs, while rows
// travel over loopback in real time, so row counts go through rowsArrive. A second fixture treats
// csNetworkAds the same way, with its ads loading on the level scene.
class AdsTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        GameObject* o = engine.createObject("AdsClient");
        client = o->addComponent<csVideoAds>();
        // Must be set before the first frame, since Start initialises the service there. The same
        // word is expected in the rows' provider column.
        client->provider = "house";
        LevelShared::dBtn_Ad_Finished.attach<&AdsTest::paid>(this);
        frame();  // Start: the client initialises the service
        // At 0.1 s to load and 60 frames a second this takes about six frames. A failure here is
        // fatal in SetUp, so the test body is skipped.
        ASSERT_TRUE(runUntil([&] { return client->reward_ad_ready; }));
    }
    void TearDown() override {
        // The delegate is static and outlives the fixture; left attached, a later raise would call
        // into a destroyed test.
        LevelShared::dBtn_Ad_Finished.detach<&AdsTest::paid>(this);
        ServicesFixture::TearDown();
    }
    void paid(int reward) { rewards.push_back(reward); }
    // Plays the ad on screen out to its end.
    void watchToEnd() { ASSERT_TRUE(runUntil([&] { return !ads.showing(); })); }

    csVideoAds* client = nullptr;
    // One entry per payment, so comparing with {1} checks the amount and that it was paid once.
    std::vector<int> rewards;
};

TEST_F(AdsTest, InterstitialsStartAtTheSixthGamePlayed) {
    struct Case {
        int gamesPlayed;
        bool shows;
    };
    // 5 and 6 sit on either side of the threshold. The cases share one client and server, so
    // counts are compared with those taken before the raise.
    for (const Case c : {Case{0, false}, Case{5, false}, Case{6, true}, Case{40, true}}) {
        SCOPED_TRACE(c.gamesPlayed);
        store.setInt("games_played", c.gamesPlayed);
        const int shownBefore = ads.shownCount();
        const std::size_t rowsBefore = formsFor("QuellixAds").size();
        LevelShared::dBtn_Show_Ad.raise();
        EXPECT_EQ(ads.showing(), c.shows);
        EXPECT_EQ(engine.suspended(), c.shows) << "the game waits beneath a shown ad";
        // No frame runs between setInt and this check, so the client has to read the stored count
        // during the raise itself.
        EXPECT_EQ(client->games_played, c.gamesPlayed);
        if (c.shows) watchToEnd();
        // With nothing shown, the wait for rowsBefore + 0 rows ends at once, and the settling
        // inside rowsArrive gives an unwanted row time to turn up. For the case of 6, it waits for
        // row 1 and the difference is 1 - 0 = 1.
        ASSERT_EQ(rowsArrive("QuellixAds", rowsBefore + (c.shows ? 1 : 0)) - rowsBefore, c.shows ? 1u : 0u);
        EXPECT_EQ(ads.shownCount() - shownBefore, c.shows ? 1 : 0);
        const auto rows = formsFor("QuellixAds");
        if (c.shows) {
            EXPECT_NE(rows.back().at("SQL").find("'Interstitial','house'"), std::string::npos) << rows.back().at("SQL");
            EXPECT_EQ(rows.back().at("PROC"), "INSERT");
            EXPECT_EQ(rows.back().at("DB"), "GameDB");
        }
        EXPECT_TRUE(rewards.empty()) << "an interstitial pays nothing";
        // Brings the client back to the state SetUp left before the next case begins.
        ASSERT_TRUE(runUntil([&] { return client->reward_ad_ready; }));
    }
}

TEST_F(AdsTest, RewardedAdWatchedToTheEndPaysOnceAndSendsTwoRows) {
    LevelShared::dBtn_Show_Rewarded_Ad.raise();
    EXPECT_TRUE(client->UseRewarded);
    ASSERT_TRUE(ads.showing());
    ASSERT_NE(ads.panel(), nullptr);
    EXPECT_TRUE(ads.panel()->isOpen());
    frame();
    EXPECT_NE(ads.panel()->countdownText().find("Reward in"), std::string::npos);
    watchToEnd();
    ASSERT_EQ(rowsArrive("QuellixAds", 2), 2u);
    EXPECT_EQ(rewards, std::vector<int>{1});
    EXPECT_FALSE(client->UseRewarded);
    const auto rows = formsFor("QuellixAds");
    // The search is case-sensitive: 'RewardedAd' has a capital R and does not match, so a hit
    // could only come from the rewarded column.
    EXPECT_EQ(rows[0].at("SQL").find("rewarded"), std::string::npos);
    EXPECT_NE(rows[0].at("SQL").find("'RewardedAd'"), std::string::npos);
    EXPECT_NE(rows[1].at("SQL").find("(device_id,build_name,device_name,type,provider,rewarded,send_time)"),
              std::string::npos)
        << rows[1].at("SQL");
    EXPECT_NE(rows[1].at("SQL").find("'RewardedAd','house','true'"), std::string::npos);
}

TEST_F(AdsTest, ClosingARewardedAdEarlyPaysNothing) {
    LevelShared::dBtn_Show_Rewarded_Ad.raise();
    frame();
    ASSERT_TRUE(ads.panel()->closable()) << "a rewarded ad can always be left";
    ads.pressClose();
    frame();
    EXPECT_FALSE(ads.showing());
    EXPECT_FALSE(engine.suspended());
    // The row is the one for the start; a reward row would make it two.
    EXPECT_EQ(rowsArrive("QuellixAds", 1), 1u);
    EXPECT_TRUE(rewards.empty());
}

TEST_F(AdsTest, AnInterstitialWhileARewardedAdRunsShowsNothing) {
    // Ten games is past the threshold of six, so the count cannot be what holds the interstitial
    // back.
    store.setInt("games_played", 10);
    LevelShared::dBtn_Show_Rewarded_Ad.raise();
    LevelShared::dBtn_Show_Ad.raise();
    EXPECT_EQ(ads.shownCount(), 1);
    watchToEnd();
    EXPECT_EQ(rowsArrive("QuellixAds", 2), 2u) << "no interstitial row";
    EXPECT_EQ(rewards, std::vector<int>{1});
}

TEST_F(AdsTest, ASceneLoadBeforeTheFinishPaysNothing) {
    LevelShared::dBtn_Show_Rewarded_Ad.raise();
    engine.scenes().load("GameScene");
    frame();  // the load happens at the end of this frame, under the ad
    EXPECT_EQ(engine.scenes().activeName(), "GameScene");
    // The raise set this flag and the load has cleared it, before the ad reaches its end.
    EXPECT_FALSE(client->UseRewarded);
    EXPECT_TRUE(ads.showing()) << "the ad and its client outlive the load";
    watchToEnd();
    settle();
    EXPECT_TRUE(rewards.empty());
}

TEST_F(AdsTest, FailedShowsAreLoggedAndPayNothing) {
    // Set after SetUp's ad has loaded, so loading succeeds and the show is what fails.
    ads.settings().failure = platform::LocalAdvertisingService::Failure::Show;
    LevelShared::dBtn_Show_Rewarded_Ad.raise();
    EXPECT_FALSE(ads.showing());
    EXPECT_FALSE(engine.suspended());
    runFrames(3);
    EXPECT_TRUE(engine.log().contains("The ad did not finish due to an error"));
    EXPECT_TRUE(rewards.empty());
}

TEST_F(AdsTest, ASecondClientFromAReloadedSceneGoes) {
    GameObject* copy = engine.createObject("AdsClient");
    copy->addComponent<csVideoAds>();
    runFrames(2);
    EXPECT_EQ(engine.findByName("AdsClient"), &client->gameObject());
    EXPECT_EQ(csVideoAds::instance.get(), client);
    // If both clients were still attached, this one raise could pay twice.
    LevelShared::dBtn_Show_Rewarded_Ad.raise();
    watchToEnd();
    settle();
    EXPECT_EQ(rewards, std::vector<int>{1}) << "one client, one reward";
}

TEST_F(AdsTest, RewardButtonIsGrayAndOffUntilAnAdIsReady) {
    // Applies to the next fetch: about 30 frames, long enough to see the button in its gray state.
    ads.settings().loadSeconds = 0.5f;
    // Raised before the button exists, so it does not count as the button's one ad; the raise near
    // the end does.
    LevelShared::dBtn_Show_Rewarded_Ad.raise();
    watchToEnd();  // the service now fetches its next ad
    GameObject* b = engine.createObject("AD_Reward");
    auto* rect = b->addComponent<platform::UIRect>(platform::Vec2(200.f, 100.f));
    auto* img = b->addComponent<platform::UIImage>(platform::Color(0.2f, 0.6f, 0.8f, 1.f));
    rect->setHittable(true);
    auto* button = b->addComponent<csReward_Button>();
    button->rimg = img;
    // The test adds no collider itself; this one comes with the hittable rect.
    button->colider = b->getComponent<platform::BoxCollider>();
    frame();
    ASSERT_FALSE(client->reward_ad_ready);
    EXPECT_FALSE(button->colider->enabled());
    EXPECT_LT(img->color().b, 0.5f) << "gray";
    ASSERT_TRUE(runUntil([&] { return client->reward_ad_ready; }));
    frame();
    EXPECT_TRUE(button->colider->enabled());
    // The blue the image was created with, so graying must not lose the original colour.
    EXPECT_FLOAT_EQ(img->color().b, 0.8f);
    LevelShared::dBtn_Show_Rewarded_Ad.raise();
    watchToEnd();
    ASSERT_TRUE(runUntil([&] { return client->reward_ad_ready; }));
    frame();
    // The client is ready again here, so the button must remember the request and not just follow
    // reward_ad_ready.
    EXPECT_FALSE(button->colider->enabled()) << "once an ad was asked for, it stays off until the scene reloads";
}

TEST_F(AdsTest, DiagnosticPanelWritesEachStep) {
    GameObject* o = engine.createObject("AdsPlacement");
    auto* panel = o->addComponent<csRewardedAdsPlacement>();
    frame();
    panel->ShowAd();
    watchToEnd();
    runFrames(2);
    // Each step is appended after a newline and a space, hence the leading line break.
    EXPECT_EQ(panel->text(), "\n ShowAd()\n WaitForAd()\n Finished\n AD REWARD");
    // SetUp's csVideoAds is still alive, so this also shows that it does not take the panel's ad
    // for its own.
    EXPECT_EQ(rewards, std::vector<int>{}) << "the panel grants nothing";
}

// Unlike AdsTest, SetUp runs no frame after adding the client, so a test can change the service's
// settings before Start.
class NetworkAdsTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        client = engine.createObject("AdsClient")->addComponent<csNetworkAds>();
        LevelShared::dBtn_Ad_Finished.attach<&NetworkAdsTest::paid>(this);
    }
    void TearDown() override {
        LevelShared::dBtn_Ad_Finished.detach<&NetworkAdsTest::paid>(this);
        ServicesFixture::TearDown();
    }
    void paid(int reward) { rewards.push_back(reward); }
    csNetworkAds* client = nullptr;
    std::vector<int> rewards;
};

TEST_F(NetworkAdsTest, PreloadsOnTheLevelSceneAndPaysAWatchedRewardedAd) {
    frame();
    LevelShared::dBtn_Show_Rewarded_Ad.raise();
    EXPECT_FALSE(ads.showing()) << "nothing is loaded before the first level";
    engine.scenes().load("GameScene");
    frame();
    // The pointer may still be null until the client has requested an ad, so it is tested first.
    ASSERT_TRUE(runUntil([&] { return client->rewardedAd && client->rewardedAd->isLoaded(); }));
    EXPECT_TRUE(engine.log().contains("HandleRewardedAdLoaded event received"));
    LevelShared::dBtn_Show_Rewarded_Ad.raise();
    ASSERT_TRUE(ads.showing());
    ASSERT_TRUE(runUntil([&] { return !ads.showing(); }));
    runFrames(2);
    EXPECT_EQ(rewards, std::vector<int>{1});
    // "moves" is the rewardType from quickAds, and 1 is the amount paid.
    EXPECT_TRUE(engine.log().contains("HandleRewardedAdRewarded event received for 1 moves"));
    EXPECT_TRUE(engine.log().contains("HandleRewardedAdClosed event received"));
    EXPECT_TRUE(engine.log().contains("RequestRewardedAd()"));
    ASSERT_TRUE(runUntil([&] { return client->rewardedAd->isLoaded(); })) << "a new one after the close";
    settle(0.1);
    EXPECT_TRUE(formsFor("QuellixAds").empty()) << "this client sends no rows";
}

TEST_F(NetworkAdsTest, LoadFailuresAreLogged) {
    // Set before the first frame and the level load, so the client's first requests already fail,
    // for both kinds of ad.
    ads.settings().failure = platform::LocalAdvertisingService::Failure::Load;
    frame();
    engine.scenes().load("GameScene");
    frame();
    ASSERT_TRUE(runUntil([&] { return engine.log().contains("Interstitial failed to load: no fill"); }));
    EXPECT_TRUE(engine.log().contains("HandleRewardedAdFailedToLoad event received with message: no fill"));
    LevelShared::dBtn_Show_Ad.raise();
    EXPECT_FALSE(ads.showing());
}

}  // namespace
}  // namespace quellix
