// The menu scene end to end: first start and intro, the return sequence's crediting,
// cluster locks and counts, the play request with its power check, the tutorial and
// the departure to the level scene, the back button.
#include "MenuSceneFixture.h"

#include "menu/LevelTable.h"
#include "model/events.h"
#include "menu/csLevel_ui.h"
#include "platform/physics/Collider.h"
#include "platform/services/Preferences.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIText.h"

namespace quellix::testing {
namespace {

// A null object counts as not shown, so EXPECT_FALSE(shown(...)) holds both for an inactive object
// and for a null result from find. Only the object's own flag is asked for; where the parents
// matter too, the tests use activeInHierarchy instead.
bool shown(platform::GameObject* o) { return o && o->activeSelf(); }

// A missing object or text component gives a placeholder, so a comparison fails with a readable
// message and no null pointer is followed.
std::string textOf(platform::GameObject* o) {
    auto* t = o ? o->getComponent<platform::UIText>() : nullptr;
    return t ? t->text() : std::string("<no text>");
}

TEST_F(MenuScene, FirstStartGivesStartingProgressAndPlaysTheIntro) {
    load();
    frame();
    EXPECT_TRUE(logged("VERY FIRST START"));
    EXPECT_TRUE(logged("LEVELS CORECT"));
    EXPECT_EQ(store.getInt("power"), 5);
    EXPECT_EQ(store.getInt("jewelry"), 250);
    EXPECT_TRUE(logged("Computer chapter: 0") == false) << "the narrator waits for the fade";
    // The fade lasts about one second: ReturnWithNothingToCreditOnlyFades brackets its end between
    // 0.98 and 1.04 seconds. At 1.05 the narrator has therefore begun, while clicks are still
    // disabled.
    run(1.05f);
    EXPECT_TRUE(logged("Computer chapter: 0"));
    EXPECT_TRUE(shown(find("Subtitles"))) << "the introduction is spoken with its subtitle";
    // A sentence at a time, as the voice speaks it: the call to press Play comes last.
    EXPECT_EQ(textOf(find("txtSubtitle")), "Computer: Welcome aboard, pilot.");
    EXPECT_TRUE(menu()->disable_click);
    EXPECT_FALSE(shown(find("Play")));
    // About 20.5 seconds in, the last sentence is showing but has not ended. That makes it the
    // strictest moment to show that the back button changes nothing: Play is still hidden a second
    // later.
    run(19.5f);
    EXPECT_EQ(textOf(find("txtSubtitle")), "Computer: When you are ready, press Play.");
    input.pressBack();  // the first time, the intro is not skipped
    run(1.f);
    EXPECT_FALSE(shown(find("Play")));

    run(5.f);
    EXPECT_FALSE(menu()->disable_click);
    EXPECT_TRUE(shown(find("Play")));
    EXPECT_TRUE(shown(find("Logo")));
    EXPECT_FALSE(shown(find("ClusterGroups"))) << "the map waits for the tutorial";
    EXPECT_EQ(store.getInt("jewelry_add"), 0);
}

// Once seen to its end on this machine (a preference, so starting the progress afresh
// keeps it), the intro gives way to a click, Space, Escape or the trigger.
TEST_F(MenuScene, AnIntroSeenBeforeCanBeSkipped) {
    platform::Preferences prefs;
    prefs.open(dir / "config", storeLog);
    // The menu gets its preferences through the services, so the pointer must be set before load.
    // The preferences are kept apart from the progress store, which is what lets the seen mark
    // outlive a fresh start.
    services.preferences = &prefs;
    load();
    // The intro has to run to its end here, because the mark is set for an intro seen in full. The
    // previous test needs about 26.5 seconds for that, so 27 covers it.
    run(27.f);
    ASSERT_TRUE(shown(find("Play")));
    EXPECT_TRUE(prefs.getBool("menu.intro_seen"));

    store.setInt("very_first_start", 0);  // the progress started afresh
    load();
    // Three seconds is well past the fade and far from the end of the intro. Asserting that Play
    // is still hidden proves that its appearance after the trigger comes from the skip and not
    // from the intro running out.
    run(3.f);
    ASSERT_FALSE(shown(find("Play")));
    input.pressTrigger();
    run(0.1f);
    EXPECT_TRUE(logged("Intro skipped"));
    EXPECT_TRUE(shown(find("Play")));
    EXPECT_FALSE(menu()->disable_click);
    EXPECT_FALSE(shown(find("Subtitles"))) << "the narrator stops with it";
    // The preferences object is local to this test while the services belong to the fixture, so
    // the pointer is taken back before the object goes out of scope.
    services.preferences = nullptr;
}

TEST_F(MenuScene, FirstPlayAfterTheIntroIsTheTutorialWithTheWarpNarration) {
    // A leftover level is planted so that the later comparison with the first table entry shows
    // that pressing Play overwrites it.
    LevelShared::lvl_json = "left over";
    load();
    arrive();
    press("Play");
    EXPECT_TRUE(LevelShared::Tutorial);
    EXPECT_EQ(LevelShared::lvl_json, LevelTable::builtin()[0]);
    EXPECT_TRUE(logged("Computer chapter: 1"));
    // The two checks bracket the start of the warp: nothing at 8.2 seconds after the press, the
    // warp object there at 8.4. The level scene follows within another 2.4 seconds.
    run(8.2f);
    EXPECT_EQ(engine->findByName("Worp_drive"), nullptr) << "the warp waits for the narration";
    run(0.2f);
    EXPECT_NE(engine->findByName("Worp_drive"), nullptr);
    run(2.4f);
    EXPECT_TRUE(inLevelScene());
}

// The credited sums are 250 + 40 = 290 jewels and 19 + 2 = 21 stars, of which the chest keeps 20.
// The pending jewels are set back to 0 in the same sequence, so a second return cannot credit them
// again.
TEST_F(MenuScene, ReturnCreditsJewelryAndStarsIntoTheChest) {
    returningPlayer(1, 250);
    store.setInt("jewelry_add", 40);
    store.setInt("data_StarChest_Stars", 19);
    LevelShared::StarsColected = 2;
    load();
    // The six waits add up to 6.77 seconds. Stopping at 6.7 shows everything credited while clicks
    // are still disabled, so the sequence holds the player until its last wait is over and not
    // just until the sums are right.
    run(6.7f);
    EXPECT_TRUE(menu()->disable_click);
    EXPECT_EQ(store.getInt("jewelry_add"), 0) << "cleared before it is credited";
    EXPECT_EQ(store.getInt("jewelry"), 290);
    EXPECT_EQ(textOf(find("txtJewelryAdd")), "+ 40");
    EXPECT_EQ(store.getInt("data_StarChest_Stars"), 20) << "the chest holds 20, not 21";
    EXPECT_EQ(LevelShared::StarChest_Stars, 20);
    // Each of the six waits ends on the first frame past it: at most one frame late.
    run(0.07f + 6 * kDt);
    EXPECT_FALSE(menu()->disable_click) << "1 + 1.25 + 2.01 + 0.25 + 2.01 + 0.25 s";
    EXPECT_TRUE(logged("crt_NewLevel()"));
}

TEST_F(MenuScene, ReturnWithNothingToCreditOnlyFades) {
    returningPlayer(1);
    store.setInt("jewelry_add", 0);
    // A star count of -1 must not reach the chest, which stays at 0. With no jewels pending
    // either, the longer waits of the crediting sequence are skipped and clicks return right after
    // the fade of about one second.
    LevelShared::StarsColected = -1;
    load();
    run(0.98f);
    EXPECT_TRUE(menu()->disable_click);
    run(0.06f);
    EXPECT_FALSE(menu()->disable_click);
    EXPECT_EQ(store.getInt("data_StarChest_Stars"), 0);
    EXPECT_EQ(store.getInt("jewelry"), 250);
}

// Values left in the store and the statics before a first start are ignored: jewelry is the
// starting 250 and not 320, the chest is 0 and not 3. The pending 70 is left in the store, neither
// credited nor cleared.
TEST_F(MenuScene, FirstStartNeverCreditsWhatTheStaticsHold) {
    store.setInt("jewelry_add", 70);
    LevelShared::StarsColected = 3;
    load();
    arrive();
    EXPECT_EQ(store.getInt("jewelry"), 250);
    EXPECT_EQ(store.getInt("jewelry_add"), 70);
    EXPECT_EQ(store.getInt("data_StarChest_Stars"), 0);
}

// Completed levels in total and the expected state of the first three clusters.
struct LockCase {
    int completed;
    bool secondLocked, thirdLocked;
};

TEST_F(MenuScene, ClustersUnlockByTheCompletedCount) {
    // The counts sit on both sides of each threshold. With 12 completed the second cluster is
    // still locked and with 13 it opens; the third opens at 25, which is also the count that
    // completes the first cluster.
    for (const LockCase c : {LockCase{0, true, true}, LockCase{12, true, true}, LockCase{13, false, true},
                             LockCase{25, false, false}}) {
        SCOPED_TRACE(c.completed);
        // The fixture is rebuilt by hand so that no level marks or statics carry over from the
        // case before. The calls stay paired: the first TearDown closes the framework's own SetUp,
        // and the framework's TearDown closes the last SetUp here.
        TearDown();
        SetUp();
        returningPlayer(1);
        for (int n = 1; n <= c.completed; ++n) store.setInt("lvl_" + std::to_string(n), 1);
        load();
        frame();
        auto* first = find("Cluster_1")->getComponent<csCluster>();
        auto* second = find("Cluster_2")->getComponent<csCluster>();
        auto* third = find("Cluster_3")->getComponent<csCluster>();
        EXPECT_FALSE(first->Locked);
        EXPECT_EQ(second->Locked, c.secondLocked);
        EXPECT_EQ(third->Locked, c.thirdLocked);
        // The first cluster counts its progress out of 25, and the third begins at 2 * 25 + 1 =
        // 51.
        EXPECT_EQ(third->from_Level, 51);
        EXPECT_EQ(third->UnlocksAt, 25);
        EXPECT_EQ(second->lock_img->gameObject().activeSelf(), c.secondLocked);
        EXPECT_EQ(textOf(&first->Cluster_Info->gameObject()), std::to_string(c.completed) + "/25");
        // The comparison on the left must equal the condition on the right, so the complete tint
        // is required at 25 of 25 and forbidden in the three cases below it.
        EXPECT_EQ(first->cluster_img->color() == csCluster::kCompleteTint, c.completed >= 25);
        EXPECT_EQ(menu()->TotalLevelProgress(), c.completed);
        EXPECT_EQ(menu()->Total_Levels, 200);
    }
}

TEST_F(MenuScene, OnlyExactlyOneCountsAsCompleted) {
    returningPlayer(1);
    // Level 7 holds a value that is neither absent nor 1. It adds nothing to the total and gets
    // neither the open nor the passed tint, whereas level 9, which was never stored, gets the open
    // one.
    store.setInt("lvl_7", 2);
    store.setInt("lvl_8", 1);
    load();
    frame();
    EXPECT_EQ(menu()->TotalLevelProgress(), 1);
    auto* seven = find("Level_7")->getComponent<csLevel_ui>();
    auto* eight = find("Level_8")->getComponent<csLevel_ui>();
    EXPECT_FALSE(seven->Passed);
    EXPECT_FALSE(seven->rimg_Level_Type->color() == csLevel_ui::kOpenTint) << "left untinted";
    EXPECT_FALSE(seven->rimg_Level_Type->color() == csLevel_ui::kPassedTint);
    EXPECT_TRUE(find("Level_9")->getComponent<csLevel_ui>()->rimg_Level_Type->color() == csLevel_ui::kOpenTint);
    EXPECT_TRUE(eight->Passed);
    EXPECT_TRUE(eight->rimg_Level_Type->color() == csLevel_ui::kPassedTint);
}

TEST_F(MenuScene, ChoosingALevelOnTheMapAndPlayingIt) {
    returningPlayer(1);
    store.setInt("lvl_1", 1);
    load();
    arrive();
    // One completed level is below the 13 the second cluster needs, so this press must leave no
    // cluster selected before the first one is tried.
    press("Cluster_2");
    EXPECT_FALSE(csCluster::hasCluster) << "a locked cluster does not open";
    press("Cluster_1");
    EXPECT_TRUE(csCluster::hasCluster);
    EXPECT_TRUE(logged("ONCLUSTER"));
    run(3.f);  // the entries pop in one after another
    EXPECT_TRUE(find("Level_25") && find("Level_25")->activeInHierarchy());
    press("Level_3");
    EXPECT_NE(LevelShared::lvl_json.find("\"Level_Number\":3"), std::string::npos) << LevelShared::lvl_json;
    EXPECT_TRUE(logged("UI LEVEL JSON: "));
    EXPECT_TRUE(csLevel_Info::LevelInfo_open);
    EXPECT_EQ(textOf(find("txtLevel")), "LEVEL: 3");
    run(0.5f);
    press("btn_PlayLevel");
    EXPECT_FALSE(LevelShared::Tutorial);
    EXPECT_TRUE(logged("USE COMP SEQUENCE: "));
    run(8.f);
    EXPECT_TRUE(inLevelScene());
    // The level is checked again after the departure, because a tutorial that is due replaces the
    // chosen level at the play request. Here none is due, so the choice made on the map must
    // survive the whole sequence.
    EXPECT_NE(LevelShared::lvl_json.find("\"Level_Number\":3"), std::string::npos) << "the chosen level is played";
}

TEST_F(MenuScene, TutorialDueReplacesTheChosenLevel) {
    // With 0 the tutorial is still due. Play then puts the first table entry in place of whatever
    // level was chosen, here a planted one.
    returningPlayer(0);
    LevelShared::lvl_json = "{\"Level_type\":1}";
    load();
    arrive();
    EXPECT_TRUE(shown(find("Play"))) << "without the tutorial the play button is the way on";
    EXPECT_EQ(textOf(find("txtMissionText")), "Start");
    press("Play");
    EXPECT_TRUE(LevelShared::Tutorial);
    EXPECT_EQ(LevelShared::lvl_json, LevelTable::builtin()[0]);
    run(8.f);
    EXPECT_TRUE(inLevelScene());
}

TEST_F(MenuScene, PowerCheckOfThePlayRequest) {
    returningPlayer(1);
    store.setInt("power", 0);
    csMainMenu_2::infinite_power = false;
    load();
    arrive();
    menu()->PlayLevel();
    run(0.8f);
    EXPECT_TRUE(menu()->NoPower);
    EXPECT_TRUE(shown(find("OutOfPower")));
    // Ten seconds is longer than the eight in which an accepted request reaches the level scene,
    // so staying in the menu means the request was refused and is not merely late.
    run(10.f);
    EXPECT_FALSE(inLevelScene());

    // Recharging costs 100 jewels and gives 5 power.
    press("btn_Recharge");
    // The price comes off the 250 jewels of the returning player, leaving 150, and the same 100 is
    // entered in the count of spent jewels.
    EXPECT_EQ(store.getInt("jewelry"), 150);
    EXPECT_EQ(store.getInt("spent_jewelry"), 100);
    EXPECT_EQ(store.getInt("power"), 5);
    run(0.8f);
    EXPECT_FALSE(menu()->NoPower);

    csMainMenu_2::infinite_power = true;
    store.setInt("power", 0);
    menu()->PlayLevel();
    // No frame runs between the request and this check, so the 5 is stored inside PlayLevel
    // itself. The same empty store that was refused above now leads to a departure.
    EXPECT_EQ(store.getInt("power"), 5) << "unlimited power is stored as 5 before the check";
    run(8.f);
    EXPECT_TRUE(inLevelScene());
}

TEST_F(MenuScene, BackClosesWhatIsOpenOneAtATime) {
    returningPlayer(1);
    load();
    arrive();
    // With nothing open, back raises the quit question, and a second press takes it away again.
    // The waits let each change finish before the next press.
    input.pressBack();
    run(0.8f);
    EXPECT_TRUE(menu()->QuitApp);
    input.pressBack();
    run(0.8f);
    EXPECT_FALSE(menu()->QuitApp);
    EXPECT_FALSE(shown(find("QuitApp")));
    // The menu's own Quit button asks the same question.
    press("btn_Quit");
    run(0.8f);
    EXPECT_TRUE(menu()->QuitApp);
    input.pressBack();
    run(0.8f);
    EXPECT_FALSE(menu()->QuitApp);

    press("Cluster_1");
    run(3.f);
    press("Level_1");
    input.pressBack();
    run(0.6f);
    EXPECT_FALSE(csLevel_Info::LevelInfo_open) << "the info panel closes first";
    EXPECT_TRUE(csCluster::hasCluster);
    // A press closes one layer only. The cluster was still selected after the info panel closed,
    // so it takes this second press to deselect it.
    input.pressBack();
    frame();
    EXPECT_FALSE(csCluster::hasCluster);
    EXPECT_TRUE(logged("DESELECT"));
}

// Clicks that can do nothing yet are answered with a line that says what is missing.
TEST_F(MenuScene, ClicksThatCanDoNothingYetSayWhatIsMissing) {
    returningPlayer(1);
    load();
    arrive();
    press("Cluster_2");
    EXPECT_FALSE(csCluster::hasCluster);
    EXPECT_TRUE(menu()->Hint_obj->activeSelf());
    // The line names what remains, not the threshold. No level is completed, so 13 - 0 = 13; for
    // the chest below, 20 - 17 = 3 stars.
    EXPECT_EQ(menu()->txtHint->text(), "Complete 13 more levels to open this cluster");
    run(3.f);
    EXPECT_FALSE(menu()->Hint_obj->activeSelf()) << "the line goes again";
    // Only the static is changed, not the store, so the hint is worked out from the static at the
    // moment of the click.
    LevelShared::StarChest_Stars = 17;
    press("StarChest");
    EXPECT_EQ(menu()->txtHint->text(), "Win 3 more stars to open the chest");
    // An open cluster opens without a word.
    run(3.f);
    press("Cluster_1");
    EXPECT_TRUE(csCluster::hasCluster);
    EXPECT_FALSE(menu()->Hint_obj->activeSelf());
}

// The grid of a selected cluster: on its dark plate, and the entry under the pointer
// grows toward the viewer so that it lies over its neighbours, its number included.
TEST_F(MenuScene, AHoveredLevelEntryGrowsInFrontOfItsNeighbours) {
    returningPlayer(1);
    load();
    arrive();
    press("Cluster_1");
    run(3.f);
    ASSERT_TRUE(csCluster::hasCluster);
    EXPECT_TRUE(shown(find("GridPlate")));
    platform::GameObject* hovered = find("Level_7");
    platform::GameObject* below = find("Level_12");
    ASSERT_TRUE(hovered && below);
    for (int i = 0; i < 100; ++i) {
        // The hover is raised again before each of the 100 frames, as for a pointer resting on the
        // entry, so the growth has time to build up.
        events::dHover.raise(hovered);
        frame();
    }
    EXPECT_GT(hovered->transform().localScale().x, 0.2f);
    // A smaller z is nearer the viewer. The entry must come more than one unit in front of its
    // neighbour; raising the hover with null afterwards lets it sink back to the same depth within
    // 0.05.
    EXPECT_LT(hovered->transform().position().z, below->transform().position().z - 1.f);
    events::dHover.raise(nullptr);
    run(3.f);
    EXPECT_NEAR(hovered->transform().position().z, below->transform().position().z, 0.05f) << "back in its place";
    input.pressBack();
    frame();
    EXPECT_FALSE(shown(find("GridPlate")));
}

TEST_F(MenuScene, TheLogoStepsOutOfTheWayOfAnOpenLevelGrid) {
    returningPlayer(1);
    LevelShared::StarsColected = 2;  // a return with stars brings the logo in
    load();
    arrive();
    platform::GameObject* logo = find("Logo");
    ASSERT_TRUE(logo);
    EXPECT_TRUE(shown(logo));
    press("Cluster_1");
    run(1.f);
    ASSERT_TRUE(csCluster::hasCluster);
    EXPECT_FALSE(shown(logo)) << "the grid would cover half of it";
    input.pressBack();
    run(1.f);
    EXPECT_FALSE(csCluster::hasCluster);
    EXPECT_TRUE(shown(logo));
}

TEST_F(MenuScene, MissingControllerStopsThePointerButNotTheBackButton) {
    returningPlayer(1);
    load();
    arrive();
    input.setConnected(false);
    frame();
    frame();
    EXPECT_TRUE(shown(find("MissingController")));
    // This cluster is open to any player, so only the missing controller can be what stops the
    // press. Back still raises the quit question, which leaves the player a way out.
    press("Cluster_1");
    EXPECT_FALSE(csCluster::hasCluster);
    input.pressBack();
    run(0.8f);
    EXPECT_TRUE(menu()->QuitApp);
}

TEST_F(MenuScene, RestartDeletesEverythingAndStartsAfresh) {
    returningPlayer(1);
    store.setInt("lvl_1", 1);
    load();
    arrive();
    menu()->RestartData();
    frame();
    frame();
    EXPECT_EQ(store.getInt("lvl_1"), 0);
    EXPECT_EQ(store.getInt("very_first_start"), 1);
    // The first load was that of a returning player and logs no first start, so the single entry
    // belongs to the restart. Two entries would mean that the fresh start had run twice.
    EXPECT_EQ(engine->log().count("VERY FIRST START"), 1u);
}

}  // namespace
}  // namespace quellix::testing

namespace quellix::testing {
namespace {

// The clusters' labels face the player's ship wherever the cluster sits on the map, and
// read the right way round (a panel shows its face against its forward).
TEST_F(MenuScene, ClusterLabelsFaceThePlayersShip) {
    returningPlayer(1);
    load();
    frame();
    const platform::Vec3 ship = find("Player")->transform().position();
    for (const char* name : {"Cluster_1", "Cluster_4", "Cluster_5", "Cluster_8"}) {
        SCOPED_TRACE(name);
        const platform::GameObject* label = find(name)->find("label_pivot/label");
        ASSERT_NE(label, nullptr);
        const platform::Vec3 away = glm::normalize(label->transform().position() - ship);
        // The label's forward must point away from the ship, since its readable side is the
        // opposite one. A dot product above 0.995 allows under 6 degrees of error, and 0.95 for
        // the upward part of up allows about 18 degrees of tilt.
        EXPECT_GT(glm::dot(label->transform().forward(), away), 0.995f);
        EXPECT_GT(label->transform().up().y, 0.95f) << "kept upright";
    }
}

}  // namespace
}  // namespace quellix::testing
