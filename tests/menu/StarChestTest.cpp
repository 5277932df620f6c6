// The star chest's whole road in a headless scene: the panel's fill, calling the chest
// up, opening it once, claiming the three rewards once, and the empty chest after.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "menu/csStarChest.h"
#include "model/LevelShared.h"
#include "platform/scene/Animation.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"
#include "platform/core/CompilerQuirks.h"

using quellix::LevelShared;
using quellix::csStarChest;
using namespace quellix::platform;

namespace {

// The 0.4 s clips built by animated() last 20 such steps, and the claim test states its timing
// tolerances in multiples of this step.
constexpr float kDt = 0.02f;

// Listens to dAddJewelry in place of the rest of the game. Each credit appends to both vectors, so
// the same index in amounts and times belongs to one credit.
struct JewelryProbe {
    std::vector<int> amounts;
    std::vector<double> times;
    // Must be set before the first credit arrives, because onAdd reads the clock through it
    // without a null check; SetUp sets it before attaching the probe.
    Engine* engine = nullptr;
    void onAdd(int v) {
        amounts.push_back(v);
        times.push_back(engine->time().time());
    }
};

// Builds the chest's scene by hand and drives it through the static LevelShared events, as the
// menu would. Those events and the star count outlive a single test, so SetUp and TearDown have to
// leave them as the next test expects.
struct StarChestTest : ::testing::Test {
    Engine engine;
    SettingsStore store;  // in memory
    csStarChest* chest = nullptr;
    JewelryProbe probe;

    void SetUp() override {
        engine.setSettings(&store);
        // The count is static, so a value left by another test in the same process would otherwise
        // show up in the first frame.
        LevelShared::StarChest_Stars = 0;
        probe.engine = &engine;
        LevelShared::dAddJewelry.attach<&JewelryProbe::onAdd>(&probe);

        chest = engine.createObject("StarChestController")->addComponent<csStarChest>();
        // The chest, both buttons and the rewards start inactive, so a later activeSelf() that is
        // true proves the chest's own code switched them on.
        chest->StarChest = animated("StarChest", {"intro", "idle", "idle_2", "open", "trow", "trow_last"}, false);
        chest->BG = animated("BG", {"chess_bg_in", "chess_bg_out"}, true);
        chest->Open_Btn = animated("OpenChest", {"Btn_in", "btn_click"}, false);
        // Only the open button gets a collider here; the opening test checks that the first hit
        // disables it.
        chest->Open_Btn->addComponent<BoxCollider>();
        chest->Claim_Btn = animated("ClaimChest", {"Btn_in", "btn_click"}, false);
        chest->StarGlow_efect = animated("StarGlow", {"chest_glow_on", "chest_glow_off"}, true);
        chest->StarChest_grp = animated("StarChest_grp", {"R_ui_in", "R_ui_out"}, true);
        chest->StarChest_ProgressInfo = engine.createObject("ProgressInfo");
        chest->StarChest_OpenInfo = engine.createObject("OpenInfo");
        chest->reward_1 = animated("reward_1", {"reward_throw", "reward_idle", "Reward_pop"}, false);
        chest->reward_2 = animated("reward_2", {"reward_throw", "reward_idle", "Reward_pop"}, false);
        chest->reward_3 = animated("reward_3", {"reward_throw", "reward_idle", "Reward_pop"}, false);
        chest->txtStarChest = engine.createObject("txtStarChest")->addComponent<UIText>();
        chest->R1_text = engine.createObject("R1")->addComponent<UIText>();
        chest->R2_text = engine.createObject("R2")->addComponent<UIText>();
        chest->R3_text = engine.createObject("R3")->addComponent<UIText>();
        // The bar starts 0 wide and 25 high. The fill changes the width alone, which is why the
        // panel test expects Vec2(pct, 25).
        chest->bar = engine.createObject("bar")->addComponent<UIRect>(Vec2(0.f, 25.f), Vec2(0.f, 0.5f));
        // Runs one frame with every field assigned, so the component meets a complete scene on its
        // first frame and the test bodies start after it.
        engine.runFrame(kDt);
    }
    void TearDown() override {
        // The event is static and holds a listener inside this fixture. Left attached, it would
        // call into a destroyed probe when a later test claims a chest.
        LevelShared::dAddJewelry.detach<&JewelryProbe::onAdd>(&probe);
        LevelShared::StarChest_Stars = 0;
    }

