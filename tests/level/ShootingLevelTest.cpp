// The shooting level in the real level scene: spheres launched at the player once the
// Lord has opened play, won by 25 matching hits, lost by ten arrivals; what a hit that
// does not match does; and the shelled spheres' batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "level/LevelManager.h"
#include "level/csShooting.h"
#include "level/csSphereShooting.h"
#include "model/_Color.h"
#include "model/events.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "support/ChainScene.h"
#include "support/LevelScene.h"
#include "track/csSphere.h"

using quellix::_Color;
using quellix::csShooting;
using quellix::csSphere;
using quellix::csSphereShooting;
using quellix::LevelManager;
using quellix::LevelShared;
using quellix::platform::Color;
using quellix::platform::GameObject;
using quellix::testing::LevelScene;

namespace {

// The 45 moves leave room for the 25 hits needed to win, so the win test can't run out of them.
const char* kShooting = R"({"Level_type":2,"Level_Number":1,"Color_Range":3,"Amo":45,"ShtLvl_interval":2.0,"planet":"mars"})";

// Collects the launched spheres by tag and by shooting_sphere, which leaves out other objects
// tagged "ball". The pointers are a snapshot: once a sphere is hit or arrives its pointer goes
// stale, so tests ask again after running the scene.
std::vector<csSphere*> flying(quellix::platform::Engine& e) {
    std::vector<csSphere*> out;
    for (GameObject* o : e.findAllByTag("ball"))
        if (auto* s = o->getComponent<csSphere>(); s && s->shooting_sphere) out.push_back(s);
    return out;
}

// Raises the click event directly with the gun's color, so no pointer has to be aimed at a moving
// sphere. The handlers run inside the raise, and results can be checked right after it.
void hit(csSphere* s, const Color& gun) { quellix::events::dClick.raise(&s->gameObject(), gun, ""); }

// Runs until play has started and the first sphere is in the air.
csSphere* firstSphere(LevelScene& s) {
    // The 12 s limit has to cover the opening of play and one launch interval. On a timeout the
    // result is nullptr, which callers must check.
    if (!s.runUntil([&] { return !flying(s.engine()).empty(); }, 12.f)) return nullptr;
    return flying(s.engine()).front();
}

TEST(ShootingLevel, LaunchesPrimariesFromItsSpawnPointsAfterTheInterval) {
    LevelScene s(R"({"Level_type":2,"Level_Number":1,"ShtLvl_interval":1.5})", false);
    csShooting* sh = LevelManager::_Shooting.get();
    ASSERT_NE(sh, nullptr);
    EXPECT_FLOAT_EQ(sh->_interval, 1.5f);
    EXPECT_EQ(sh->origin_list.size(), 5u);
    EXPECT_FALSE(sh->InitSpheres) << "idle until the Lord opens play";
    ASSERT_TRUE(s.runUntil([] { return LevelShared::start_level; }, 10.f));
    EXPECT_TRUE(sh->InitSpheres);
    // 1.4 s lies just short of the 1.5 s interval and the next 0.2 s passes it, so exactly one
    // sphere is expected; a second is not due before 3 s.
    s.run(1.4f);
    EXPECT_TRUE(flying(s.engine()).empty()) << "the first launch waits one interval";
    s.run(0.2f);
    const auto first = flying(s.engine());
    ASSERT_EQ(first.size(), 1u);
    const auto& p = first[0]->transform().position();
    const bool nearSpawn = std::any_of(sh->origin_list.begin(), sh->origin_list.end(), [&](const auto& o) {
        const auto q = o->transform().position();
        // The sphere may start up to 2.6 units from its spawn point in x and y. The z limit of 0.5
        // leaves room for the 0.1 s already flown, about 0.25 units at 2.5 units per second.
        return std::abs(p.x - q.x) <= 2.6f && std::abs(p.y - q.y) <= 2.6f && std::abs(p.z - q.z) < 0.5f;
    });
    EXPECT_TRUE(nearSpawn) << p.x << " " << p.y << " " << p.z;
    // Launches keep coming, each a primary, and fly at the ship at 2.5 units per second.
    const quellix::platform::Vec3 ship = LevelShared::static_Player->transform().position();
    // The same sphere is measured again after the run, so it must still be in flight then. The
    // distance has to shrink by 2.5 * 6 = 15 units, within 0.2.
    const float before = glm::distance(first[0]->transform().position(), ship);
    s.run(6.f);
    const auto all = flying(s.engine());
    // About 7.6 s have passed since play opened, so launches fall due at 1.5, 3, 4.5, 6 and 7.5 s.
    // Asking for four of the five tolerates one that comes late.
    EXPECT_GE(all.size(), 4u);
    for (csSphere* f : all)
        EXPECT_TRUE(f->ball_color == _Color::Crvena || f->ball_color == _Color::Zolta || f->ball_color == _Color::Plava);
    EXPECT_NEAR(before - glm::distance(first[0]->transform().position(), ship), 2.5f * 6.f, 0.2f);
}

TEST(ShootingLevel, WonByTwentyFiveMatchingHits) {
    LevelScene s(kShooting, false);
    csShooting* sh = LevelManager::_Shooting.get();
    ASSERT_NE(sh, nullptr);
    for (int n = 1; n <= csShooting::kGoal; ++n) {
        // Each round takes whatever sphere is in the air, or waits for the next launch when the
        // last hit left none.
        csSphere* f = firstSphere(s);
        ASSERT_NE(f, nullptr) << "hit " << n;
        hit(f, f->ball_color);
        // The hit is counted inside the raise, whereas LevelComplete is only expected after the
        // frame that follows. It must stay false through hit 24.
        EXPECT_EQ(LevelShared::ShootedSpheres, n);
        s.engine().runFrame(1.f / 72.f);
        EXPECT_EQ(sh->LevelComplete, n == csShooting::kGoal) << "hit " << n;
    }
    // LevelComplete was already seen after the previous frame; this further frame lets the level
    // manager turn it into a win.
    s.engine().runFrame(1.f / 72.f);
    EXPECT_TRUE(LevelShared::Win);
    EXPECT_TRUE(LevelShared::level_complete);
    EXPECT_EQ(LevelShared::ShootCount, csShooting::kGoal) << "every hit is a move";
    // Full health shows that no sphere reached the ship while the 25 hits were made.
    EXPECT_EQ(s.lm()->_Health, 1000);
    EXPECT_EQ(LevelShared::StarsColected, 3) << "a shooting level always gives three stars";
    EXPECT_FALSE(s.lm()->Ui_Stars_GRP->activeSelf());
}

TEST(ShootingLevel, LostByTenArrivalsAndLaunchingStops) {
    LevelScene s(kShooting, false);
    csShooting* sh = LevelManager::_Shooting.get();
    // With nobody shooting, every sphere gets through. Launches come 2 s apart, so ten of them and
    // the flight of the last have to fit into 60 s.
    ASSERT_TRUE(s.runUntil([] { return LevelShared::Lose; }, 60.f));
    EXPECT_EQ(s.lm()->_Health, 0);
    EXPECT_EQ(s.engine().log().count("damage 100"), 10u) << "ten arrivals of 100 empty 1000";
    EXPECT_TRUE(s.engine().log().contains("NO HEALTH"));
    EXPECT_FALSE(sh->InitSpheres);
    // Spheres already in the air at the loss may fly on. Their objects are remembered so that the
    // check after 5 s, time enough for two more launches at the 2 s interval, can tell a new
    // sphere from an old one.
    std::set<GameObject*> inFlight;
    for (csSphere* f : flying(s.engine())) inFlight.insert(&f->gameObject());
    s.run(5.f);
    for (csSphere* f : flying(s.engine())) EXPECT_TRUE(inFlight.count(&f->gameObject())) << "a sphere launched after the loss";
}

TEST(ShootingLevel, HitThatDoesNotMatchUsesAMoveAndRecolors) {
    // Sphere is the color id set before the hit, gun the color it is hit with, and after the color
    // it must have once the click returns.
    struct Case {
        int sphere;
        Color gun;
        Color after;
    };
    const Case cases[] = {
        {1, _Color::Zolta, _Color::Portokalova},
        {1, _Color::Plava, _Color::Violetova},
        {3, _Color::Zolta, _Color::Zelena},
        {1, _Color::Zelena, _Color::Crna},      // cannot mix: the sphere turns black
        {5, _Color::Crvena, _Color::Crna},      // nor can a secondary with a primary
    };
    // One sphere serves all the rows, so ShootCount adds up from row to row and is compared with
    // the running number of moves.
    LevelScene s(kShooting, false);
    csSphere* f = firstSphere(s);
    ASSERT_NE(f, nullptr);
    int moves = 0;
    for (const Case& c : cases) {
        // Sets the color afresh for each row; otherwise the black left by a failed mix would carry
        // over into the next one.
        f->SelectColor(c.sphere);
        hit(f, c.gun);
        ++moves;
        EXPECT_EQ(f->ball_color, c.after) << c.sphere;
        EXPECT_EQ(LevelShared::ShootCount, moves);
        EXPECT_EQ(LevelShared::ShootedSpheres, 0);
        EXPECT_FALSE(f->gameObject().destroyPending());
        EXPECT_NE(f->gameObject().find("shock"), nullptr) << "the hit shows a shock on the sphere";
        s.engine().runFrame(1.f / 72.f);
    }
    // An orange sphere needs an orange hit.
    f->SelectColor(5);
    // Orange can't be destroyed by one of its parts, only by orange itself. This is the first hit
    // here that raises ShootedSpheres.
    hit(f, _Color::Portokalova);
    EXPECT_EQ(LevelShared::ShootedSpheres, 1);
    EXPECT_TRUE(f->gameObject().destroyPending());
}

TEST(ShootingLevel, WithNoMovesLeftAMatchingHitDoesNothingAndNoOfferOpens) {
    LevelScene s(R"({"Level_type":2,"Level_Number":1,"Amo":3,"ShtLvl_interval":1.0})", false);
    csSphere* f = firstSphere(s);
    ASSERT_NE(f, nullptr);
    // Sets the used moves equal to the level's Amo of 3. ShootLeft only follows in the next frame,
    // so the frame has to run before the click.
    LevelShared::ShootCount = 3;
    s.engine().runFrame(1.f / 72.f);
    ASSERT_EQ(LevelShared::ShootLeft, 0);
    // The charge is armed to show that the click is not dropped entirely: it costs no move and
    // destroys nothing, yet still empties POWERUP.
    LevelShared::POWERUP = "Powerup_Shock";
    hit(f, f->ball_color);
    EXPECT_EQ(LevelShared::ShootCount, 3);
    EXPECT_EQ(LevelShared::ShootedSpheres, 0);
    EXPECT_FALSE(f->gameObject().destroyPending());
    EXPECT_TRUE(LevelShared::POWERUP.empty()) << "every click on a sphere disarms the gun";
    // Gives an offer of extra moves time to appear before its absence is checked.
    s.run(1.5f);
    EXPECT_FALSE(s.lm()->NoAmoWin) << "a shooting level offers no extra moves";
}

// --- the shelled spheres -------------------------------------------------------------------

struct ScoreProbe {
    // Kept in order of arrival, so a test can also see that the bonus follows the points of the
    // single spheres.
    std::vector<std::pair<int, std::string>> got;
    void on(int score, const std::string& type, quellix::platform::Transform*) { got.emplace_back(score, type); }
};

// Tests csSphereShooting and the batch handling of csShooting without a level: spheres are made by
// hand and entered in the lists that DestroyBall and HitColor work on, and the score events are
// recorded by a probe.
class ShelledSpheres : public ::testing::Test {
protected:
    quellix::testing::ChainScene scene{2};
    csShooting* shooting = nullptr;
    ScoreProbe probe;

