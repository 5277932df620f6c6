// The meteor-belt bonus level: its 51-second timeline in the real level scene (power paid
// back, jewelry handed to the menu, the warp-out, the menu), the belt laid ahead of the
// moving ship, and an asteroid bursting at any gun color.
#include <gtest/gtest.h>

#include "content/ChainEffectContent.h"
#include "content/SphereContent.h"
#include "level/csAsteroid.h"
#include "level/csMeteorBeltLevel.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/UIText.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "model/Level.h"
#include "model/events.h"
#include "support/ChainScene.h"
#include "support/LevelScene.h"
#include "track/csSphere.h"

using quellix::csSphere;
using quellix::LevelShared;
using quellix::platform::GameObject;
using quellix::platform::Vec3;
using quellix::testing::LevelScene;

namespace {

// Runs the meteor-belt level and single asteroids inside a live engine, frame by frame, and
// compares what the game leaves behind with fixed numbers. The probe structs are attached to the
// game's static events and record what is raised; events reach a probe by its address, so it is
// detached before it goes out of scope. LevelScene tests load a level from its JSON text, while
// ChainScene tests set up a bare player by hand. Level state such as static_Player and
// infinite_power is static and outlives a scene, so tests that set it by hand put it back at the
// end.
struct ChanceProbe {
    std::vector<int> pct;
    void on(quellix::platform::Transform*, int p) { pct.push_back(p); }
};

// Keeps the chapters in the order they arrive, so one comparison with {6, 2} checks the order and
// also that no third chapter was announced.
struct ChapterProbe {
    std::vector<int> got;
    void on(int chapter) { got.push_back(chapter); }
};

struct HitProbe {
    int hits = 0;
    void on(GameObject*, quellix::platform::Color) { ++hits; }
};

TEST(MeteorBelt, TimelinePaysBackPowerHandsOverJewelryAndReturnsAfter51Seconds) {
    // With this off, loading the level charges power: the store starts at 3 and holds 2
    // afterwards. The flag is static, so it is turned on again after the inner block has destroyed
    // the scene.
    LevelShared::infinite_power = false;
    {
        LevelScene s(R"({ "Level_type":4})", false, false, {{"power", 3}, {"jewelry_add", 0}});
        auto* lm = s.lm();
        ChapterProbe chapters;
        // Attached after the scene is built, so the 6 expected below has to be raised by the
        // running timeline and not during construction.
        LevelShared::dComputer_Chapter.attach<&ChapterProbe::on>(&chapters);
        EXPECT_EQ(s.store().getInt("power"), 2) << "the level takes one power on loading";
        EXPECT_FALSE(LevelShared::start_level) << "the bonus level runs on its own timeline";
        // Runs until the level's own clock reaches t. The limit of t + 1 seconds makes a stalled
        // clock fail the surrounding ASSERT instead of running on for ever.
        auto at = [&](float t) { return s.runUntil([&] { return s.engine().time().timeSinceLevelLoad() >= t; }, t + 1.f); };
        ASSERT_TRUE(at(10.f));
        // The ship drives through the belt and the belt is laid ahead of it.
        const GameObject* ship = LevelShared::static_Player.get();
        // The bound is z > -400. The ship drives 12 units a second, so ten seconds cover about 120
        // units and a start at -500 ends near -380.
        EXPECT_GT(ship->transform().position().z, -500.f + 100.f);
        // One rock is laid for every 2.5 units of travel, so about 120 units give some 48; asking
        // for more than 30 leaves a margin.
        EXPECT_GT(s.engine().findAllByTag("ball").size(), 30u);
        // Set by hand instead of catching jewels. The store was seeded with jewelry_add 0, so the
        // 7 read later must have come from this field.
        lm->Jewelry_Colected = 7;
        EXPECT_EQ(LevelShared::StarsColected, 3);

        // Checks come in pairs around a moment: 2 power at 44.4 s and 3 at 44.6 s place the
        // payback near 44.5 s. The pair 49.4 and 49.6 does the same for the warp-out.
        ASSERT_TRUE(at(44.4f));
        EXPECT_EQ(s.store().getInt("power"), 2);
        ASSERT_TRUE(at(44.6f));
        EXPECT_EQ(s.store().getInt("power"), 3) << "the bonus gives back the power it took";
        EXPECT_EQ(s.store().getInt("jewelry_add"), 7);
        EXPECT_EQ(chapters.got, (std::vector<int>{6, 2})) << "the bonus begins and ends with the narrator";
        // Its result is seen before the warp: the jewels caught, and no button to wait for.
        ASSERT_TRUE(at(46.f));
        EXPECT_TRUE(lm->MissionComplete_obj->activeInHierarchy());
        EXPECT_EQ(lm->MissionResult_txt->getComponent<quellix::platform::UIText>()->text(), "Jewels +7");
        EXPECT_EQ(s.engine().findByName("btn_MissionComplete"), nullptr);
        ASSERT_TRUE(at(49.4f));
        EXPECT_FALSE(LevelShared::MeteorBeltComplete);
        ASSERT_TRUE(at(49.6f));
        EXPECT_TRUE(LevelShared::MeteorBeltComplete);
        EXPECT_NE(ship->find("Worp_drive"), nullptr) << "the warp-out rides on the ship";
        ASSERT_TRUE(at(50.6f));
        EXPECT_TRUE(lm->FadeScreen->activeSelf());
        // Still in the game scene at 50.95 s, then at most 0.3 s for the menu to appear, which
        // pins the change to about 51 s.
        ASSERT_TRUE(at(50.95f));
        EXPECT_EQ(s.activeScene(), "GameScene");
        ASSERT_TRUE(s.runUntil([&] { return s.activeScene() == "Menu"; }, 0.3f));
        EXPECT_EQ(LevelShared::StarsColected, 3);
        // chapters was declared after s and so is destroyed first; detaching here keeps the event
        // from calling a dead probe while the scene is torn down.
        LevelShared::dComputer_Chapter.detach<&ChapterProbe::on>(&chapters);
    }
    LevelShared::infinite_power = true;
}

TEST(MeteorBelt, StarFieldFollowsTheShipUntilTheWarpOut) {
    LevelScene s(R"({ "Level_type":4})", false);
    const GameObject* ship = LevelShared::static_Player.get();
    const GameObject* stars = s.engine().findByName("StarField");
    ASSERT_TRUE(ship && stars);
    s.run(5.f);
    EXPECT_LT(glm::distance(stars->transform().position(), ship->transform().position()), 1e-3f);
    // Sets the flag by hand instead of waiting out the timeline to about 49.5 s. It is static, so
    // it is cleared again at the end for the tests that follow.
    LevelShared::MeteorBeltComplete = true;
    // Read before another frame runs, so the exact comparison a second later catches even the
    // smallest movement of the field.
    const Vec3 held = stars->transform().position();
    s.run(1.f);
    EXPECT_EQ(stars->transform().position(), held);
    LevelShared::MeteorBeltComplete = false;
}

TEST(MeteorBelt, AsteroidsAreLaidAheadOfTheShipOnlyWhileItMoves) {
    quellix::testing::ChainScene scene(4);
    GameObject* player = scene.engine.createObject("Player");
    LevelShared::static_Player = player;
    scene.engine.createObject("MeteorBeltLevel")->addComponent<quellix::csMeteorBeltLevel>();
    auto balls = [&] { return scene.engine.findAllByTag("ball"); };
    scene.run(1.f);
    EXPECT_TRUE(balls().empty()) << "a ship standing at the origin lays nothing";
    // 2.4 units from the origin is just short of the 2.5 that lay a rock; the move to 2.6 below
    // crosses it and lays exactly one.
    player->transform().setPosition(Vec3(0.f, 0.f, 2.4f));
    scene.run(0.5f);
    EXPECT_TRUE(balls().empty());
    // Turned to face +x: "ahead" is the ship's own forward.
    player->transform().setRotation(quellix::platform::AngleAxisDegrees(90.f, quellix::platform::kUp));
    player->transform().setPosition(Vec3(0.f, 0.f, 2.6f));
    scene.run(0.5f);
    ASSERT_EQ(balls().size(), 1u);
    const GameObject* rock = balls()[0];
    // Converts the rock's place into the ship's own space, so z means "ahead" whichever way the
    // ship faces. Turned to +x at (0, 0, 2.6), a rock at world (120, 0, 2.6) has local z 120.
    const Vec3 local = player->transform().inverseTransformPoint(rock->transform().position());
    EXPECT_GE(local.z, 100.f - 1e-3f);
    EXPECT_LT(local.z, 150.f);
    EXPECT_NEAR(local.z, std::round(local.z), 1e-3f) << "a whole number of units ahead";
    EXPECT_LE(std::abs(local.x), 100.f + 1e-3f);
    EXPECT_LE(std::abs(local.y), 100.f + 1e-3f);
    const float scale = rock->transform().localScale().x;
    EXPECT_GE(scale, 0.05f);
    EXPECT_LE(scale, 12.5f);
    bool rocky = false;
    for (int k = 1; k <= 5; ++k) rocky = rocky || rock->findInDescendants("asteroid_" + std::to_string(k));
    EXPECT_TRUE(rocky) << "it looks like one of the five rocks";
    // Every 2.5 units of travel lays one more.
    for (int i = 1; i <= 4; ++i) {
        // Each step moves 2.6 units along x alone, just over the 2.5 needed, so the four steps add
        // four rocks to the first one and make five.
        player->transform().setPosition(Vec3(2.6f * static_cast<float>(i), 0.f, 2.6f));
        scene.run(0.05f);
    }
    EXPECT_EQ(balls().size(), 5u);
    LevelShared::static_Player.reset();
}

TEST(MeteorBelt, AnAsteroidBurstsAtAnyGunColorWithoutAMove) {
    for (const auto& gun : {quellix::_Color::Bela, quellix::_Color::Crvena, quellix::_Color::Plava}) {
        LevelScene s(R"({ "Level_type":4})", false);
        ASSERT_TRUE(s.runUntil([&] { return !s.engine().findAllByTag("ball").empty(); }, 3.f));
        s.engine().runFrame(1.f / 72.f);  // its look is made
        GameObject* rock = s.engine().findAllByTag("ball").front();
        // A size other than 1 is forced on the rock, so that the burst's scale of 3 can only have
        // been taken from it.
        rock->transform().setLocalScale(3.f);
        ChanceProbe chance;
        HitProbe hits;
        LevelShared::dJewelry_Chance.attach<&ChanceProbe::on>(&chance);
        quellix::events::dBall_hit.attach<&HitProbe::on>(&hits);
        const std::size_t before = s.engine().objectCount();
        // Raises the click event directly, without aiming or a trigger. The checks right after it
        // need no frame in between, so the reaction has to happen inside the raise.
        quellix::events::dClick.raise(rock, gun, "");
        LevelShared::dJewelry_Chance.detach<&ChanceProbe::on>(&chance);
        quellix::events::dBall_hit.detach<&HitProbe::on>(&hits);
        // The rock is only marked for destruction here, so the pointer can still be read; it is
        // not used again once the next frame has run.
        EXPECT_TRUE(rock->destroyPending());
        // One hit asks for a jewel twice, first with 100 percent and then with 50, and the order
        // of the two calls matters to this comparison.
        EXPECT_EQ(chance.pct, (std::vector<int>{100, 50}));
        EXPECT_EQ(hits.hits, 0);
        EXPECT_EQ(LevelShared::ShootCount, 0);
        s.engine().runFrame(1.f / 72.f);
        EXPECT_EQ(s.lm()->txtShootsLeft->getComponent<quellix::platform::UIText>()->text(), "FREE") << "the moves button counts nothing here";
        EXPECT_GT(s.engine().objectCount(), before);
        const GameObject* burst = s.engine().findByName("Meteor_explode");
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->transform().localScale(), Vec3(3.f)) << "the burst is the asteroid's size";
    }
}

