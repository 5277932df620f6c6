// The mine level in the real level scene: layouts and their mines (malformed ones stop at
// the broken mine with a log line), the ship's route from mine to mine, the win 2.125 s
// after the last mine, and the tutorial played through the pointer.
#include <gtest/gtest.h>

#include "level/LevelManager.h"
#include "autoplay/PointerRig.h"
#include "input/csClick.h"
#include "level/csMineLevel.h"
#include "level/csPlayer.h"
#include "model/_Color.h"
#include "model/events.h"
#include "support/ChainScene.h"
#include "support/LevelScene.h"
#include "track/csSphere.h"
#include "track/curve_path.h"
#include "platform/core/CompilerQuirks.h"

using quellix::_Color;
using quellix::csMineLevel;
using quellix::csSphere;
using quellix::curve_path;
using quellix::LevelManager;
using quellix::LevelShared;
using quellix::platform::GameObject;
using quellix::platform::Vec3;
using quellix::testing::LevelScene;

namespace {

// Loads mine levels from a layout text wrapped in level JSON, then checks the mines, the ship's
// flight and the win. In a layout "#" separates mines; a mine is a model number, "@", and either
// color ids or 0 and a count of random spheres, so "3@1,2#4@0,5" is model 3 with colors 1 and 2,
// then model 4 with five random ones. Tests reach the running level through the static
// LevelManager::_MineLevel and clear mines either by raising dClick or by aiming the pointer.
// Progress is shared in static state such as csSphere::ClickOrder, Click_me_id and LevelShared,
// which the tests read back after running frames.
std::string mineLevel(const std::string& layout, int amo = 15, int colorRange = 3) {
    return R"({"Level_type":3,"Color_Range":)" + std::to_string(colorRange) + R"(,"Amo":)" + std::to_string(amo) +
           R"(,"MineLevel":")" + layout + "\"}";
}

// Mine_list keeps its slot after a cleared mine has been removed, but the handle in it is then
// empty, and the result is null. The index itself has to be below the list's size.
curve_path* trackOf(const csMineLevel& m, std::size_t i) {
    const GameObject* o = m.Mine_list[i].get();
    return o ? o->getComponent<curve_path>() : nullptr;
}

std::vector<int> ids(const curve_path* t) { return quellix::testing::ChainScene::colorIds(t); }

