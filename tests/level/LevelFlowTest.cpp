// A whole level in the real level scene: the roads to a win and a loss with what they
// leave in the store, the extra-moves offer, the pause screen, damage and stars.
#include <gtest/gtest.h>

#include "input/csClick.h"
#include "effects/csAssistNote.h"
#include "effects/csLoadingSign.h"
#include "level/LevelManager.h"
#include "level/csMineLevel.h"
#include "level/csPowerup_manager.h"
#include "menu/LevelTable.h"
#include "menu/csLevel_Info.h"
#include "menu/csLevel_ui.h"
#include "model/StarRow.h"
#include "model/events.h"
#include "model/GameSettings.h"
#include "model/Level.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/UIText.h"
#include "support/LevelScene.h"
#include "track/csSphere.h"
#include "track/curve_path.h"

using quellix::LevelManager;
using quellix::LevelShared;
using quellix::testing::LevelScene;

namespace {

// A gate level on a built-in track; level 3 gets the Lord's second entrance.
const char* kGateLevel =
    R"({"Level_type":1,"Level_Number":3,"Color_Range":3,"Path_ID":2,"use_Gate":true,"Gate_All":45,"planet":"neptun"})";


TEST(LevelFlowTest, StartCountsTheGameAndWaitsForTheLord) {
    LevelScene s(kGateLevel);
    EXPECT_EQ(s.store().getInt("games_played"), 1);
    EXPECT_FALSE(LevelShared::start_level);
    // 1 s, then the entrance line; play starts when it ends.
    ASSERT_TRUE(s.runUntil([] { return LevelShared::start_level; }, 8.f)) << [&] {
        std::string all;
        for (auto& l : s.engine().log().lines()) all += l + "\n";
        return all;
    }();
    EXPECT_TRUE(s.engine().log().contains("actStartLevel()"));
    ASSERT_TRUE(LevelManager::_Path);
    EXPECT_FLOAT_EQ(LevelManager::_Path->track_speed, 0.25f);
    // The first wave comes at the first attempt, three seconds into play.
    ASSERT_TRUE(s.runUntil([] { return LevelManager::_Path->isInit; }, 4.f));
    EXPECT_TRUE(s.engine().log().contains("WAVE 1"));
}

TEST(LevelFlowTest, WinRoadLeavesCompletionJewelryAndPowerThenGoesToTheMenu) {
    LevelShared::infinite_power = false;
    LevelScene s(kGateLevel, true, false, {{"power", 3}});
    EXPECT_EQ(s.store().getInt("power"), 2);  // a level start takes one
    ASSERT_TRUE(s.runUntil([] { return LevelShared::start_level; }, 8.f));
    s.lm()->_Score = 700;  // two stars of 450 / 675 / 900
    s.lm()->Jewelry_Colected = 4;
    s.finishGoals();
    ASSERT_TRUE(s.runUntil([&] { return s.lm()->MissionComplete_obj->activeInHierarchy(); }, 12.f));
    EXPECT_TRUE(LevelShared::Win);
    EXPECT_EQ(LevelShared::StarsColected, 2);
    EXPECT_TRUE(s.engine().log().contains("CLEAR LEVEL"));
    EXPECT_EQ(s.lm()->MissionResult_txt->getComponent<quellix::platform::UIText>()->text(), "Score 700     Jewels +4");
    s.run(0.6f);
    ASSERT_TRUE(s.press("btn_MissionComplete"));
    ASSERT_TRUE(s.runUntil([&] { return s.activeScene() == "Menu"; }, 10.f));
    EXPECT_EQ(s.store().getInt("lvl_3"), 1);
    EXPECT_EQ(s.store().getInt("jewelry_add"), 4);
    EXPECT_EQ(s.store().getInt("power"), 3);
    EXPECT_EQ(LevelShared::StarsColected, 2);
    LevelShared::infinite_power = true;
}

// Which stars of a row are lit, left to right.
std::vector<bool> litOf(const std::vector<quellix::platform::Handle<quellix::platform::GameObject>>& row) {
    std::vector<bool> lit;
    for (const auto& star : row) lit.push_back(star && star->activeSelf());
    return lit;
}

// One rating reads the same wherever it is shown: the HUD while playing, the
// mission-complete window, then in the menu the level's map entry and its info panel; the
// map keeps the best rating a level was won with.
TEST(LevelFlowTest, ARatingLightsTheSameStarsInTheHudTheWindowTheMapAndTheInfoPanel) {
    struct Case {
        int score, storedBefore, earned, shownOnMap;
    };
    const Case cases[] = {
        {500, 0, 1, 1},  // thresholds 450 / 675 / 900
        {700, 0, 2, 2},
        {950, 0, 3, 3},
        {500, 3, 1, 3},  // a replay that earns fewer keeps the map's three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        LevelScene s(kGateLevel, true, false,
                     {{"tutorial", 1}, {"very_first_start", 1}, {quellix::StarRow::storeKey(3), c.storedBefore}});
        ASSERT_TRUE(s.runUntil([] { return LevelShared::start_level; }, 8.f));
        s.lm()->_Score = c.score;
        s.run(0.1f);
        std::vector<bool> expected;
        for (int i = 0; i < 3; ++i) expected.push_back(i < c.earned);
        EXPECT_EQ(litOf(s.lm()->Ui_Stars), expected) << "HUD";
        s.finishGoals();
        ASSERT_TRUE(s.runUntil([&] { return s.lm()->MissionComplete_obj->activeInHierarchy(); }, 12.f));
        EXPECT_EQ(litOf(s.lm()->MissionComplete_Star), expected) << "mission-complete window";
        s.run(0.6f);
        ASSERT_TRUE(s.press("btn_MissionComplete"));
        ASSERT_TRUE(s.runUntil([&] { return s.activeScene() == "Menu"; }, 10.f));
        EXPECT_EQ(s.store().getInt(quellix::StarRow::storeKey(3)), c.shownOnMap);
        s.run(0.2f);

        expected.clear();
        for (int i = 0; i < 3; ++i) expected.push_back(i < c.shownOnMap);
        quellix::platform::GameObject* entry = nullptr;  // in the closed cluster's grid, so not active
        for (quellix::platform::GameObject* o : s.engine().allObjects())
            if (o->name() == "Level_3") entry = o;
        ASSERT_TRUE(entry);
        auto* ui = entry->getComponent<quellix::csLevel_ui>();
        ASSERT_TRUE(ui);
        ASSERT_EQ(ui->Stars.size(), 3u);
        EXPECT_EQ(litOf(ui->Stars), expected) << "map entry";
        auto* info = s.engine().findComponent<quellix::csLevel_Info>();
        ASSERT_TRUE(info);
        quellix::events::dLevelSelected.raise(entry);
        ASSERT_EQ(info->Stars.size(), 3u);
        EXPECT_EQ(litOf(info->Stars), expected) << "info panel";
    }
}