    // Clips of 0.4 s; the first one is the object's default clip.
    GameObject* animated(const std::string& name, std::initializer_list<const char*> clips, bool active) {
        // Automatic play is off, so isPlaying() is true only for a clip that the chest's code
        // started. The clips are added before setActive(), so an object that starts active already
        // has them.
        GameObject* g = engine.createObject(name);
        auto* anm = g->addComponent<Animation>();
        anm->playAutomatically = false;
        for (const char* c : clips) {
            AnimationClip clip;
            clip.scale(0.f, 1.f).scale(0.4f, 1.1f);
            anm->addClip(c, clip);
        }
        g->setActive(active);
        return g;
    }
    void run(float seconds) {
        // Runs whole frames until the time is reached. The 1e-6 slack absorbs rounding: 0.02f is
        // slightly under 0.02, so 25 frames add up to just below 0.5, and without the slack
        // run(0.5f) would take a 26th.
        const double until = engine.time().time() + seconds;
        while (engine.time().time() < until - 1e-6) engine.runFrame(kDt);
    }
    // Dereferences the handle and may return what getComponent() finds without checking it, so use
    // it only for objects made by animated().
    Animation* anm(const Handle<GameObject>& g) { return g->getComponent<Animation>(); }

    // Calls the chest up, opens it and runs the opening to its end.
    void callAndOpen() {
        // The chest is full before it is called, and the open event follows in the same frame
        // without waiting for the intro. Six seconds cover the opening, which the test below finds
        // finished at about 5.9 s. A failed ASSERT in here leaves only this helper; the calling
        // test carries on.
        LevelShared::StarChest_Stars = 20;
        LevelShared::dCall_StarChest.raise();
        LevelShared::dOpen_StarChest.raise();
        run(6.f);
        ASSERT_TRUE(chest->claimReady());
    }
};

TEST_F(StarChestTest, PanelShowsTheFillTheBarAndWhichLineApplies) {
    LevelShared::dShow_StarChest_UI.raise();
    EXPECT_TRUE(chest->show_chest_ui);
    EXPECT_TRUE(anm(chest->StarChest_grp)->isPlaying("R_ui_in"));
    // The percentage is stars * 100 / 20 held within 0 to 100, while the text keeps the raw count.
    // So 12 gives 60, 27 gives 100 beside "27 / 20", and -2 gives 0 beside "-2 / 20".
    const struct {
        int stars;
        const char* text;
        float pct;
        bool full;
    } cases[] = {
        {0, "0 / 20", 0.f, false},   {12, "12 / 20", 60.f, false}, {19, "19 / 20", 95.f, false},
        {20, "20 / 20", 100.f, true}, {27, "27 / 20", 100.f, true}, {-2, "-2 / 20", 0.f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        LevelShared::StarChest_Stars = c.stars;
        // No event announces the new count; one frame is enough for the visible panel to pick it
        // up.
        engine.runFrame(kDt);
        EXPECT_EQ(chest->txtStarChest->text(), c.text);
        EXPECT_FLOAT_EQ(chest->star_pct, c.pct);
        // The percentage is used directly as the width, so 60 percent is a bar 60 wide.
        EXPECT_EQ(chest->bar->size(), Vec2(c.pct, 25.f));
        EXPECT_EQ(chest->StarChest_OpenInfo->activeSelf(), c.full);
        EXPECT_EQ(chest->StarChest_ProgressInfo->activeSelf(), !c.full);
    }

    // While the panel is hidden its lines are left as they are.
    LevelShared::dHide_StarChest_UI.raise();
    EXPECT_FALSE(chest->show_chest_ui);
    EXPECT_TRUE(anm(chest->StarChest_grp)->isPlaying("R_ui_out"));
    // The last case above was -2 stars, so the open line is off at this point. A visible panel
    // would turn it on for 20 stars; a hidden one must leave it off.
    LevelShared::StarChest_Stars = 20;
    engine.runFrame(kDt);
    EXPECT_FALSE(chest->StarChest_OpenInfo->activeSelf());
}

TEST_F(StarChestTest, CallingUpShowsTheChestAndItsOpenButtonThenIdles) {
    LevelShared::StarChest_Stars = 20;
    // The panel is shown first so that calling the chest has something to put away; otherwise
    // show_chest_ui would be false from the start and prove nothing.
    LevelShared::dShow_StarChest_UI.raise();
    LevelShared::dCall_StarChest.raise();
    EXPECT_TRUE(engine.log().contains("OpenStarChest()"));
    EXPECT_TRUE(chest->CallChest);
    EXPECT_FALSE(chest->show_chest_ui);
    EXPECT_TRUE(anm(chest->StarChest_grp)->isPlaying("R_ui_out"));
    EXPECT_TRUE(chest->StarChest->activeSelf());
    EXPECT_TRUE(anm(chest->BG)->isPlaying("chess_bg_in"));
    EXPECT_TRUE(anm(chest->StarChest)->isPlaying("intro"));
    EXPECT_TRUE(chest->Open_Btn->activeSelf());
    EXPECT_TRUE(anm(chest->Open_Btn)->isPlaying("Btn_in"));
    EXPECT_FALSE(chest->Claim_Btn->activeSelf());

    // Once the intro is over it idles on one clip or the other, never standing still.
    std::set<std::string> idles;
    // 400 frames are 8 s, time for about twenty clips of 0.4 s, intro included. The set ignores
    // order and repeats, so the test asks only that both idles turn up.
    for (int i = 0; i < 400; ++i) {
        engine.runFrame(kDt);
        Animation* a = anm(chest->StarChest);
        if (a->isPlaying("idle")) idles.insert("idle");
        if (a->isPlaying("idle_2")) idles.insert("idle_2");
    }
    EXPECT_EQ(idles, (std::set<std::string>{"idle", "idle_2"}));
}

TEST_F(StarChestTest, OpeningRollsTheRewardsOnceAndEndsWithTheClaimButton) {
    LevelShared::StarChest_Stars = 20;
    LevelShared::dCall_StarChest.raise();
    LevelShared::dOpen_StarChest.raise();
    EXPECT_TRUE(chest->OpenChest);
    EXPECT_FALSE(chest->Open_Btn->getComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(anm(chest->Open_Btn)->isPlaying("btn_click"));
    EXPECT_TRUE(anm(chest->StarGlow_efect)->isPlaying("chest_glow_on"));
    // Copies taken right after the first hit, so the second hit can be compared with them; reading
    // the fields again later would hide a new roll.
    const int rolled[] = {chest->rw_1, chest->rw_2, chest->rw_3};
    const Handle<UIText> texts[] = {chest->R1_text, chest->R2_text, chest->R3_text};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(rolled[i] == 25 || rolled[i] == 50 || rolled[i] == 75) << rolled[i];
        QX_BOGUS_RESTRICT_BEGIN
        EXPECT_EQ(texts[i]->text(), "+" + std::to_string(rolled[i]));
        QX_BOGUS_RESTRICT_END
    }

    run(0.5f);
    LevelShared::dOpen_StarChest.raise();  // a second hit changes nothing
    EXPECT_EQ(chest->rw_1, rolled[0]);
    EXPECT_EQ(chest->rw_2, rolled[1]);
    EXPECT_EQ(chest->rw_3, rolled[2]);

    run(1.2f);  // 1.7 s: the chest opens, no reward out yet
    EXPECT_FALSE(chest->reward_1->activeSelf());
    // The checks bracket each step instead of fixing its exact moment: the first reward appears
    // between 1.7 and 2.2 s, the second after 2.2 s and by 3.45 s, and the claim button between
    // 4.7 and 5.9 s.
    run(0.5f);  // 2.2 s
    EXPECT_TRUE(chest->reward_1->activeSelf());
    EXPECT_FALSE(chest->reward_2->activeSelf());
    // 1.25 s is 62.5 frames, so run() takes 63 and really advances 1.26 s. The times noted here
    // therefore lag by 0.01 s for each such step.
    run(1.25f);  // 3.45 s
    EXPECT_TRUE(chest->reward_2->activeSelf());
    run(1.25f);  // 4.7 s
    EXPECT_TRUE(chest->reward_3->activeSelf());
    EXPECT_FALSE(chest->Claim_Btn->activeSelf());
    EXPECT_FALSE(chest->claimReady());
    run(1.2f);  // 5.9 s
    EXPECT_TRUE(chest->Claim_Btn->activeSelf());
    EXPECT_TRUE(chest->claimReady());
    // Opening only rolls and shows the rewards; nothing is credited before the claim event.
    EXPECT_TRUE(probe.amounts.empty());
}

TEST_F(StarChestTest, ClaimCreditsThreeRewardsInStepsEmptiesAndHidesTheChest) {
    // A full count is put in the store so that the 0 read at the end must have been written by the
    // claim. The default of -1 there keeps a missing key from passing as 0.
    store.setInt("data_StarChest_Stars", 20);
    callAndOpen();
    const double start = engine.time().time();
    LevelShared::dClaim_StarChest.raise();
    EXPECT_TRUE(anm(chest->Claim_Btn)->isPlaying("btn_click"));
    EXPECT_TRUE(anm(chest->BG)->isPlaying("chess_bg_out"));

    // 2.2 s lies between the second credit at 1.5 s and the third at 2.5 s, so exactly two have
    // arrived and the stars are not yet emptied.
    run(2.2f);
    LevelShared::dClaim_StarChest.raise();  // the claim button is still up: no second claim
    ASSERT_EQ(probe.amounts.size(), 2u);
    EXPECT_EQ(LevelShared::StarChest_Stars, 20);
    run(0.5f);

    EXPECT_EQ(probe.amounts, (std::vector<int>{chest->rw_1, chest->rw_2, chest->rw_3}));
    ASSERT_EQ(probe.times.size(), 3u);
    // Each wait ends on a frame, so the steps may run up to a frame late each.
    EXPECT_NEAR(probe.times[0] - start, 0.5, 2 * kDt + 1e-3);
    // The allowance grows by two frames per wait because lateness adds up: 0.04, 0.08 and 0.12 s,
    // plus 0.001 for rounding. The third credit may come at 2.621 s at the latest, still inside
    // the 2.7 s run so far.
    EXPECT_NEAR(probe.times[1] - start, 1.5, 4 * kDt + 1e-3);
    EXPECT_NEAR(probe.times[2] - start, 2.5, 6 * kDt + 1e-3);

    EXPECT_EQ(LevelShared::StarChest_Stars, 0);
    EXPECT_EQ(store.getInt("data_StarChest_Stars", -1), 0);
    EXPECT_FALSE(chest->StarChest->activeSelf());
    EXPECT_FALSE(chest->Open_Btn->activeSelf());
    EXPECT_FALSE(chest->Claim_Btn->activeSelf());
    EXPECT_TRUE(chest->show_chest_ui);
    EXPECT_TRUE(chest->claimed());

    // Claimed once per visit: later hits and a refilled chest change nothing.
    LevelShared::StarChest_Stars = 20;
    LevelShared::dOpen_StarChest.raise();
    LevelShared::dClaim_StarChest.raise();
    run(3.f);
    EXPECT_EQ(probe.amounts.size(), 3u);
}

TEST_F(StarChestTest, ClaimBeforeTheOpeningEndsDoesNothing) {
    LevelShared::StarChest_Stars = 20;
    LevelShared::dClaim_StarChest.raise();  // not even called
    LevelShared::dCall_StarChest.raise();
    LevelShared::dOpen_StarChest.raise();
    // After 3 s the first reward is out but the claim button is not. The claim raised now must be
    // dropped and not remembered: 6 s later the opening is long over and still nothing is
    // credited.
    run(3.f);
    LevelShared::dClaim_StarChest.raise();  // still opening
    run(6.f);
    EXPECT_TRUE(probe.amounts.empty());
    EXPECT_EQ(LevelShared::StarChest_Stars, 20);
}

TEST_F(StarChestTest, ADisabledChestHearsNoEvents) {
    chest->setEnabled(false);
    LevelShared::StarChest_Stars = 20;
    LevelShared::dShow_StarChest_UI.raise();
    LevelShared::dCall_StarChest.raise();
    LevelShared::dOpen_StarChest.raise();
    EXPECT_FALSE(chest->show_chest_ui);
    EXPECT_FALSE(chest->CallChest);
    EXPECT_FALSE(chest->OpenChest);
    chest->setEnabled(true);
    LevelShared::dCall_StarChest.raise();
    EXPECT_TRUE(chest->CallChest);
    // Enabling again must attach exactly one listener. A count of 2 would mean that disabling left
    // the old one behind, and each call would then be handled twice.
    EXPECT_EQ(LevelShared::dCall_StarChest.size(), 1u);
}

TEST_F(StarChestTest, RewardsAreTwentyFiveFiftyOrSeventyFive) {
    std::multiset<int> seen;
    for (int i = 0; i < 3000; ++i) seen.insert(chest->jewelry_reward());
    EXPECT_EQ(seen.size(), 3000u);
    // With equal odds each value is expected 1000 times in 3000 rolls, with a standard deviation
    // of about 26. The bound of 900 is nearly four deviations lower, so chance failures are rare
    // while a clearly uneven roll is caught.
    for (int v : {25, 50, 75}) EXPECT_GT(seen.count(v), 900u) << v;
    // The three counts adding up to all the rolls shows that no other value was returned.
    EXPECT_EQ(seen.count(25) + seen.count(50) + seen.count(75), 3000u);
}

}  // namespace