TEST(MineLevel, LayoutTextBuildsItsMinesAndStopsAtABrokenOne) {
    struct Case {
        std::string layout;
        std::vector<std::vector<int>> mines;  // colors of each mine; 0 = any of the range
        // Whether the log must name the mine after the last good one. It is not read for a case
        // without mines, since the loop leaves that case at the refusal.
        bool error;
    };
    // Reading stops at the first broken mine and keeps the ones before it: "3@2#42@1,2#4@3" gives
    // one mine, and the well-formed third is not built either. Numbers after a random count are
    // ignored, so "3@0,5,2,2" is simply five random spheres.
    const std::vector<Case> cases = {
        {"3@0,10", {std::vector<int>(10, 0)}, false},
        {"3@3", {{3}}, false},
        {"3@0,5,2,2", {std::vector<int>(5, 0)}, false},
        {"3@3,1,2,1,3#6@2,1,1,4,2#9@1,5,4,2,1,1,5,6,4,5,3",
         {{3, 1, 2, 1, 3}, {2, 1, 1, 4, 2}, {1, 5, 4, 2, 1, 1, 5, 6, 4, 5, 3}},
         false},
        {"3@0", {}, true},               // the random count is missing
        {"3@1,2#5", {{1, 2}}, true},     // no "@"
        {"3@1,x", {}, true},             // not a whole number
        {"3@1,2#2@1,,3", {{1, 2}}, true},
        {"3@2#42@1,2#4@3", {{2}}, true},  // no mine model 42
        {"3@1,7", {}, true},             // no such color
        {"3@0,0", {}, true},             // a mine without spheres could never be cleared
        {"3@0,40", {}, true},            // more than a mine holds
    };
    for (const Case& c : cases) {
        // The color range is 4, yet one layout names colors 5 and 6 and must still load. The range
        // limits the random colors, not those written out.
        LevelScene s(mineLevel(c.layout, 15, 4), false);
        if (c.mines.empty()) {
            // Without a first mine there is nothing to play: the level is refused.
            s.run(0.05f);
            EXPECT_EQ(s.activeScene(), "Menu") << c.layout;
            EXPECT_TRUE(s.engine().log().contains("Level text refused: MineLevel's first mine")) << c.layout;
            continue;
        }
        const csMineLevel* m = LevelManager::_MineLevel.get();
        ASSERT_NE(m, nullptr) << c.layout;
        EXPECT_TRUE(LevelShared::start_level) << "a mine level plays at once";
        ASSERT_EQ(m->Mine_list.size(), c.mines.size()) << c.layout;
        for (std::size_t i = 0; i < c.mines.size(); ++i) {
            const auto got = ids(trackOf(*m, i));
            // The sizes have to agree before the loop below indexes both lists with the same k,
            // hence an ASSERT and not an EXPECT.
            ASSERT_EQ(got.size(), c.mines[i].size()) << c.layout << " mine " << i;
            for (std::size_t k = 0; k < got.size(); ++k) {
                if (c.mines[i][k] == 0) {
                    EXPECT_GE(got[k], 1) << c.layout;
                    EXPECT_LE(got[k], 4) << c.layout << ": random colors come from the level's range";
                } else {
                    EXPECT_EQ(got[k], c.mines[i][k]) << c.layout << " mine " << i << " sphere " << k;
                }
            }
            EXPECT_FLOAT_EQ(trackOf(*m, i)->t_speed, 0.f) << "a mine's chain never rolls";
        }
        ASSERT_EQ(LevelManager::track_list.size(), c.mines.size()) << "the mines' tracks are the level's tracks";
        // The log counts mines from 1, so with one good mine the broken one is "mine 2". For a
        // sound layout of three the same line would be "mine 4", and it must be absent.
        const std::string line = "Error : MineLevel mine " + std::to_string(c.mines.size() + 1);
        EXPECT_EQ(s.engine().log().contains(line), c.error) << c.layout;
    }
}

TEST(MineLevel, MinesLieInARowBeforeTheStartTurnedAboutTheVertical) {
    LevelScene s(mineLevel("1@1#2@2#3@3"), false);
    const csMineLevel* m = LevelManager::_MineLevel.get();
    ASSERT_EQ(m->Mine_list.size(), 3u);
    // Mines are 75 units apart and the last lies 75 before the origin, so the first of three is at
    // -3 * 75 = -225.
    const float z[3] = {-225.f, -150.f, -75.f};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& t = m->Mine_list[i]->transform();
        EXPECT_FLOAT_EQ(t.position().z, z[i]);
        for (const float v : {t.position().x, t.position().y}) {
            // Sideways offsets are whole numbers from -25 to 24; the value equals its own floor
            // only when it has no fraction.
            EXPECT_EQ(v, std::floor(v));
            EXPECT_GE(v, -25.f);
            EXPECT_LE(v, 24.f);
        }
        const Vec3 fwd = t.forward();
        EXPECT_NEAR(fwd.y, 0.f, 1e-5f);
        // For a turn about the vertical, the z part of the forward vector is the cosine of the
        // angle, so 45 degrees gives the lower limit of about 0.707 and a smaller turn gives more.
        EXPECT_GE(fwd.z, std::cos(glm::radians(45.f)) - 1e-5f) << "turned by at most 45 degrees";
        // The chain of one sits in the middle of its track.
        const curve_path* track = trackOf(*m, i);
        EXPECT_NEAR(track->path_length, 60.f, 0.01f);
    }
    s.run(2.f);
    // The track is 60 units long and its middle is 30; the single sphere comes to rest one unit
    // before that, at 29. The two seconds run above give it time to settle.
    EXPECT_NEAR(trackOf(*m, 0)->Sphere_List.front()->position, 30.f - 1.f, 1e-3f);
}