TEST(LevelFlowTest, LossRoadRetriesWithPowerAndLeavesWithout) {
    for (const int power : {1, 0}) {
        LevelScene s(kGateLevel);
            s.run(0.1f);
        s.store().setInt("power", power);
        s.lm()->_Health = 0;
        ASSERT_TRUE(s.runUntil([&] { return s.lm()->MissionFail_Win; }, 14.f)) << power;
        EXPECT_TRUE(s.engine().log().contains("NO HEALTH"));
        EXPECT_TRUE(LevelShared::Lose);
        const int loads = s.engine().scenes().loadCount();
        s.run(0.6f);
        ASSERT_TRUE(s.press("btn_MissionFailed"));
        s.run(0.1f);
        EXPECT_EQ(s.engine().scenes().loadCount(), loads + 1);
        EXPECT_EQ(s.activeScene(), power > 0 ? "GameScene" : "Menu") << power;
        EXPECT_EQ(s.store().getInt("loses"), 1);
        EXPECT_EQ(LevelShared::StarsColected, power > 0 ? 0 : -1) << "a retry starts the level afresh";
        if (power > 0) {
            EXPECT_EQ(s.store().getInt("games_played"), 2);
        }
    }
}

TEST(LevelFlowTest, ExtraMovesForJewelryAndDeclining) {
    LevelScene s(R"({"Level_type":1,"Level_Number":2,"Path_ID":3,"Amo":0,"use_Gate":true,"Gate_All":45})");
    s.store().setInt("jewelry", 150);
    ASSERT_TRUE(s.runUntil([] { return LevelManager::_Path && LevelManager::_Path->ball_count > 0 &&
                                       LevelManager::_Path->Sphere_List.back()->isApeared; },
                           14.f));
    EXPECT_EQ(LevelShared::ShootLeft, 0);
    auto* lm = s.lm();
    // A click on a sphere with no moves left opens the offer one second later.
    s.lm()->onClick(&LevelManager::_Path->Sphere_List.back()->gameObject(), quellix::platform::Color(), "");
    s.run(0.9f);
    EXPECT_FALSE(lm->NoAmoWin);
    s.run(0.3f);
    ASSERT_TRUE(lm->NoAmoWin);
    EXPECT_TRUE(LevelShared::noShots);
    EXPECT_FALSE(LevelShared::noJewelry);
    s.run(0.6f);
    ASSERT_TRUE(s.press("btn_PayJewelry"));
    EXPECT_FALSE(lm->NoAmoWin);
    EXPECT_EQ(LevelShared::_Level->ExtraAmo, 5);
    EXPECT_EQ(s.store().getInt("jewelry"), 50);
    EXPECT_EQ(s.store().getInt("spent_jewelry"), 100);
    s.run(0.1f);
    EXPECT_EQ(LevelShared::ShootLeft, 5);

    // Out again, now too poor: paying does nothing, declining fast-forwards the chain.
    LevelShared::ShootCount = 5;
    s.run(0.1f);
    s.lm()->onClick(&LevelManager::_Path->Sphere_List.back()->gameObject(), quellix::platform::Color(), "");
    ASSERT_TRUE(s.runUntil([&] { return lm->NoAmoWin; }, 2.f));
    EXPECT_TRUE(LevelShared::noJewelry);
    s.run(0.6f);
    ASSERT_TRUE(s.press("btn_PayJewelry"));
    EXPECT_TRUE(lm->NoAmoWin);
    EXPECT_EQ(s.store().getInt("jewelry"), 50);
    ASSERT_TRUE(s.press("btn_CloseExtraAmo"));
    EXPECT_TRUE(LevelShared::_NoShoots);
    EXPECT_TRUE(s.engine().log().contains("NO SHOOTS"));
    s.run(2.1f);
    EXPECT_TRUE(LevelShared::Fast_Forward);
    EXPECT_FLOAT_EQ(LevelManager::_Path->t_speed, 10.f);
    // Every sphere that now arrives costs the whole shield.
    ASSERT_TRUE(s.runUntil([&] { return LevelShared::Lose; }, 60.f));
    EXPECT_EQ(lm->_Health, 0);
}

