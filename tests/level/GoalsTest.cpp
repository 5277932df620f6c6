// The goals of a track level in the real level scene: the portal gate in both modes, the
// rings with and without their cage, the rocket as a goal and as a threat, the order of
// the goal list and the win when it empties. Spheres explode where a case needs them,
// through the sphere's own explosion, so the level's bookkeeping sees what it sees in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "level/csPortalGate.h"
#include "level/csRing.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RenderWorld.h"
#include "level/csRocket.h"
#include "model/Level.h"
#include "platform/scene/UIText.h"
#include "support/LevelScene.h"
#include "support/TemplateCounter.h"
#include "track/csSphere.h"
#include "track/curve_path.h"

using namespace quellix;
using quellix::testing::LevelScene;
using quellix::testing::TemplateCounter;
using platform::Vec3;

namespace {

// These are the ids used in the level texts: a Rocket_Color of 2, for example, fills the rocket's
// Target_Yellow.
enum { kRed = 1, kYellow = 2, kBlue = 3 };

// A sphere of the given color exploding at a place, as one that a run destroyed.
void explode(platform::Engine& e, int colorId, const Vec3& at, const std::string& charge = "") {
    GameObject* o = e.instantiate("Sphere", at);
    auto* s = o->getComponent<csSphere>();
    // Color and charge have to be set before Explode, because the goals judge the explosion by
    // both. An empty charge stands for a plain explosion.
    s->SelectColor(colorId);
    s->inPowerup = charge;
    s->Explode(true);
}

// Gate and rocket cases can leave the place out, since those goals count by color wherever a
// sphere explodes. Ring cases must pass one, because a ring also looks at the distance.
void explodeMany(platform::Engine& e, int colorId, int n, const Vec3& at = Vec3(0.f, -40.f, 60.f)) {
    for (int i = 0; i < n; ++i) explode(e, colorId, at);
}

// The argument is a bare list of JSON fields without a comma at either end. It must not be empty,
// or the comma after Path_ID would be left dangling.
std::string level(const std::string& goals) {
    return R"({"Level_type":1,"Level_Number":4,"Color_Range":3,"Path_ID":2,)" + goals + "}";
}

// The result is null when the index is past the end, the handle is empty or the goal is of another
// kind, so one null check in a test covers all three.
template <class T>
T* goal(LevelScene& s, std::size_t i) {
    const auto& list = s.lm()->target_list;
    return i < list.size() && list[i] ? list[i]->getComponent<T>() : nullptr;
}

// The goal list also holds the rocket and the gate, so entries without a ring component are passed
// over. The pointers are good only until a ring leaves the level; fetch them again after frames in
// which one may have gone.
std::vector<csRing*> rings(LevelScene& s) {
    std::vector<csRing*> out;
    for (const auto& t : s.lm()->target_list)
        if (t)
            if (auto* r = t->getComponent<csRing>()) out.push_back(r);
    return out;
}

bool started(LevelScene& s) { return s.runUntil([] { return LevelShared::start_level; }, 8.f); }

// The object must be alive and have a text somewhere below it, as neither is checked. The
// reference belongs to that text component, so compare it at once and do not keep it.
const std::string& text(const Handle<GameObject>& h) { return h->getComponentInChildren<platform::UIText>()->text(); }

// The level text gives the gate before the rocket, yet the list must start with the rocket, so the
// order comes from the level and not from the text. RingC has a color and a cage but no place,
// which leaves four goals.
TEST(GoalsTest, TheGoalListHoldsRocketGateAndRingsInThatOrder) {
    LevelScene s(level(R"("use_Gate":true,"Gate_All":45,"use_Rocket":true,"Rocket_Time":120,"Rocket_Color":2,"Rocket_Amount":15,)"
                       R"("RingA_Place":11,"RingA_clr":1,"RingB_Place":15,"RingB_clr":3,"RingB_cage":2,"RingC_clr":2,"RingC_cage":1)"),
                 false);
    const auto& list = s.lm()->target_list;
    ASSERT_EQ(list.size(), 4u) << "a ring whose place is 0 is not made";
    EXPECT_EQ(list[0].get(), s.lm()->Rocket.get());
    EXPECT_EQ(list[1].get(), s.lm()->Portalgate.get());
    ASSERT_NE(goal<csRing>(s, 2), nullptr);
    ASSERT_NE(goal<csRing>(s, 3), nullptr);
    EXPECT_EQ(goal<csRing>(s, 2)->Color_id, kRed);
    EXPECT_FALSE(goal<csRing>(s, 2)->InCage);
    // RingB_cage is 2 here and 1 in the cage test below, and both give a caged ring. RingA has no
    // such field and stands free.
    EXPECT_TRUE(goal<csRing>(s, 3)->InCage);
    EXPECT_EQ(LevelManager::_Gate.get(), s.lm()->Portalgate->getComponent<csPortalGate>());
    EXPECT_EQ(goal<csRocket>(s, 0)->Target_Yellow, 15);
    EXPECT_FLOAT_EQ(goal<csRocket>(s, 0)->rocket_takeoff_time, 120.f);
    EXPECT_EQ(goal<csRocket>(s, 0)->target.get(), s.lm()->_Player.get());

    // The rings stand on their track points, looking along the track.
    const auto& pts = LevelManager::_Path->points();
    csRing* a = goal<csRing>(s, 2);
    EXPECT_LT(glm::distance(a->transform().position(), pts[11]), 1e-4f);
    // The ring may turn away from the track by at most maxTurnToViewer, so the cosine of its angle
    // to the track cannot fall below the cosine of that limit. The absolute value accepts a ring
    // facing either way along the track.
    EXPECT_GT(std::abs(glm::dot(a->transform().forward(), glm::normalize(pts[12] - pts[11]))),
              std::cos(glm::radians(a->maxTurnToViewer)) - 1e-3f);
    EXPECT_TRUE(goal<csRing>(s, 3)->Cage_geo->activeSelf());
    EXPECT_FALSE(a->Cage_geo->activeSelf());
}

// A ring looks along its track, but leans toward the player as far as it may, lights
// first: on a track that crosses the view it would be seen edge-on, its lights in a line.
TEST(GoalsTest, RingsTurnTheirLightsTowardThePlayerWithinTheirLean) {
    // Set once a ring is found whose track runs more than 70 degrees off the line to the eye.
    // Without such a ring the loop could pass without testing a real lean.
    bool leaned = false;
    for (const int path : {1, 2, 3, 4, 5}) {
        LevelScene s(R"({"Level_type":1,"Level_Number":4,"Color_Range":3,"Path_ID":)" + std::to_string(path) +
                         R"(,"RingA_Place":7,"RingA_clr":1,"RingB_Place":10,"RingB_clr":2,"RingC_Place":13,"RingC_clr":3,)"
                         R"("RingD_Place":15,"RingD_clr":1,"RingE_Place":18,"RingE_clr":2})",
                     false);
        s.run(0.05f);
        const auto* cam = s.engine().renderWorld().mainCamera();
        ASSERT_TRUE(cam && LevelManager::_Path);
        const auto& pts = LevelManager::_Path->points();
        for (csRing* r : rings(s)) {
            SCOPED_TRACE("path " + std::to_string(path) + ", place " + std::to_string(r->place));
            // The direction of the track is taken from the ring's point to the next one, so the
            // next one has to exist.
            ASSERT_LT(static_cast<std::size_t>(r->place) + 1, pts.size());
            const Vec3 along = glm::normalize(pts[r->place + 1] - pts[r->place]);
            const Vec3 toEye = glm::normalize(cam->transform().position() - r->transform().position());
            const Vec3 face = -r->transform().forward();  // the lights' side
            // This is the angle the viewer would see without any lean. The absolute value keeps it
            // between 0 and 90 degrees, because an unturned ring could face either way along its
            // track.
            const float before = glm::degrees(std::acos(std::abs(glm::dot(along, toEye))));
            const float now = glm::degrees(std::acos(std::clamp(glm::dot(face, toEye), -1.f, 1.f)));
            EXPECT_LT(glm::distance(r->transform().position(), pts[r->place]), 1e-4f) << "it stays on its place";
            // The lean takes up to maxTurnToViewer degrees off the angle and stops at zero. If the
            // limit were 30, a ring seen at 80 degrees would end at 50 and one seen at 20 would
            // face the player fully.
            EXPECT_NEAR(now, std::max(0.f, before - r->maxTurnToViewer), 0.5f) << "seen at " << before << " degrees";
            if (before > 70.f) leaned = true;
        }
    }
    EXPECT_TRUE(leaned) << "no track crosses the view at a ring's place: the case is not covered";
}

TEST(GoalsTest, AGateInAllModeEndsTheRocketAndTheRingsAndWins) {
    LevelScene s(level(R"("use_Gate":true,"Gate_All":3,"Gate_Red":2,"use_Rocket":true,"Rocket_Time":120,"Rocket_Color":1,)"
                       R"("Rocket_Amount":15,"RingA_Place":11,"RingA_clr":1,"RingB_Place":15,"RingB_clr":3)"),
                 false);
    TemplateCounter explosions(s.engine(), "TargetExplosion");
    auto* gate = s.lm()->Portalgate->getComponent<csPortalGate>();
    EXPECT_TRUE(gate->HaveTarget_All);
    EXPECT_FALSE(gate->txtRed->activeSelf()) << "color counters mean nothing in all mode";
    ASSERT_TRUE(started(s));
    explode(s.engine(), kRed, Vec3(0.f, -40.f, 60.f));
    explode(s.engine(), kYellow, Vec3(0.f, -40.f, 60.f));
    s.run(0.1f);
    // One red and one yellow sphere have gone: the total falls from 3 to 1, while the red counter
    // falls only from 2 to 1.
    EXPECT_EQ(gate->Target_Red, 1) << "the color counters still drop";
    EXPECT_EQ(gate->Target_All, 1);
    EXPECT_EQ(text(gate->txtAll), "1");
    EXPECT_EQ(s.lm()->target_list.size(), 4u);
    // The last sphere ends the gate: it is gone after this frame, so only its handle is read.
    const Handle<GameObject> gateObject(&gate->gameObject());
    gate = nullptr;
    // A yellow sphere brings the total to 0 while the red counter still stands at 1, so the total
    // alone must end the gate.
    explode(s.engine(), kYellow, Vec3(0.f, -40.f, 60.f));
    s.run(0.1f);
    EXPECT_TRUE(s.engine().log().contains("DONE 2 0"));
    EXPECT_FALSE(gateObject) << "the gate's goal is met and it leaves";
    s.run(0.1f);
    EXPECT_TRUE(s.lm()->target_list.empty());
    // One explosion for each goal: the rocket, the gate and the two rings. Ending the gate in all
    // mode clears the others as well.
    EXPECT_EQ(explosions.count(), 4);
    EXPECT_TRUE(LevelShared::Win);
    EXPECT_TRUE(LevelShared::level_complete);
}

TEST(GoalsTest, AGateInColorModeLeavesTheOtherGoalsAndPlayGoesOn) {
    LevelScene s(level(R"("use_Gate":true,"Gate_Red":2,"Gate_Blue":1,"RingA_Place":11,"RingA_clr":2)"), false);
    auto* gate = s.lm()->Portalgate->getComponent<csPortalGate>();
    // Only red and blue have a count above zero, so there are two conditions to meet, and yellow
    // gets neither a condition nor a visible counter.
    EXPECT_EQ(gate->cond_count, 2);
    EXPECT_FALSE(gate->txtAll->activeSelf());
    EXPECT_TRUE(gate->txtRed->activeSelf());
    EXPECT_FALSE(gate->txtYellow->activeSelf());
    ASSERT_TRUE(started(s));
    // The chain has to be set up before its front sphere is read at the end of this test.
    ASSERT_TRUE(s.runUntil([] { return LevelManager::_Path->isInit; }, 4.f));
    // No counter waits for yellow, so these three change nothing. The two reds bring red to 0, but
    // the gate must stay open while blue still needs one.
    explodeMany(s.engine(), kYellow, 3);
    explodeMany(s.engine(), kRed, 2);
    s.run(0.1f);
    EXPECT_EQ(text(gate->txtRed), "0");
    EXPECT_EQ(text(gate->txtBlue), "1");
    EXPECT_FALSE(gate->done);
    explode(s.engine(), kBlue, Vec3(0.f, -40.f, 60.f));
    s.run(0.1f);
    EXPECT_TRUE(s.engine().log().contains("DONE 1"));
    s.run(0.1f);
    // Unlike all mode, meeting the color counts removes only the gate. The ring stays as a goal,
    // so the level is not won yet.
    ASSERT_EQ(s.lm()->target_list.size(), 1u);
    EXPECT_NE(goal<csRing>(s, 0), nullptr);
    EXPECT_FALSE(LevelShared::Win);
    // The gate paused the chain for its explosion; with a goal left the chain rolls on
    // and the pointer clicks again.
    EXPECT_FALSE(LevelManager::_Path->PauseTrack);
    // The position is copied as a number, so it can be compared with the chain's front after
    // another second of play.
    const float before = LevelManager::_Path->Sphere_List.front()->position;
    s.run(1.f);
    EXPECT_GT(LevelManager::_Path->Sphere_List.front()->position, before);
}

TEST(GoalsTest, AGateWhoseCountsAreAllZeroIsDoneAtTheFirstCheck) {
    LevelScene s(level(R"("use_Gate":true)"), false);
    // A gate without counts is still made and listed as a goal. It goes only when play has started
    // and the goals are checked, and the level is then won.
    EXPECT_FALSE(s.lm()->target_list.empty());
    ASSERT_TRUE(started(s));
    s.run(0.1f);
    EXPECT_TRUE(s.engine().log().contains("DONE 1"));
    EXPECT_TRUE(LevelShared::Win);
}

// All cases act on the same ring, so lightsAfter is a running total from five lights: 5, 5, 4, 3,
// 2, 2. Changing the order or adding a case changes the numbers after it.
TEST(GoalsTest, ARingPutsOutALightForEachCloseExplosionOfItsColor) {
    LevelScene s(level(R"("RingA_Place":11,"RingA_clr":1)"));
    csRing* ring = rings(s).at(0);
    const Vec3 at = ring->transform().position();
    struct Case {
        const char* what;
        int color;
        float distance;
        const char* charge;
        int lightsAfter;
    } cases[] = {
        {"blue next to it", kBlue, 1.f, "", 5},
        {"red 6 units away", kRed, 6.f, "", 5},
        {"red 5 units away", kRed, 5.f, "", 4},
        {"red in it", kRed, 0.f, "", 3},
        {"a shock charge of another color 6.5 away", kYellow, 6.5f, "Powerup_Shock", 2},
        {"a charge 7.5 away", kRed, 7.5f, "Powerup_Shock", 2},
    };
    for (const Case& c : cases) {
        // The offset lies along one axis, so it equals the distance. The cases place the reach of
        // a plain explosion from 5 to below 6 units, and that of a charge from 6.5 to below 7.5
        // whatever its color.
        explode(s.engine(), c.color, at + Vec3(c.distance, 0.f, 0.f), c.charge);
        EXPECT_EQ(ring->lightsOn(), c.lightsAfter) << c.what;
    }
    // A light that is put out also leaves this list, so its size agrees with the count.
    EXPECT_EQ(ring->Lights_geo.size(), 2u);
    explodeMany(s.engine(), kRed, 2, at);
    // The ring is still there right after its last light goes out; it leaves during the frames
    // that follow. Its pointer must not be used after that run.
    EXPECT_EQ(ring->lightsOn(), 0);
    s.run(0.1f);
    EXPECT_TRUE(rings(s).empty()) << "a ring with no light left leaves the goals";
}

TEST(GoalsTest, ARingPlacedBeyondItsTrackSaysSoAndStandsOnTheLastPoint) {
    // Place 500 lies beyond the last point of the track. The level logs the bad value and still
    // makes the ring, on the last point, so the goal is not lost.
    LevelScene s(level(R"("RingA_Place":500,"RingA_clr":1)"));
    ASSERT_EQ(rings(s).size(), 1u);
    EXPECT_TRUE(s.engine().log().contains("Ring place error! 500"));
    const auto& pts = LevelManager::_Path->points();
    EXPECT_LT(glm::distance(rings(s)[0]->transform().position(), pts.back()), 1e-4f);
}

TEST(GoalsTest, ACagedRingIgnoresPlainExplosionsAndBreaksOnACharge) {
    LevelScene s(level(R"("RingA_Place":11,"RingA_clr":1,"RingA_cage":1)"));
    TemplateCounter breaks(s.engine(), "RingCageBreak");
    csRing* ring = rings(s).at(0);
    const Vec3 at = ring->transform().position();
    // Three red explosions in the middle of a red ring would put out three lights on a free one.
    // All five staying lit shows that the cage stops plain explosions.
    explodeMany(s.engine(), kRed, 3, at);
    EXPECT_EQ(ring->lightsOn(), 5);
    // A shock charge reaches a light through the bars and leaves the cage.
    explode(s.engine(), kBlue, at + Vec3(0.f, 6.f, 0.f), "Powerup_Shock");
    // The sphere was blue and 6 units away, too far and of the wrong color for a plain explosion,
    // so the light went out because of the charge alone.
    EXPECT_EQ(ring->lightsOn(), 4);
    EXPECT_TRUE(ring->InCage);
    // The explosion charge breaks the cage and puts out nothing.
    explode(s.engine(), kBlue, at + Vec3(0.f, 6.f, 0.f), "Powerup_Explosion");
    EXPECT_FALSE(ring->InCage);
    EXPECT_FALSE(ring->Cage_geo->activeSelf());
    // The explosion that breaks the cage is used up by it: the count stays at 4 although the
    // charge came from the same place as the shock before it.
    EXPECT_EQ(ring->lightsOn(), 4);
    EXPECT_EQ(breaks.count(), 1);
    // With the cage gone, plain explosions of the ring's color count again and take the lights
    // from 4 to 2.
    explodeMany(s.engine(), kRed, 2, at);
    EXPECT_EQ(ring->lightsOn(), 2);
}

TEST(GoalsTest, TheRocketCountsItsColorAndLeavesAsAGoal) {
    LevelScene s(level(R"("use_Rocket":true,"Rocket_Time":120,"Rocket_Color":1,"Rocket_Amount":3)"), false);
    auto* rocket = goal<csRocket>(s, 0);
    ASSERT_NE(rocket, nullptr);
    ASSERT_TRUE(started(s));
    s.run(0.1f);
    EXPECT_EQ(text(rocket->txtTimer), "120");
    EXPECT_EQ(text(rocket->txtTargetCount), "3");
    // The four blue spheres must not count. The two red ones take the target from 3 to 1, and the
    // level goes on.
    explodeMany(s.engine(), kBlue, 4);
    explodeMany(s.engine(), kRed, 2);
    s.run(0.1f);
    EXPECT_EQ(rocket->Target_Red, 1);
    EXPECT_EQ(text(rocket->txtTargetCount), "1");
    EXPECT_FALSE(LevelShared::Win);
    explode(s.engine(), kRed, Vec3(0.f, -40.f, 60.f));
    s.run(0.1f);
    EXPECT_TRUE(s.lm()->target_list.empty());
    EXPECT_TRUE(LevelShared::Win);
    // A rocket that leaves because its count is met does no harm, so the health is still at its
    // full 1000.
    EXPECT_EQ(s.lm()->_Health, 1000);
}

TEST(GoalsTest, ARocketWithNoCountToMeetLeavesAtTheFirstCheck) {
    // Color 7 matches none of the rocket's counters, so nothing is left to collect, and the rocket
    // goes in the same way as a gate without counts.
    LevelScene s(level(R"("use_Rocket":true,"Rocket_Time":120,"Rocket_Color":7,"Rocket_Amount":3)"), false);
    ASSERT_EQ(s.lm()->target_list.size(), 1u);
    ASSERT_TRUE(started(s));
    s.run(0.1f);
    EXPECT_TRUE(LevelShared::Win);
}

TEST(GoalsTest, TheCountdownStandsStillWhileTheSpheresArePaused) {
    LevelScene s(level(R"("use_Rocket":true,"Rocket_Time":30,"Rocket_Color":3,"Rocket_Amount":9)"));
    auto* rocket = goal<csRocket>(s, 0);
    ASSERT_TRUE(started(s));
    s.run(2.f);
    // Two seconds of play take the timer from 30 to 28. The margin allows for time passing in
    // whole frames.
    EXPECT_NEAR(rocket->timer, 28.f, 0.1f);
    LevelShared::dPauseSphere.raise();
    s.run(3.f);
    EXPECT_NEAR(rocket->timer, 28.f, 0.1f);
    LevelShared::dResume.raise();
    // The three paused seconds must not be made up afterwards: one second after the resume the
    // timer reads 27, not 24.
    s.run(1.f);
    EXPECT_NEAR(rocket->timer, 27.f, 0.1f);
    EXPECT_EQ(text(rocket->txtTimer), "27");
}

TEST(GoalsTest, ARocketWhoseCountdownEndsFliesAtThePlayerAndLosesTheLevel) {
    // The gate keeps a second goal open. When the rocket is gone after its hit, the goal list is
    // therefore not empty, and the loss cannot be mistaken for a win.
    LevelScene s(level(R"("use_Gate":true,"Gate_All":45,"use_Rocket":true,"Rocket_Time":2,"Rocket_Color":3,"Rocket_Amount":9)"));
    TemplateCounter fuel(s.engine(), "RocketFuel");
    auto* rocket = goal<csRocket>(s, 0);
    // The rocket is destroyed when it hits, so the handle is what tells the test that it has gone.
    // The plain pointer is used only while it flies.
    Handle<GameObject> rocketObj = &rocket->gameObject();
    ASSERT_TRUE(started(s));
    // Checks at 1.9 s and 2.1 s bracket the two-second countdown: no flame before it ends and one
    // after.
    s.run(1.9f);
    EXPECT_EQ(fuel.count(), 0);
    s.run(0.2f);
    EXPECT_EQ(fuel.count(), 1);
    EXPECT_EQ(text(rocket->txtTimer), "00");
    // The distance at take-off, kept to show that the rocket has come closer after a second of
    // flight.
    const float far = glm::distance(rocket->rocketGeo->transform().position(), s.lm()->_Player->transform().position());
    s.run(1.f);
    EXPECT_LT(rocket->dist, far) << "it steers at the player";
    ASSERT_TRUE(s.runUntil([&] { return !rocketObj; }, 30.f));
    EXPECT_EQ(fuel.count(), 1) << "one take-off flame";
    // A single hit takes the whole health of 1000. The loss is read a little later, after more
    // frames have let the level react.
    EXPECT_EQ(s.lm()->_Health, 0);
    s.run(0.1f);
    EXPECT_TRUE(LevelShared::Lose);
    EXPECT_TRUE(s.engine().log().contains("NO HEALTH"));
    EXPECT_FALSE(LevelShared::Win);
}

TEST(GoalsTest, MeetingTheCountStillStopsARocketInFlight) {
    LevelScene s(level(R"("use_Rocket":true,"Rocket_Time":1,"Rocket_Color":2,"Rocket_Amount":2)"), false);
    auto* rocket = goal<csRocket>(s, 0);
    ASSERT_TRUE(started(s));
    s.run(1.5f);
    // The countdown lasts 1 s, so the rocket has flown for about half a second. This makes sure
    // that the count is met in flight and not on the ground.
    ASSERT_GT(glm::length(rocket->rocketGeo->transform().localPosition()), 0.5f) << "it has taken off";
    explodeMany(s.engine(), kYellow, 2);
    s.run(0.2f);
    EXPECT_TRUE(s.lm()->target_list.empty());
    EXPECT_TRUE(LevelShared::Win);
    // Eight more seconds give a rocket that was not really stopped time to arrive. Full health at
    // the end shows that no hit came after the win.
    s.run(8.f);
    EXPECT_EQ(s.lm()->_Health, 1000);
}

}  // namespace