TEST(MineLevel, EveryMineHoldsTwentyFiveSpheresOnItsTrack) {
    // Becomes "1@0,25#2@0,25" and so on up to model 9, so a single level holds each of the nine
    // models with a full chain.
    std::string layout;
    QX_BOGUS_RESTRICT_BEGIN
    for (int n = 1; n <= 9; ++n) layout += (n > 1 ? "#" : "") + std::to_string(n) + "@0,25";
    QX_BOGUS_RESTRICT_END
    LevelScene s(mineLevel(layout), false);
    const csMineLevel* m = LevelManager::_MineLevel.get();
    ASSERT_EQ(m->Mine_list.size(), 9u);
    // Lets the chains settle along their tracks first, as the checks below compare resting places.
    s.run(4.f);
    for (std::size_t i = 0; i < 9; ++i) {
        const curve_path* t = trackOf(*m, i);
        ASSERT_EQ(t->Sphere_List.size(), 25u);
        for (const csSphere* sp : t->Sphere_List) {
            EXPECT_GT(sp->position, 0.f) << "mine " << i + 1;
            EXPECT_LT(sp->position, t->path_length) << "mine " << i + 1;
            Vec3 on;
            // PointAt turns a distance along the track into a world point and reports whether it
            // could. Comparing it with the sphere's transform shows that the sphere is drawn where
            // the chain's numbers put it.
            ASSERT_TRUE(t->PointAt(sp->t_position, on));
            EXPECT_LT(glm::distance(on, sp->transform().position()), 1e-3f) << "mine " << i + 1;
        }
        // Spheres of one chain never overlap, across a bend either.
        for (std::size_t a = 0; a < t->Sphere_List.size(); ++a)
            for (std::size_t b = a + 1; b < t->Sphere_List.size(); ++b)
                EXPECT_GT(glm::distance(t->Sphere_List[a]->transform().position(), t->Sphere_List[b]->transform().position()),
                          1.9f)
                    << "mine " << i + 1 << " spheres " << a << " " << b;
    }
}

TEST(MineLevel, ShipFliesMineToMineAndTheLevelIsWonAfterTheLast) {
    LevelScene s(mineLevel("3@1#2@2#4@3"), false);
    csMineLevel* m = LevelManager::_MineLevel.get();
    const GameObject* ship = LevelShared::static_Player.get();
    const GameObject* cam = s.engine().findByTag("MainCamera");
    ASSERT_TRUE(m && ship && cam);
    auto mineAt = [&](int i) { return m->Mine_list[static_cast<std::size_t>(i)]->transform().position(); };
    // Hits the mine's front sphere with its own color. The mines in this layout hold one sphere
    // each, so a single hit clears a mine.
    auto clear = [&](int i) {
        csSphere* sp = trackOf(*m, static_cast<std::size_t>(i))->Sphere_List.front();
        quellix::events::dClick.raise(&sp->gameObject(), sp->ball_color, "");
    };
    ASSERT_TRUE(s.runUntil([&] { return glm::distance(ship->transform().position(), mineAt(0)) < 1.f; }, 12.f));
    EXPECT_LT(glm::distance(cam->transform().position(), ship->transform().position()), 5.f) << "the view rides along";

    clear(0);
    EXPECT_TRUE(s.engine().log().contains("MineDestroyed"));
    // 2.09 s is just short of the 2.125 s delay and the further 0.06 s passes it, which pins the
    // step to the next mine between 2.09 and 2.15 s.
    s.run(2.09f);
    EXPECT_EQ(m->curent_mine, 0);
    s.run(0.06f);
    EXPECT_EQ(m->curent_mine, 1);
    // 2.09 + 0.06 + 0.4 is 2.55 s since the clearing, just past the 2.5 s after which the mine is
    // removed.
    s.run(0.4f);
    EXPECT_FALSE(m->Mine_list[0]) << "a cleared mine is removed 2.5 s after its clearing";
    ASSERT_TRUE(s.runUntil([&] { return glm::distance(ship->transform().position(), mineAt(1)) < 1.f; }, 12.f));

    // The level counts clearings and does not ask which mine was cleared: with mine 1 current,
    // clearing mine 2 moves the counter to 2, and the level is complete only after the third
    // clearing, that of mine 1.
    clear(2);  // out of turn: it still advances by one
    s.run(2.2f);
    EXPECT_EQ(m->curent_mine, 2);
    EXPECT_FALSE(m->LevelComplete);
    clear(1);
    s.run(2.09f);
    EXPECT_FALSE(m->LevelComplete);
    EXPECT_FALSE(LevelShared::Win);
    s.run(0.06f);
    EXPECT_TRUE(m->LevelComplete);
    // LevelComplete is checked first and Win one frame later, so code that waits for the win must
    // not expect both in the same frame.
    s.engine().runFrame(1.f / 72.f);
    EXPECT_TRUE(LevelShared::Win);
    EXPECT_TRUE(s.engine().log().contains("crt_WinAct_MineLevel()"));
    EXPECT_EQ(quellix::csPlayer::rout_pos, csMineLevel::kHome);
    ASSERT_TRUE(s.runUntil([&] { return glm::distance(ship->transform().position(), csMineLevel::kHome) < 5.f; }, 15.f));
    EXPECT_TRUE(s.lm()->MissionComplete_obj->activeSelf());
    EXPECT_EQ(s.lm()->_Health, 1000);
}