// Clicks at no moves, some of them during the window's one-second wait, and moves bought
// as soon as it opens: one window, one charge, and no second window with moves in hand.
TEST(LevelFlowTest, OutOfMovesWindowOpensOncePerRunOutAndChargesOnce) {
    LevelScene s(R"({"Level_type":1,"Level_Number":4,"Path_ID":7,"use_Gate":true,"Gate_All":45,"Amo":0})");
    s.store().setInt("jewelry", 250);
    ASSERT_TRUE(s.runUntil([] { return LevelManager::_Path && LevelManager::_Path->ball_count > 0 &&
                                       LevelManager::_Path->Sphere_List.back()->isApeared; },
                           14.f));
    auto* lm = s.lm();
    ASSERT_TRUE(lm->NoMoves_hint->activeSelf()) << "at no moves the player is told to click the chain";
    auto click = [&] {
        lm->onClick(&LevelManager::_Path->Sphere_List.back()->gameObject(), quellix::platform::Color(), "");
    };
    click();
    s.run(0.3f);
    click();
    s.run(0.3f);
    click();
    ASSERT_TRUE(s.runUntil([&] { return lm->NoAmoWin; }, 1.f));
    EXPECT_FALSE(lm->NoMoves_hint->activeSelf());
    LevelShared::dBtn_ExtraMoves_Jewelry.raise();  // bought at once, within the later clicks' wait
    EXPECT_EQ(s.store().getInt("jewelry"), 150);
    s.run(1.5f);
    EXPECT_FALSE(lm->NoAmoWin) << "moves are left: no second window";
    EXPECT_FALSE(lm->NoAmo_obj->activeSelf()) << "the closed window leaves the screen";
    EXPECT_EQ(LevelShared::ShootLeft, 5);
    // The pay button of a closed window buys nothing.
    LevelShared::dBtn_ExtraMoves_Jewelry.raise();
    EXPECT_EQ(s.store().getInt("jewelry"), 150);
    EXPECT_EQ(LevelShared::_Level->ExtraAmo, 5);

    // Running out again opens it again, once.
    LevelShared::ShootCount = 5;
    s.run(0.1f);
    click();
    click();
    ASSERT_TRUE(s.runUntil([&] { return lm->NoAmoWin; }, 1.5f));
    // Each run-out started one wait, however many clicks it had.
    EXPECT_EQ(s.engine().log().count("crt_NoAmo() Tutorial"), 2u);
}