TEST(MeteorBelt, ADriftingAsteroidGrowsInDriftsAtThePlayerAndIsGoneBehindIt) {
    quellix::testing::ChainScene scene(4);
    GameObject* player = scene.engine.createObject("Player");
    player->transform().setPosition(Vec3(0.f, 0.f, -10.f));
    LevelShared::static_Player = player;
    GameObject* rock = scene.engine.createObject("drifter");
    rock->transform().setPosition(Vec3(30.f, 0.f, 30.f));
    rock->transform().setLocalScale(2.f);
    rock->addComponent<quellix::platform::Rigidbody>();
    rock->addComponent<quellix::platform::SphereCollider>(0.5f);
    // Added last, because it takes over what is already on the object: the scale of 2 becomes
    // t_scale while the visible scale drops to 0, and the collider's radius goes from 0.5 to 1.25.
    auto* a = rock->addComponent<quellix::csAsteroid>();
    const quellix::platform::Handle<GameObject> alive(rock);
    EXPECT_EQ(rock->transform().localScale(), Vec3(0.f)) << "it grows in from nothing";
    EXPECT_FLOAT_EQ(a->t_scale, 2.f);
    EXPECT_GE(a->force, 1.f);
    EXPECT_LE(a->force, 49.f);
    EXPECT_NEAR(rock->getComponent<quellix::platform::SphereCollider>()->radius(), 1.25f, 1e-6f);
    // From (30, 0, 30) to the player at (0, 0, -10) is (-30, 0, -40), of length 50, so the unit
    // direction is (-0.6, 0, -0.8). A dot product of 1 means the same direction.
    EXPECT_NEAR(glm::dot(a->force_dir, glm::normalize(Vec3(-30.f, 0.f, -40.f))), 1.f, 1e-5f);
    scene.run(0.2f);
    // The scale moves as one vector, 5.25 units a second along the diagonal.
    EXPECT_NEAR(rock->transform().localScale().x, 5.25f * 0.2f / std::sqrt(3.f), 0.04f);
    // Growing to 2 on all three axes is a diagonal of about 3.46 units, which at 5.25 a second
    // takes 0.66 s; with the 0.2 s already run, 0.7 s is enough.
    scene.run(0.5f);
    EXPECT_FLOAT_EQ(rock->transform().localScale().x, 2.f);
    const Vec3 v = rock->getComponent<quellix::platform::Rigidbody>()->velocity();
    EXPECT_GT(glm::dot(glm::normalize(v), a->force_dir), 0.99f) << "pushed towards where the player was";
    // Once 50 units behind the player it is removed.
    ASSERT_TRUE([&] {
        // The handle turns false once the rock is destroyed, which ends the loop early; 5000
        // frames is the limit if that does not happen.
        for (int i = 0; i < 5000 && alive; ++i) scene.frame();
        return !alive;
    }());
    LevelShared::static_Player.reset();
}

}  // namespace

// Levels with a belt of rocks haze the far ones into space; the others keep a clear view.
TEST(MeteorBelt, BeltLevelsHazeTheirViewAndOthersDoNot) {
    struct Case {
        const char* level;
        bool hazed;
    };
    // The last two levels differ in useMeteor alone, so that flag has to be what brings the haze
    // to an ordinary level.
    const Case cases[] = {{R"({"Level_type":4})", true},
                          {R"({"Level_type":1,"Level_Number":2,"Path_ID":2,"useMeteor":true})", true},
                          {R"({"Level_type":1,"Level_Number":2,"Path_ID":2})", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LevelScene s(c.level, false);
        // The condition is never met, so this simply runs the level for 0.1 s before the camera is
        // read.
        s.runUntil([] { return false; }, 0.1f);
        const quellix::platform::Camera* cam = s.engine().renderWorld().mainCamera();
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->fog.enabled, c.hazed);
        // The far rocks fade, the level's play stays clear.
        EXPECT_GT(cam->fog.start, 100.f);
    }
}