namespace {

TEST(GoalsTest, TheGoalPanelsShowAtTheStartOfPlayThenSlideAwayOnceRead) {
    LevelScene s(level(R"("use_Gate":true,"Gate_All":45,"use_Rocket":true,"Rocket_Time":120,"Rocket_Color":2,"Rocket_Amount":15)"));
    ASSERT_TRUE(started(s));
    s.run(2.f);  // the gate's panel has slid in
    for (const char* name : {"GateInfo_obj", "RocketInfo_obj"}) {
        GameObject* panel = s.engine().findByName(name);
        ASSERT_NE(panel, nullptr) << name;
        SCOPED_TRACE(name);
        EXPECT_TRUE(panel->activeInHierarchy());
        // The absolute value lets one check serve panels on either side of the view, since only
        // the distance from the middle matters.
        EXPECT_NEAR(std::fabs(panel->transform().localPosition().x), 720.f, 1.f) << "in view while the player reads it";
    }
    // About nine seconds after the start both panels must be out of view. They are moved aside and
    // not destroyed, so they can still be found by name.
    s.run(7.f);
    for (const char* name : {"GateInfo_obj", "RocketInfo_obj"}) {
        SCOPED_TRACE(name);
        EXPECT_GT(std::fabs(s.engine().findByName(name)->transform().localPosition().x), 1500.f) << "slid out of the view";
    }
    EXPECT_FALSE(s.engine().log().contains("has no clip"));
}

}  // namespace
