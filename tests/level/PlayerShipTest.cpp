// The player's ship in a level: the two shots it fires at a sphere that set off a
// power-up, its clips by level type, and its route in a mine level.
#include <gtest/gtest.h>

#include <algorithm>

#include "level/LevelManager.h"
#include "effects/csPoerup_hit_fx.h"
#include "level/csMineLevel.h"
#include "level/csPlayer.h"
#include "model/events.h"
#include "platform/scene/Animation.h"
#include "support/LevelScene.h"

using quellix::LevelManager;
using quellix::LevelShared;
using quellix::platform::Animation;
using quellix::platform::GameObject;
using quellix::platform::Vec3;
using quellix::testing::LevelScene;

namespace {

// Loads whole levels and watches the ship that LevelShared::static_Player points to. One test
// raises the power-up event and follows the two effects it spawns; the other compares how the ship
// is moved, by its animation clip in the belt level and by the static route of csPlayer in a mine
// level. Frames have to run after a scene is loaded or a route is set before positions mean
// anything.
TEST(PlayerShip, FiresTwoShotsAtTheHitPointOfAPowerUp) {
    LevelScene s(R"({"Level_type":1,"Level_Number":2,"Path_ID":2})");
    s.run(3.f);  // arrived
    const GameObject* ship = LevelShared::static_Player.get();
    const Vec3 from = ship->transform().position();
    const Vec3 point(4.f, 2.f, 40.f);
    quellix::events::dPoweup_Used.raise(point);
    std::vector<GameObject*> fx;
    for (std::size_t i = 0; i < 2; ++i) {
        GameObject* o = s.engine().findByName("power_hit_fx");
        ASSERT_NE(o, nullptr);
        fx.push_back(o);
        // The lookup goes by name, so renaming the first shot lets the next lookup find the
        // second, and a third lookup finds nothing.
        o->setName("power_hit_fx_seen");
    }
    EXPECT_EQ(s.engine().findByName("power_hit_fx"), nullptr) << "two shots, not more";
    std::vector<float> xs{fx[0]->transform().position().x, fx[1]->transform().position().x};
    // The shots start 5 units to either side of the ship, but the order in which they are found is
    // not fixed, so the x values are sorted before comparing.
    std::sort(xs.begin(), xs.end());
    EXPECT_FLOAT_EQ(xs[0], from.x - 5.f);
    EXPECT_FLOAT_EQ(xs[1], from.x + 5.f);
    for (GameObject* o : fx) EXPECT_EQ(o->getComponent<quellix::csPoerup_hit_fx>()->target, point);
    EXPECT_TRUE(ship->getComponent<Animation>()->isPlaying("ship_shoot"));
    s.run(0.5f);
    for (GameObject* o : fx) EXPECT_LT(glm::distance(o->transform().position(), point), 1.f) << "they home in";
}

TEST(PlayerShip, DrivesThroughTheBeltAndFollowsTheRouteOfAMineLevel) {
    {
        LevelScene s(R"({ "Level_type":4})", false);
        s.run(1.f);
        auto* a = LevelShared::static_Player->getComponent<Animation>();
        EXPECT_TRUE(a->isPlaying("DriveTrough"));
        // Measured after the first second, with the drive under way: two more seconds at 12 units
        // each should add 24.
        const float z = LevelShared::static_Player->transform().position().z;
        s.run(2.f);
        EXPECT_NEAR(LevelShared::static_Player->transform().position().z - z, 24.f, 0.5f) << "12 units a second";
    }
    LevelScene s(R"({"Level_type":3,"MineLevel":"3@1,2"})", false);
    GameObject* ship = LevelShared::static_Player.get();
    auto* a = ship->getComponent<Animation>();
    s.run(0.1f);
    EXPECT_FALSE(a->enabled()) << "in a mine level the route, not the clips, moves the ship";
    auto* player = ship->getComponent<quellix::csPlayer>();
    const Vec3 target(5.f, 6.f, -300.f);
    // The route is static and no frame runs before the mine level is switched off, so this target
    // cannot be overwritten.
    quellix::csPlayer::setRoute(target, quellix::platform::kIdentity);
    // The mine level sets its own route every frame; take it out of the way.
    LevelManager::_MineLevel->setEnabled(false);
    EXPECT_FALSE(player->atPlace);
    // atPlace means near and not arrived: it may turn true up to 5 units away while the ship still
    // moves, and three more seconds bring it within 0.5.
    ASSERT_TRUE(s.runUntil([&] { return player->atPlace; }, 10.f));
    EXPECT_LT(glm::distance(ship->transform().position(), target), 5.f);
    s.run(3.f);
    EXPECT_LT(glm::distance(ship->transform().position(), target), 0.5f);
}

}  // namespace