// Declining: the window closes and stays closed through the loss; the failed window is
// the only one on screen.
TEST(LevelFlowTest, DeclinedOfferLeavesTheScreenBeforeTheLoss) {
    LevelScene s(R"({"Level_type":1,"Level_Number":4,"Path_ID":7,"use_Gate":true,"Gate_All":45,"Amo":0})");
    ASSERT_TRUE(s.runUntil([] { return LevelManager::_Path && LevelManager::_Path->ball_count > 0 &&
                                       LevelManager::_Path->Sphere_List.back()->isApeared; },
                           14.f));
    auto* lm = s.lm();
    lm->onClick(&LevelManager::_Path->Sphere_List.back()->gameObject(), quellix::platform::Color(), "");
    ASSERT_TRUE(s.runUntil([&] { return lm->NoAmoWin; }, 1.5f));
    s.run(0.6f);
    ASSERT_TRUE(s.press("btn_CloseExtraAmo"));
    s.run(0.7f);
    EXPECT_FALSE(lm->NoAmo_obj->activeInHierarchy());
    EXPECT_FALSE(lm->NoMoves_hint->activeSelf()) << "declined: nothing more to click for";
    ASSERT_TRUE(s.runUntil([&] { return lm->MissionFail_Win; }, 90.f));
    EXPECT_TRUE(lm->MissionFailed_obj->activeInHierarchy());
    EXPECT_FALSE(lm->NoAmo_obj->activeInHierarchy());
    // The window says why, though the chain did run through the shield afterwards.
    EXPECT_EQ(lm->txtFailReason->getComponent<quellix::platform::UIText>()->text(), "Out of moves");
}