    void SetUp() override {
        // Registers each shell name as a template that makes a bare object, which is all that
        // Add_Wood_Shell and Add_Soap_Shell need here. The lambda keeps a pointer to a string
        // literal, which stays valid however late the template is used.
        for (const char* shell : {"shell/soap_shell", "shell/wood_shell", "shell/metal_shell"})
            scene.engine.templates().add(shell, [shell](quellix::platform::Engine& e) { return e.createObject(shell); });
        shooting = scene.engine.createObject("ShootingLevel")->addComponent<csShooting>();
        LevelShared::dAddScore.attach<&ScoreProbe::on>(&probe);
    }
    // dAddScore is static and outlives the fixture, so the probe must be detached before it is
    // destroyed; a later score would otherwise call into a dead object.
    void TearDown() override { LevelShared::dAddScore.detach<&ScoreProbe::on>(&probe); }

    // Makes a sphere with the parts the tests rely on: a collider, its link to the level and its
    // place in shooted_spheres. Without that entry a color power-up could not find it and
    // DestroyBall would have nothing to remove from the list.
    csSphereShooting* make(int id) {
        GameObject* o = scene.engine.createObject("ShelledSphere");
        o->transform().setPosition(quellix::platform::Vec3(0.f, 0.f, 40.f));
        o->addComponent<quellix::platform::SphereCollider>(0.5f);
        auto* s = o->addComponent<csSphereShooting>();
        s->shooting = shooting;
        s->ball_color = _Color::GetByID(id);
        shooting->shooted_spheres.emplace_back(s);
        return s;
    }
};

TEST_F(ShelledSpheres, AShellTakesTheHitAndABatchOfThreeScoresABonus) {
    // The colors differ on purpose of the check: what earns the bonus is three bursts in one
    // batch, not three of a color.
    std::vector<csSphereShooting*> three{make(1), make(1), make(2)};
    for (auto* s : three) {
        s->Add_Wood_Shell();
        ASSERT_TRUE(s->shell_instance);
        shooting->destroy_list.emplace_back(s);
    }
    three[0]->Add_Soap_Shell();  // wears two: soap goes first
    // Each listed sphere loses one shell. The first goes from soap and wood to wood alone, the
    // other two from wood to none.
    shooting->DestroyBall();
    EXPECT_TRUE(probe.got.empty()) << "shells only: no sphere bursts, no bonus";
    EXPECT_TRUE(shooting->destroy_list.empty());
    EXPECT_FALSE(three[0]->soap_shell);
    EXPECT_TRUE(three[0]->wood_shell);
    EXPECT_FALSE(three[1]->wood_shell);
    for (auto* s : three) EXPECT_FALSE(s->gameObject().destroyPending());

    // DestroyBall emptied the list, so the second batch is entered anew. The first sphere still
    // wears wood and would not burst, so a fresh sphere without a shell takes its place.
    for (auto* s : {three[1], three[2]}) shooting->destroy_list.emplace_back(s);
    shooting->destroy_list.emplace_back(make(3));
    shooting->DestroyBall();
    const std::vector<std::pair<int, std::string>> expected{
        {10, "BallPoint"}, {10, "BallPoint"}, {10, "BallPoint"}, {30, "BonusPoint"}};
    EXPECT_EQ(probe.got, expected);
    // Four spheres were made and three burst; the one left is the first, still in its wood shell.
    EXPECT_EQ(shooting->shooted_spheres.size(), 1u) << "the burst spheres leave the list";
}

TEST_F(ShelledSpheres, HitColorByGunAndPowerUp) {
    struct Case {
        int sphere;
        Color gun;
        std::string powerup;
        int burst;     // spheres destroyed (of the hit one and a second red one)
        Color after;   // the hit sphere's color when it survives
    };
    // The gun's color only counts without a power-up. In the "color" row a blue gun hits a red
    // sphere and both red ones burst, because the sphere's own color decides; "slow" destroys and
    // recolors nothing.
    const Case cases[] = {
        {1, _Color::Crvena, "", 1, _Color::Crvena},
        {1, _Color::Zolta, "", 0, _Color::Portokalova},
        {4, _Color::Zolta, "", 0, _Color::Violetova},   // no mix: the color stays
        {1, _Color::Plava, "color", 2, _Color::Crvena},  // every sphere of its color
        {1, _Color::Plava, "explosion", 1, _Color::Crvena},
        {1, _Color::Plava, "shock", 1, _Color::Crvena},
        {1, _Color::Plava, "slow", 0, _Color::Crvena},
    };
    for (const Case& c : cases) {
        csSphereShooting* target = make(c.sphere);
        // The second sphere is red in each row, so a burst count of 2 is only possible when the
        // hit one is red too.
        csSphereShooting* other = make(1);
        target->HitColor(&target->gameObject(), c.gun, c.powerup);
        // Read before the next frame, while a destroyed sphere is still there and merely marked.
        const int burst = int(target->gameObject().destroyPending()) + int(other->gameObject().destroyPending());
        EXPECT_EQ(burst, c.burst) << c.powerup << " " << c.sphere;
        if (!target->gameObject().destroyPending()) {
            EXPECT_EQ(target->ball_color, c.after) << c.powerup;
        }
        scene.engine.destroy(&target->gameObject());
        scene.engine.destroy(&other->gameObject());
        scene.frame();
        // Leaves the next row with only its own two spheres to find by color.
        shooting->shooted_spheres.clear();
    }
    EXPECT_TRUE(scene.engine.log().contains("HitColor!!!"));
}

}  // namespace