// The tutorial through the pointer: the guided order, the pointer on the next sphere, the
// gun turning by itself after each hit, and the bomb its last reactions load.
TEST(MineLevel, TutorialIsPlayedInItsGuidedOrderAndStoresItsCompletion) {
    // Amo 7 is exactly what the tutorial needs: six guided shots and the bomb at the end.
    const std::string tutorial =
        R"({"Level_type":3,"Color_Range":3,"Amo":7,"planet":"mars","MineLevel":"3@3,1,2,1,3#6@2,1,1,4,2#9@1,5,4,2,1,1,5,6,4,5,3"})";
    LevelScene s(tutorial, false, true);
    csMineLevel* m = LevelManager::_MineLevel.get();
    auto* click = s.engine().findComponent<quellix::csClick>();
    const GameObject* ship = LevelShared::static_Player.get();
    ASSERT_TRUE(m && click && ship);
    ASSERT_EQ(csSphere::ClickOrder.size(), 6u);
    // Pairs of mine index and sphere index, both from 0. The first, {0, 2}, is the middle sphere
    // of "3,1,2,1,3"; the order inside the last mine is 4, 3, 5 and so not simply left to right.
    const int expected[6][2] = {{0, 2}, {1, 1}, {1, 2}, {2, 4}, {2, 3}, {2, 5}};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(csSphere::ClickOrder[static_cast<std::size_t>(k)].get(),
                  trackOf(*m, static_cast<std::size_t>(expected[k][0]))
                      ->Sphere_List[static_cast<std::size_t>(expected[k][1])]);
    EXPECT_EQ(click->cShoot, _Color::Zolta);

    // True once the ship is within 1 unit of the mine and no sphere is being pulled, paused or
    // still sliding to its place. Shots wait for this, as a sphere in motion would no longer be
    // where the pointer was aimed. A mine already removed has no track and counts as not at rest.
    auto atRest = [&](int mine) {
        const curve_path* t = trackOf(*m, static_cast<std::size_t>(mine));
        if (!t || glm::distance(ship->transform().position(), m->Mine_list[static_cast<std::size_t>(mine)]->transform().position()) > 1.f)
            return false;
        for (const csSphere* sp : t->Sphere_List)
            if (sp->Atraction || sp->atraction_ball || sp->PauseSphere || std::abs(sp->t_position - sp->position) > 0.05f)
                return false;
        return true;
    };
    // Aims for three frames so the pointer can follow, then aims once more because those frames
    // may have moved the ship or the target, and pulls the trigger for one frame.
    auto shoot = [&](csSphere* target) {
        s.run(0.15f);  // past the gun's rate limit
        for (int i = 0; i < 3; ++i) {
            quellix::PointerRig::aim(s.engine(), s.input, target->transform().position());
            s.engine().runFrame(1.f / 72.f);
        }
        quellix::PointerRig::aim(s.engine(), s.input, target->transform().position());
        s.input.pressTrigger();
        s.engine().runFrame(1.f / 72.f);
    };

    ASSERT_TRUE(s.runUntil([&] { return atRest(0); }, 15.f));
    // Out of order: nothing at all happens.
    shoot(trackOf(*m, 0)->Sphere_List.front());
    EXPECT_TRUE(s.engine().log().contains("not me"));
    EXPECT_EQ(LevelShared::ShootCount, 0);
    EXPECT_EQ(trackOf(*m, 0)->Sphere_List.size(), 5u);

    // The gun's colors in turn, starting with the one it holds at the start. Step 3 is back at the
    // first color, since 3 % 3 is 0.
    const quellix::platform::Color cycle[3] = {_Color::Zolta, _Color::Plava, _Color::Crvena};
    for (int k = 0; k < 6; ++k) {
        const int mine = expected[k][0];
        // Between mines this wait also covers the flight: the step goes on only when the level has
        // moved to the mine that holds the next sphere.
        ASSERT_TRUE(s.runUntil([&] { return m->curent_mine == mine && atRest(mine); }, 15.f)) << "step " << k;
        csSphere* next = csSphere::ClickOrder[static_cast<std::size_t>(k)].get();
        ASSERT_NE(next, nullptr);
        s.engine().runFrame(1.f / 72.f);  // the pointer moves on in the frame after a hit
        const GameObject* pointer = s.lm()->ClickMe_geo.get();
        EXPECT_TRUE(pointer->activeSelf());
        EXPECT_NEAR(glm::distance(pointer->transform().position(), next->transform().position()), 1.5f, 0.2f) << "step " << k;
        EXPECT_EQ(click->cShoot, cycle[k % 3]) << "step " << k;
        shoot(next);
        EXPECT_EQ(csSphere::Click_me_id, k + 1);
        EXPECT_EQ(LevelShared::ShootCount, k + 1);
        EXPECT_EQ(click->cShoot, cycle[(k + 1) % 3]) << "the gun turns by itself after the hit";
    }
    ASSERT_TRUE(s.runUntil([&] { return atRest(2) && LevelShared::POWERUP == "Powerup_Explosion"; }, 10.f))
        << "the last mine's reactions load the bomb";
    EXPECT_FALSE(s.lm()->ClickMe_geo->activeSelf());
    // With the guide done, only the bomb is taken.
    shoot(trackOf(*m, 2)->Sphere_List.front());
    EXPECT_TRUE(s.engine().log().contains("posledna"));
    ASSERT_TRUE(s.runUntil([] { return LevelShared::Win; }, 8.f));
    // Six guided hits and the bomb make 7; the shot refused at the start is not among them.
    EXPECT_EQ(LevelShared::ShootCount, 7);
    EXPECT_FALSE(LevelShared::Tutorial);
    EXPECT_EQ(LevelShared::StarsColected, -1) << "the tutorial gives no stars";
    EXPECT_FALSE(s.lm()->Ui_Stars_GRP->activeSelf()) << "and its HUD shows no star row filling up";
    EXPECT_EQ(s.store().getInt("tutorial"), 1);
    // Runs on past the win, so that stars handed out late by the ending would be noticed too.
    s.run(3.f);
    EXPECT_EQ(LevelShared::StarsColected, -1);
}

TEST(MineLevel, ParseMineReadsTheGrammar) {
    csMineLevel::MineSpec layout;
    std::string error;
    ASSERT_TRUE(csMineLevel::parseMine("9@0,12,x", layout, error));
    // The text after the count, here "x", is not looked at once the mine is random, whereas a list
    // of color ids is read to its end.
    EXPECT_EQ(layout.model, "9");
    EXPECT_TRUE(layout.random);
    EXPECT_EQ(layout.count, 12);
    // The same layout object is filled again, so the three ids also show that a call leaves
    // nothing of the mine read before.
    ASSERT_TRUE(csMineLevel::parseMine("12@6,5,4", layout, error));
    EXPECT_EQ(layout.model, "12");
    EXPECT_EQ(layout.ids, (std::vector<int>{6, 5, 4}));
    // Covers a missing "@", a missing list or count, an empty entry after a trailing comma,
    // negative numbers, and a blank before a comma. The result is false even though layout still
    // holds data from the calls above.
    for (const char* bad : {"", "3", "@", "3@", "3@0,", "3@-1", "3@1,2,", "3@0,-4", "3@1 ,2"})
        EXPECT_FALSE(csMineLevel::parseMine(bad, layout, error)) << bad;
}

}  // namespace