// The mission-failed window names the cause: the clock before all, then moves declined,
// then a rocket's hit, then the spheres that got through.
TEST(LevelFlowTest, TheLossReasonNamesWhatEndedTheLevel) {
    using quellix::LevelType;
    const struct {
        LevelType type;
        bool timeRanOut, declined;
        int fatalDamage;
        const char* says;
    } cases[] = {
        {LevelType::Track, true, false, 100, "Time ran out"},
        {LevelType::Track, true, true, 1000, "Time ran out"},
        {LevelType::Track, false, true, 1000, "Out of moves"},  // the fast-forward's hits after declining
        {LevelType::Mine, false, false, 0, "Out of moves"},
        {LevelType::Track, false, false, 1000, "The rocket reached your ship"},
        {LevelType::Shooting, false, false, 1000, "The rocket reached your ship"},
        {LevelType::Track, false, false, 100, "The spheres broke through your shield"},
        {LevelType::Shooting, false, false, 100, "The spheres reached your ship"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LevelManager::lossReason(c.type, c.timeRanOut, c.declined, c.fatalDamage), c.says)
            << static_cast<int>(c.type) << " " << c.timeRanOut << c.declined << " " << c.fatalDamage;

    // In play: the rocket's hit empties the shield, and the chain's hits that follow while
    // the level winds down do not make it the spheres' doing.
    LevelScene s(R"({"Level_type":1,"Level_Number":4,"Path_ID":2,"use_Gate":true,"Gate_All":45,"use_Rocket":true,)"
                 R"("Rocket_Time":2,"Rocket_Color":1,"Rocket_Amount":10})");
    ASSERT_TRUE(s.runUntil([&] { return s.lm()->MissionFail_Win; }, 90.f));
    EXPECT_GT(s.engine().log().count("damage 100"), 0u) << "the chain ran through afterwards";
    EXPECT_EQ(s.lm()->txtFailReason->getComponent<quellix::platform::UIText>()->text(), "The rocket reached your ship");
}

// A mechanic explains itself the first time a player meets it, and only then: the store
// keeps that it was shown.
TEST(LevelFlowTest, FirstTimeHintsAreShownOncePerPlayer) {
    const char* jellyLevel = R"({"Level_type":1,"Level_Number":4,"Path_ID":2,"use_Gate":true,"Gate_All":45,"useJelly":true})";
    auto hintText = [](LevelScene& s) {
        return s.lm()->Hint_obj->getComponentInChildren<quellix::platform::UIText>()->text();
    };
    {
        LevelScene s(jellyLevel);
        ASSERT_TRUE(s.runUntil([&] { return s.engine().log().contains("JELLY"); }, 30.f));
        s.run(0.05f);
        EXPECT_TRUE(s.lm()->Hint_obj->activeSelf());
        EXPECT_NE(hintText(s).find("Space jelly"), std::string::npos) << hintText(s);
        EXPECT_EQ(s.store().getInt("hint_jelly"), 1);
        s.run(7.5f);
        EXPECT_FALSE(s.lm()->Hint_obj->activeSelf()) << "it goes after a few seconds";
    }
    {
        // A window over the level hides the line until it closes; the line then has the
        // rest of its time.
        LevelScene s(jellyLevel);
        ASSERT_TRUE(s.runUntil([&] { return s.engine().log().contains("JELLY"); }, 30.f));
        s.run(2.f);
        ASSERT_TRUE(s.lm()->Hint_obj->activeSelf());
        s.input.pressBack();
        s.run(1.f);
        ASSERT_TRUE(s.lm()->PauseScreen);
        EXPECT_FALSE(s.lm()->Hint_obj->activeSelf()) << "it showed through behind the pause screen";
        s.run(10.f);
        s.input.pressBack();
        s.run(1.f);
        ASSERT_FALSE(s.lm()->PauseScreen);
        EXPECT_TRUE(s.lm()->Hint_obj->activeSelf()) << "its time ran on behind the window";
        s.run(6.f);
        EXPECT_FALSE(s.lm()->Hint_obj->activeSelf());
    }
    {
        LevelScene s(jellyLevel, true, false, {{"hint_jelly", 1}});
        ASSERT_TRUE(s.runUntil([&] { return s.engine().log().contains("JELLY"); }, 30.f));
        s.run(0.05f);
        EXPECT_FALSE(s.lm()->Hint_obj->activeSelf()) << "seen before";
    }
    {
        // Two met at once are shown one after the other, neither lost.
        LevelScene s(R"({"Level_type":1,"Level_Number":4,"Path_ID":2,"RingA_Place":7,"RingA_clr":1,"useCage":true})");
        ASSERT_TRUE(s.runUntil([&] { return s.engine().log().contains("Hint: cage"); }, 12.f));
        s.run(0.05f);
        EXPECT_NE(hintText(s).find("Rings"), std::string::npos) << hintText(s);
        s.run(7.f);
        ASSERT_TRUE(s.lm()->Hint_obj->activeSelf());
        EXPECT_NE(hintText(s).find("Cages"), std::string::npos) << hintText(s);
        s.run(7.f);
        EXPECT_FALSE(s.lm()->Hint_obj->activeSelf());
    }
    // The level kinds without a goal panel say their goal at the start, every time, and
    // the training run how it guides.
    const struct {
        const char* text;
        bool tutorial;
        const char* says;
    } kinds[] = {{R"({"Level_type":2,"Level_Number":5})", false, "own color: 25 to win"},
                 {R"({"Level_type":4})", false, "collect them"},
                 {R"({"Level_type":3,"Level_Number":3,"Amo":15,"MineLevel":"3@0,10#2@0,7#4@0,15"})", false, "Clear every mine"},
                 {R"({"Level_type":3,"Color_Range":3,"Amo":7,"MineLevel":"3@3,1,2,1,3#6@2,1,1,4,2#9@1,5,4,2,1,1,5,6,4,5,3"})",
                  true, "the arrow points to"}};
    for (const auto& k : kinds) {
        LevelScene s(k.text, false, k.tutorial);
        s.run(1.f);
        ASSERT_TRUE(s.lm()->Hint_obj->activeSelf()) << k.text;
        EXPECT_NE(hintText(s).find(k.says), std::string::npos) << hintText(s);
    }
}

TEST(LevelFlowTest, PauseScreenOpensClosesAndStopsTheHazardClocks) {
    LevelScene s(R"({"Level_type":1,"Level_Number":2,"Path_ID":4,"use_Gate":true,"Gate_All":45,"useCage":true})");
    s.run(0.5f);
    auto* lm = s.lm();
    s.input.pressBack();
    s.run(0.3f);
    EXPECT_TRUE(lm->PauseScreen_obj->activeInHierarchy());
    EXPECT_FALSE(lm->PauseScreen);
    s.input.pressBack();  // still opening: it opens again rather than closing
    s.run(0.8f);
    EXPECT_TRUE(lm->PauseScreen);
    const float cageClock = LevelShared::weapon_interval;
    s.run(3.f);
    EXPECT_FLOAT_EQ(LevelShared::weapon_interval, cageClock);
    ASSERT_TRUE(s.press("btn_Resume"));
    s.run(0.8f);
    EXPECT_FALSE(lm->PauseScreen);
    EXPECT_FALSE(lm->PauseScreen_obj->activeInHierarchy());
    s.run(0.5f);
    EXPECT_GT(LevelShared::weapon_interval, cageClock);

    // Restart from the pause screen: the level afresh, with no stars to give.
    s.input.pressBack();
    s.run(0.9f);
    const int loads = s.engine().scenes().loadCount();
    ASSERT_TRUE(s.press("btn_Restart"));
    s.run(0.1f);
    EXPECT_EQ(s.engine().scenes().loadCount(), loads + 1);
    EXPECT_EQ(s.activeScene(), "GameScene");
    EXPECT_EQ(s.store().getInt("games_played"), 2);
}

TEST(LevelFlowTest, FocusLossPausesOnceAndOnlyIntoThePauseScreen) {
    LevelScene s(kGateLevel);
    s.run(1.f);
    auto* lm = s.lm();
    s.input.loseFocus();
    s.run(1.f);
    EXPECT_TRUE(lm->PauseScreen) << "focus loss pauses as Back would";
    s.input.loseFocus();  // a second loss while paused must not close the pause screen
    s.run(1.f);
    EXPECT_TRUE(lm->PauseScreen);

    // Switched off, focus loss leaves the level running.
    ASSERT_TRUE(s.press("btn_Resume"));
    s.run(1.f);
    ASSERT_FALSE(lm->PauseScreen);
    quellix::GameSettings::current.pauseOnFocusLoss = false;
    s.input.loseFocus();
    s.run(1.f);
    quellix::GameSettings::current.pauseOnFocusLoss = true;
    EXPECT_FALSE(lm->PauseScreen);
}

TEST(LevelFlowTest, AssistsSlowTheChainAndAddMoves) {
    const auto baseline = [] {
        LevelScene s(kGateLevel);
        s.run(0.2f);
        return std::pair{LevelManager::_Path->track_speed, LevelShared::ShootLeft};
    }();
    quellix::GameSettings::current.chainSpeedPercent = 70;
    quellix::GameSettings::current.extraMoves = 25;
    const auto assisted = [] {
        LevelScene s(kGateLevel);
        s.run(0.2f);
        return std::pair{LevelManager::_Path->track_speed, LevelShared::ShootLeft};
    }();
    EXPECT_EQ(quellix::csAssistNote::line(), "Played with assists: chain speed 70 %, 25 extra moves")
        << "the result screens say so";
    quellix::GameSettings::current = quellix::GameSettings{};
    EXPECT_EQ(quellix::csAssistNote::line(), "");
    EXPECT_FLOAT_EQ(assisted.first, baseline.first * 0.7f);
    EXPECT_EQ(assisted.second, baseline.second + 25);
}

TEST(LevelFlowTest, StarsAreEarnedAboveEachThreshold) {
    LevelScene s(kGateLevel);
    const struct {
        int score, stars;
    } cases[] = {{450, 0}, {451, 1}, {675, 1}, {676, 2}, {900, 2}, {901, 3}};
    for (const auto& c : cases) {
        LevelShared::StarsColected = 0;
        s.lm()->_Score = c.score;
        s.run(0.05f);
        EXPECT_EQ(LevelShared::StarsColected, c.stars) << c.score;
    }
    EXPECT_FLOAT_EQ(s.lm()->star_pct, 100.f);
}

TEST(LevelFlowTest, DamageEmptiesTheShieldWithoutGoingNegative) {
    LevelScene s(kGateLevel);
    s.run(0.1f);
    for (int i = 0; i < 9; ++i) LevelShared::dTakeDamage.raise(100, true);
    EXPECT_EQ(s.lm()->_Health, 100);
    s.lm()->_Health = 50;
    LevelShared::dTakeDamage.raise(100, true);
    EXPECT_EQ(s.lm()->_Health, 0);
    s.run(0.1f);
    EXPECT_TRUE(LevelShared::Lose);
    EXPECT_TRUE(LevelShared::Fast_Forward);  // the defence falls and the chain runs out
}

TEST(LevelFlowTest, AnUnreadableOrUnplayableLevelTakesNoPowerAndReturnsToTheMenu) {
    std::string manyMines;
    for (int i = 0; i < 41; ++i) {
        if (i) manyMines += '#';
        manyMines += "3@0,3";
    }
    const struct {
        std::string text, why;
    } cases[] = {
        {"", ""},
        {"{\"Level_type\":", ""},
        {R"({"Level_type":99,"Level_Number":1})", "Level_type 99"},
        {R"({"Level_type":1,"Level_Number":1,"Path_ID":8})", "Path_ID 8"},
        {R"({"Level_type":1,"Level_Number":1,"Path_ID":2,"use_Gate":true,"Gate_All":2000000000})", "Gate_All"},
        {R"({"Level_type":1,"Level_Number":1,"Path_ID":2,"use_Rocket":true,"Rocket_Amount":-5})", "Rocket_Amount"},
        {R"({"Level_type":2,"Level_Number":1,"Amo":-1})", "Amo -1"},
        {R"({"Level_type":2,"Level_Number":1,"Color_Range":7})", "Color_Range 7"},
        {R"({"Level_type":3,"Amo":15,"MineLevel":"3@9,9,9#3@0,9#6@7,7,7"})", "color id 9"},
        {R"({"Level_type":3,"Amo":15,"MineLevel":"77@1,2#88@0,5#99@0,4"})", "mine model \"77\""},
        {R"({"Level_type":3,"Amo":15,"MineLevel":"3@0,29"})", "29 spheres"},
        {R"({"Level_type":3,"Amo":15,"MineLevel":")" + manyMines + R"("})", "41 mines"},
    };
    for (const auto& c : cases) {
        LevelShared::infinite_power = false;
        LevelScene s(c.text, false, false, {{"very_first_start", 1}, {"power", 3}});
        s.run(0.1f);
        EXPECT_EQ(s.activeScene(), "Menu") << c.text;
        EXPECT_EQ(s.store().getInt("games_played"), 0) << c.text;
        EXPECT_EQ(s.store().getInt("power"), 3) << c.text;
        EXPECT_TRUE(s.engine().log().contains("Level text refused")) << c.text;
        EXPECT_TRUE(s.engine().log().contains(c.why)) << c.text << " should say " << c.why;
        LevelShared::infinite_power = true;
    }
}

TEST(LevelFlowTest, AMineLayoutBrokenAfterItsFirstMineIsPlayedWithTheMinesBeforeTheBreak) {
    LevelScene s(R"({"Level_type":3,"Amo":15,"MineLevel":"3@1,2,3#77@1,2"})", false);
    s.run(0.1f);
    EXPECT_EQ(s.activeScene(), "GameScene");
    ASSERT_NE(LevelManager::_MineLevel.get(), nullptr);
    EXPECT_EQ(LevelManager::_MineLevel->Mine_list.size(), 1u);
}

TEST(LevelFlowTest, ALoadedChainChargeOutlivesALevelStartAndThePickupNameDoesNot) {
    LevelScene s(kGateLevel);
    LevelShared::POWERUP = "Powerup_Explosion";
    quellix::csClick::PowerUP = "shock";
    s.engine().scenes().load("GameScene");  // a retry loads the level scene again
    s.run(0.1f);
    EXPECT_EQ(LevelShared::POWERUP, "Powerup_Explosion");
    EXPECT_EQ(quellix::csClick::PowerUP, "");
    auto* manager = s.engine().findComponent<quellix::csPowerup_manager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->Bomb->activeSelf()) << "the charge carried in is shown as loaded";
    EXPECT_FALSE(manager->ColorIndicator->activeSelf());
}

// Leaving a level, the loading sign is up before the game stands still to build the map:
// ahead of the player, standing in the world rather than riding on the view. The map's
// first frames show it too, until its fade from black has mostly cleared.
TEST(LevelFlowTest, ALoadingSignIsUpBeforeTheLoadAndOnTheNextScenesFirstFrames) {
    LevelScene s(kGateLevel, true, false, {{"very_first_start", 1}, {"tutorial", 1}});
    s.engine().scenes().holdFrames = 1;  // as in a window or the headset
    auto sign = [&] { return s.engine().findComponent<quellix::csLoadingSign>(); };
    ASSERT_TRUE(sign());
    s.run(0.1f);
    EXPECT_TRUE(sign()->showing()) << "over the level's own fade from black";
    s.run(1.f);
    EXPECT_FALSE(sign()->showing());

    s.input.pressBack();
    s.run(1.2f);
    ASSERT_TRUE(s.lm()->PauseScreen);
    ASSERT_TRUE(s.press("btn_Menu"));
    ASSERT_TRUE(s.runUntil([&] { return s.engine().scenes().loadPending() || s.activeScene() == "Menu"; }, 1.f));
    ASSERT_EQ(s.activeScene(), "GameScene") << "the load waits a frame";
    quellix::csLoadingSign* leaving = sign();
    ASSERT_TRUE(leaving && leaving->showing());
    const auto* cam = s.engine().renderWorld().mainCamera();
    ASSERT_TRUE(cam);
    EXPECT_EQ(leaving->sign->transform().parent(), nullptr) << "not carried by the view";
    const quellix::platform::Vec3 ahead = cam->transform().position() + cam->transform().forward() * leaving->distance;
    EXPECT_LT(glm::distance(leaving->sign->transform().position(), ahead), 0.01f);

    ASSERT_TRUE(s.runUntil([&] { return s.activeScene() == "Menu"; }, 0.1f));
    s.run(0.05f);
    ASSERT_TRUE(sign());
    EXPECT_TRUE(sign()->showing()) << "the map's first frames";
    s.run(1.f);
    EXPECT_FALSE(sign()->showing());
}

TEST(LevelFlowTest, LeavingATutorialReplayFromThePauseScreenEndsTheTutorial) {
    LevelScene s(std::string(quellix::LevelTable::builtin()[0]), false, true,
                 {{"very_first_start", 1}, {"tutorial", 1}, {"power", 5}, {"jewelry", 250}});
    s.run(1.f);
    s.input.pressBack();
    s.run(1.2f);
    ASSERT_TRUE(s.lm()->PauseScreen);
    ASSERT_TRUE(s.press("btn_Menu"));
    ASSERT_TRUE(s.runUntil([&] { return s.activeScene() == "Menu"; }, 3.f));
    s.run(0.1f);
    EXPECT_FALSE(LevelShared::Tutorial) << "a later map choice would load the tutorial again";
}

}  // namespace
