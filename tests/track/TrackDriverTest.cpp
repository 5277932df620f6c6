// The track: geometry, feeding, the driving pass, speed changes, pause and hold-to-pull,
// driven through a real headless scene.
#include <gtest/gtest.h>

#include "input/csClick.h"
#include "model/events.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/UIRect.h"
#include "support/ChainScene.h"
#include "track/csWave_UI_Progress.h"

using namespace quellix;
using namespace quellix::testing;
using platform::Vec3;

namespace {

// Builds small tracks in a ChainScene, fills them with lay or FeedTrack, steps the scene and reads
// the fields of the track and its spheres. Sphere_List runs from the rear at index 0 to the front.
// Two pairs of values matter throughout: speed glides to t_speed, and the displayed t_position
// glides to position, so a test that wants a still chain sets both speeds to zero. Many requests
// come in through static events, which act on the track within raise. A local listener such as
// DamageProbe, which records hits in order, must be detached before it goes out of scope.
struct DamageProbe {
    std::vector<std::pair<int, bool>> hits;
    void onDamage(int d, bool shock) { hits.emplace_back(d, shock); }
};

// Compares each axis on its own, so a failure shows which one is off; the tolerance leaves room
// for float rounding.
void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST(TrackGeometry, PlacesAlongThePolylineAndLeavesObjectsBeyondTheEnd) {
    ChainScene scene;
    // Two legs of 10 give the length 20, so 15 lies 5 up the second leg. A negative place
    // continues the first leg backwards, while the end itself already counts as beyond the track.
    curve_path* t = scene.makeTrack({Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 10, 0)});
    EXPECT_FLOAT_EQ(t->path_length, 20.f);
    EXPECT_EQ(t->Path_Points_Count, 3);
    GameObject* o = scene.engine.createObject("probe");
    struct Case {
        float at;
        Vec3 expected;
    };
    // This point is off the path, so an object that PlaceObject left alone can be told from one it
    // put at the end.
    const Vec3 parked(7, 7, 7);
    for (const Case& c : {Case{15.f, Vec3(10, 5, 0)}, Case{-2.f, Vec3(-2, 0, 0)}, Case{10.f, Vec3(10, 0, 0)},
                          Case{0.f, Vec3(0, 0, 0)}, Case{20.f, parked}, Case{25.f, parked}}) {
        SCOPED_TRACE(c.at);
        o->transform().setPosition(parked);
        t->PlaceObject(o, c.at);
        expectNear(o->transform().position(), c.expected);
    }
}

TEST(TrackGeometry, BurstSpeedIsThreeQuartersOfTheLengthPerSecond) {
    ChainScene scene;
    EXPECT_FLOAT_EQ(scene.straightTrack(200.f)->init_speed, 150.f);
    // A single point gives a track of length zero, which must yield a burst speed of zero too.
    EXPECT_FLOAT_EQ(scene.makeTrack({Vec3(0.f)})->init_speed, 0.f);
}

TEST(TrackFeeding, RandomWaveStartsBehindThePointAndSpacesItselfTwoApart) {
    ChainScene scene;
    curve_path* t = scene.straightTrack(200.f, 5);
    t->FeedTrack();
    ASSERT_EQ(t->Sphere_List.size(), 5u);
    for (csSphere* s : t->Sphere_List) {
        // All five start on the same spot, 5 times 2 behind point zero; only the first driving
        // step spreads them out.
        EXPECT_FLOAT_EQ(s->position, -10.f);
        EXPECT_FLOAT_EQ(s->t_position, 0.f);
    }
    EXPECT_TRUE(t->isInit);
    EXPECT_TRUE(t->InitFeed);
    EXPECT_TRUE(scene.engine.log().contains("GenTrack()"));

    scene.frame();
    const auto& L = t->Sphere_List;
    // One step lasts 0.02 s. The rear sphere advances by the speed, and the others are set 2 apart
    // in front of it.
    EXPECT_NEAR(L[0]->position, -10.f + t->speed * 0.02f, 1e-5f);
    for (std::size_t i = 1; i < L.size(); ++i) {
        EXPECT_FLOAT_EQ(L[i]->position - L[i - 1]->position, 2.f);
        EXPECT_EQ(L[i]->index, static_cast<int>(i));
    }
    for (csSphere* s : L) {
        // The front one is the rear's place plus 8, still not past point zero after this step, so
        // no sphere has appeared or begun to grow.
        EXPECT_FALSE(s->isApeared);
        EXPECT_FLOAT_EQ(s->sphere_scale, 0.f);
    }
}

TEST(TrackFeeding, ColorSequenceLaysTheChainOnTheTrackInOrder) {
    ChainScene scene(3);  // a mine level's track: no burst
    curve_path* t = scene.straightTrack(200.f);
    t->ColorSequence = {3, 1, 2};
    t->FeedTrack();
    ASSERT_EQ(ChainScene::colorIds(t), (std::vector<int>{3, 1, 2}));
    for (int i = 0; i < 3; ++i) {
        // The first entry of the sequence becomes the rear sphere, and the three stand at 2, 4 and
        // 6.
        EXPECT_FLOAT_EQ(t->Sphere_List[static_cast<std::size_t>(i)]->position, 2.f * static_cast<float>(i + 1));
        EXPECT_EQ(t->Sphere_List[static_cast<std::size_t>(i)]->index, i);
    }
}

TEST(TrackFeeding, TrackLevelBurstsForOneSecondThenRollsAtTheBaseSpeed) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(200.f);
    t->track_speed = 0.25f;
    t->FeedTrack();
    // FeedTrack sets the burst speed as the target itself, 150 on this track. It holds at 0.9 s
    // and has given way to track_speed by 1.1 s.
    EXPECT_FLOAT_EQ(t->t_speed, t->init_speed);
    scene.run(0.9f);
    EXPECT_FLOAT_EQ(t->t_speed, t->init_speed);
    scene.run(0.2f);
    EXPECT_FLOAT_EQ(t->t_speed, 0.25f);
}

TEST(TrackFeeding, SphereAppearsOnlyOncePastPointZeroAndGrowsToTwice) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(200.f);
    t->speed = t->t_speed = 0.f;
    t->ColorSequence = {1};
    t->FeedTrack();
    // Feeding has just set the burst speed as the target, so the track must be stopped again, or
    // the sphere would not stay on the tested positions.
    t->speed = t->t_speed = 0.f;
    csSphere* s = t->Sphere_List[0];
    s->position = 0.f;
    scene.frame();
    EXPECT_FALSE(s->isApeared);
    EXPECT_FLOAT_EQ(s->sphere_scale, 0.f);
    // Point zero itself does not count as past; the smallest step beyond it does.
    s->position = 0.01f;
    scene.frame();
    EXPECT_TRUE(s->isApeared);
    EXPECT_FLOAT_EQ(s->target_sphere_scale, 2.f);
    // Appearing sets only the target scale. The scale itself glides up to it, and the graphic's
    // transform takes on the same value.
    scene.run(3.f);
    EXPECT_NEAR(s->sphere_scale, 2.f, 0.01f);
    ASSERT_TRUE(s->geoGraphic);
    EXPECT_NEAR(s->geoGraphic->transform().localScale().x, s->sphere_scale, 1e-6f);
}

TEST(TrackDriving, FedChainRollsTightlyAndOnlyTheRearSphereCarriesTheRollingSound) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(400.f, 12);
    t->track_speed = 2.f;
    t->FeedTrack();
    float lastRear = -1e9f;
    // 150 steps are 3 s: the one-second burst and the rolling after it. The spacing is checked in
    // every step, so a gap that opens and closes again fails too.
    for (int f = 0; f < 150; ++f) {
        scene.frame();
        const auto& L = t->Sphere_List;
        ASSERT_EQ(L.size(), 12u);
        EXPECT_GT(L[0]->position, lastRear);
        lastRear = L[0]->position;
        for (std::size_t i = 1; i < L.size(); ++i) ASSERT_NEAR(L[i]->position - L[i - 1]->position, 2.f, 1e-4f);
    }
    // The burst carried the chain well onto the track, and it still rolls on.
    EXPECT_GT(t->Sphere_List[0]->position, 20.f);
    int rolling = 0;
    for (csSphere* s : t->Sphere_List)
        if (s->gameObject().find("audio_Rolling")) ++rolling;
    // One sound for the whole chain, not one for each sphere, and it hangs on the rear one.
    EXPECT_EQ(rolling, 1);
    EXPECT_TRUE(t->Sphere_List[0]->gameObject().find("audio_Rolling"));
}

TEST(TrackDriving, DisplayedPositionGlidesAndThePlacedObjectFollowsIt) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(200.f);
    t->speed = t->t_speed = 0.f;
    auto s = scene.lay(t, {1}, 10.f);
    s[0]->position = 20.f;
    scene.frame();
    // One step closes 6 percent of the distance: from 10 toward 20 the displayed position reaches
    // 10.6. The object is placed by this value and not by position.
    EXPECT_NEAR(s[0]->t_position, 10.f + 10.f * 0.06f, 1e-4f);
    Vec3 p;
    ASSERT_TRUE(t->PointAt(s[0]->t_position, p));
    expectNear(s[0]->transform().position(), p);
}

TEST(TrackSpeed, SlowHoldsTheBaseSpeedAndFreezeStopsForThreeSeconds) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(400.f);
    scene.lay(t, {1, 2, 3}, 10.f);
    t->track_speed = 0.5f;
    t->speed = t->t_speed = 4.f;

    LevelShared::dSlow.raise();
    // Slow takes track_speed as the target and remembers the 4 it replaces, to be set again once
    // the three seconds are over.
    EXPECT_TRUE(t->Slow);
    EXPECT_FLOAT_EQ(t->t_speed, 0.5f);
    scene.run(2.9f);
    EXPECT_FLOAT_EQ(t->t_speed, 0.5f);
    scene.run(0.2f);
    EXPECT_FALSE(t->Slow);
    EXPECT_FLOAT_EQ(t->t_speed, 4.f);

    LevelShared::dFreeze.raise();
    EXPECT_TRUE(t->Freeze);
    EXPECT_FLOAT_EQ(t->t_speed, 0.f);
    scene.run(2.f);
    // Freeze zeroes only the target, so the chain still rolls out for a while. Measured from 2.0
    // to 2.9 s it may move less than 0.15, where a speed of 4 would carry it 3.6.
    const float before = t->Sphere_List[0]->position;
    scene.run(0.9f);
    // By now the chain has all but stopped.
    EXPECT_LT(t->Sphere_List[0]->position - before, 0.15f);
    scene.run(0.2f);
    EXPECT_FALSE(t->Freeze);
    EXPECT_FLOAT_EQ(t->t_speed, 4.f);
}

TEST(TrackSpeed, OverlappingSpeedChangesAlwaysEndAtTheSpeedTheChainHadBefore) {
    struct Case {
        const char* name;
        bool burst;              // a fresh wave's burst is running
        std::vector<int> order;  // 0 slow, 1 freeze, raised 0.5 s apart
        float expected;          // t_speed once everything has ended
    };
    // The speed to come back to must not be read from t_speed while another change runs. A second
    // freeze that saved the current 0 would leave the chain standing, and a slow raised in the
    // burst would bring back the burst speed of 300 instead of 0.5.
    for (const Case& c : {Case{"freeze then slow", false, {1, 0}, 0.5f}, Case{"slow then freeze", false, {0, 1}, 0.5f},
                          Case{"two freezes", false, {1, 1}, 0.5f}, Case{"slow during the burst", true, {0}, 0.5f},
                          Case{"freeze during the burst", true, {1}, 0.5f}}) {
        SCOPED_TRACE(c.name);
        ChainScene scene(1);
        curve_path* t = scene.straightTrack(400.f, 3);
        t->track_speed = 0.5f;
        if (c.burst) t->FeedTrack();
        else t->speed = t->t_speed = 0.5f;
        for (int e : c.order) {
            if (e == 0) LevelShared::dSlow.raise();
            else LevelShared::dFreeze.raise();
            // A freeze wins at once, whether a slow, another freeze or the burst is running.
            if (e == 1) {
                EXPECT_FLOAT_EQ(t->t_speed, 0.f);
            }
            scene.run(0.5f);
        }
        EXPECT_TRUE(t->Slow || t->Freeze);
        // The last change began 0.5 s ago and lasts 3 s, so after 4 s more both have ended.
        scene.run(4.f);
        EXPECT_FALSE(t->Slow);
        EXPECT_FALSE(t->Freeze);
        EXPECT_FLOAT_EQ(t->t_speed, c.expected);
    }
}

TEST(TrackSpeed, PauseStopsTheChainAndResumeLetsItGlideOn) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(400.f);
    auto s = scene.lay(t, {1, 2, 3}, 10.f);
    t->speed = t->t_speed = 3.f;
    scene.run(0.5f);
    LevelShared::dPauseSphere.raise();
    EXPECT_TRUE(t->PauseTrack);
    // Position, displayed position and the object's own place are all kept, since a pause that
    // stopped only the driving would still let the picture glide on.
    const float pos = s[0]->position, shown = s[0]->t_position;
    const Vec3 where = s[0]->transform().position();
    scene.run(1.f);
    EXPECT_FLOAT_EQ(s[0]->position, pos);
    EXPECT_FLOAT_EQ(s[0]->t_position, shown);
    expectNear(s[0]->transform().position(), where);
    LevelShared::dResume.raise();
    scene.run(0.5f);
    // At the full speed of 3 half a second gives 1.5; the lower limit leaves room for the chain to
    // pick up speed.
    EXPECT_GT(s[0]->position, pos + 1.f);
    EXPECT_GT(s[0]->t_position, shown);
}

TEST(TrackSpeed, PausedSphereKeepsItsPlaceWhileItsPositionMovesThenGlides) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(400.f);
    auto s = scene.lay(t, {1}, 10.f);
    t->speed = t->t_speed = 5.f;
    // Unlike the pause of the track, this holds only the displayed place. The position runs on, to
    // about 15 in one second, and the gap is made up by gliding after the resume.
    s[0]->actPauseSphere();
    scene.run(1.f);
    EXPECT_GT(s[0]->position, 14.f);
    EXPECT_FLOAT_EQ(s[0]->t_position, 10.f);
    s[0]->actResume();
    scene.run(0.5f);
    EXPECT_GT(s[0]->t_position, 12.f);
}

TEST(TrackSpeed, NoShootsFastForwards) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(400.f);
    LevelShared::dNoShoots.raise();
    EXPECT_TRUE(t->noShoots);
    EXPECT_TRUE(LevelShared::Fast_Forward);
    // All of this holds right after raise, with no step run and no sphere on the track.
    EXPECT_FLOAT_EQ(t->t_speed, 10.f);
    EXPECT_TRUE(scene.engine.log().contains("FAST FORWARD!!!"));
}

TEST(TrackSpeed, OnlyTheNewestTrackAnswersSlowAndFreezeAndADestroyedOneLeavesNothing) {
    ChainScene scene(1);
    curve_path* a = scene.straightTrack(100.f);
    curve_path* b = scene.straightTrack(100.f);
    // The second track takes the place of the first as listener, so the count stays at one. When
    // it is destroyed the event is left empty; the older track does not come back.
    EXPECT_EQ(LevelShared::dSlow.size(), 1u);
    EXPECT_EQ(LevelShared::dFreeze.size(), 1u);
    LevelShared::dSlow.raise();
    EXPECT_FALSE(a->Slow);
    EXPECT_TRUE(b->Slow);
    scene.engine.destroy(&b->gameObject());
    scene.frame();
    EXPECT_TRUE(LevelShared::dSlow.empty());
    EXPECT_TRUE(LevelShared::dFreeze.empty());
    LevelShared::dFreeze.raise();  // must not reach the destroyed track
}

TEST(TrackHold, HeldTouchpadPullsTheRearSphereFromHalfASecondOn) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(400.f);
    auto s = scene.lay(t, {1, 2, 3}, 10.f);
    t->speed = t->t_speed = 0.f;
    GameObject* pointer = scene.engine.createObject("pointer");
    auto* click = pointer->addComponent<csClick>();
    click->Controler_obj = scene.engine.createObject("controller");
    scene.frame();

    scene.input.holdTouchpad(true);
    scene.run(0.4f);
    EXPECT_FLOAT_EQ(s[0]->position, 10.f);
    scene.run(0.6f);  // held 1.0 s: pulled for the last half second
    // The pull moves at 5.25 per second, so half a second carries the sphere from 10 to about
    // 12.6. The tolerance is a little over one step, as the pull may begin a step sooner or later.
    EXPECT_NEAR(s[0]->position, 10.f + 5.25f * 0.5f, 5.25f * 0.021f);
    // The chain in front is pushed along by the driving pass (the pull of this frame
    // came after it).
    EXPECT_NEAR(s[1]->position - s[0]->position, 2.f, 5.25f * 0.021f);

    scene.input.holdTouchpad(false);
    const float released = s[0]->position;
    scene.run(0.5f);
    // The pull acts on the position directly and not through the track's speed, so nothing rolls
    // on after the release.
    EXPECT_FLOAT_EQ(s[0]->position, released);
    // The held time had reached about 1.0 s, so it must have fallen since the release.
    EXPECT_LT(t->hold_time, 0.6f);
}

TEST(TrackHold, TriggerHeldOnTheShootButtonPullsAndOtherObjectsDoNot) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(400.f);
    auto s = scene.lay(t, {1}, 10.f);
    t->speed = t->t_speed = 0.f;
    GameObject* other = scene.engine.createObject("btn_Other");
    GameObject* shoot = scene.engine.createObject("btn_Shoot");
    // A hold is reported anew before each step; 50 steps make one second, well past the half
    // second after which the pull begins.
    for (int i = 0; i < 50; ++i) {
        events::dHold.raise(other);
        scene.frame();
    }
    EXPECT_FLOAT_EQ(s[0]->position, 10.f);
    for (int i = 0; i < 50; ++i) {
        events::dHold.raise(shoot);
        scene.frame();
    }
    EXPECT_GT(s[0]->position, 12.f);
}

TEST(TrackEnd, SphereReachingTheEndLeavesAndHurtsThePlayer) {
    struct Case {
        const char* name;
        int levelType;
        bool noShots, fastForward;
        bool removed, effects;
        int damage;
        bool shock;
    };
    // Spheres laid from 99 stand at 99 and 101 on a track of 100, so exactly one is past the end.
    // With no shots left the damage is 1000 without the shock even though fast forward is on too.
    // The explosion appears only in plain play, and level type 3 neither removes the sphere nor
    // hurts.
    for (const Case& c : {Case{"in play", 1, false, false, true, true, 100, true},
                          Case{"fast forward", 1, false, true, true, false, 100, true},
                          Case{"no shots left", 1, true, true, true, false, 1000, false},
                          Case{"mine level", 3, false, false, false, false, 0, false}}) {
        SCOPED_TRACE(c.name);
        ChainScene scene(c.levelType);
        curve_path* t = scene.straightTrack(100.f);
        scene.lay(t, {1, 2}, 99.f);  // the front sphere stands past the end
        t->speed = t->t_speed = 0.f;
        LevelShared::noShots = c.noShots;
        LevelShared::Fast_Forward = c.fastForward;
        DamageProbe probe;
        LevelShared::dTakeDamage.attach<&DamageProbe::onDamage>(&probe);
        int explosions = 0;
        scene.frame();
        scene.frame();
        // This holds the number of objects still tagged as balls: one if the front sphere's object
        // is gone, else both.
        explosions = static_cast<int>(scene.engine.findAllByTag("ball").size());
        // Detached before the checks, because a failing ASSERT returns from the test at once and
        // would leave the static event with a pointer to a dead probe.
        LevelShared::dTakeDamage.detach<&DamageProbe::onDamage>(&probe);
        EXPECT_EQ(t->Sphere_List.size(), c.removed ? 1u : 2u);
        EXPECT_EQ(explosions, c.removed ? 1 : 2);
        EXPECT_EQ(scene.engine.findByName("SphereExplosion") != nullptr, c.effects);
        if (c.removed) {
            // Two steps have run, yet the sphere may hurt only once.
            ASSERT_EQ(probe.hits.size(), 1u);
            EXPECT_EQ(probe.hits[0].first, c.damage);
            EXPECT_EQ(probe.hits[0].second, c.shock);
        } else {
            EXPECT_TRUE(probe.hits.empty());
        }
    }
}

TEST(TrackMarker, MarkerShuttlesBetweenTheEnds) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(20.f);
    ASSERT_TRUE(t->path_vis);
    scene.run(1.f);
    // The marker moves 12.5 per second from the start of the track, which lies at x = -10. After
    // two seconds it would be at 25, past the end at 20, so it must be on its way back.
    EXPECT_NEAR(t->path_vis_pos, 12.5f, 1e-3f);
    EXPECT_NEAR(t->path_vis->transform().position().x, -10.f + 12.5f, 1e-3f);
    scene.run(1.f);  // passed the end at 20 and turned
    EXPECT_EQ(t->path_vis_dir, -1);
    EXPECT_LT(t->path_vis_pos, 20.f);
}

// The marker runs through the chain, where its trail's dots would lie over the spheres:
// it leaves none there, and its trail is back once it is clear of the chain.
TEST(TrackMarker, LeavesNoTrailInsideTheChain) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(60.f);
    ASSERT_TRUE(t->path_vis);
    auto* trail = t->path_vis->getComponentInChildren<platform::ParticleSystem>();
    ASSERT_TRUE(trail);
    // Read before the first step, as the track sets the rate to zero inside the chain and has to
    // restore exactly this value.
    const float rate = trail->rateOverDistance;
    ASSERT_GT(rate, 0.f);
    auto s = scene.lay(t, {1, 2, 3, 1}, 20.f);
    t->speed = t->t_speed = 0.f;
    int inside = 0, outside = 0;
    // 250 steps are 5 s, or 62.5 units at the marker's speed, so it crosses the whole track of 60,
    // with the chain from 20 to 26.
    for (int i = 0; i < 250; ++i) {
        scene.frame();
        float lo = s.front()->position, hi = lo;
        for (const csSphere* b : s) {
            lo = std::min(lo, b->position);
            hi = std::max(hi, b->position);
        }
        const bool in = t->path_vis_pos > lo - curve_path::kTrailClearance && t->path_vis_pos < hi + curve_path::kTrailClearance;
        (in ? inside : outside) += 1;
        EXPECT_FLOAT_EQ(trail->rateOverDistance, in ? 0.f : rate) << "marker at " << t->path_vis_pos;
    }
    // Both counts must be above zero, or the loop could pass without having tried one of the two
    // states.
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);
}

TEST(TrackProgress, BarShowsHowFarTheFrontHasComeAndGoesWithTheWave) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(200.f);
    GameObject* ui = scene.engine.createObject("progress");
    auto* rect = ui->addComponent<platform::UIRect>();
    ui->addComponent<csWave_UI_Progress>()->progress_ui = rect;
    t->progress_ui = ui;
    scene.frame();
    EXPECT_TRUE(t->progress_ui) << "no wave yet: the bar waits for it";
    auto s = scene.lay(t, {1, 2}, 48.f);
    t->speed = t->t_speed = 0.f;
    // Spheres laid by hand bypass FeedTrack, which would set this flag; the bar starts to follow
    // the chain only with a wave under way.
    t->isInit = true;
    scene.frame();
    EXPECT_NEAR(t->progress_pct, s[1]->t_position / 200.f, 1e-5f);
    // The front sphere at 50 of 200 gives 0.25, and a full bar is 500 wide, so this one is 125.
    // The height stays the same.
    EXPECT_NEAR(rect->size().x, t->progress_pct * 500.f, 1e-3f);
    EXPECT_FLOAT_EQ(rect->size().y, 10.f);
    // Two clicks clear the chain. With the wave begun and no sphere left, the track destroys the
    // bar and clears its own pointer, whereas the empty track before the wave kept it.
    scene.click(s[0], _Color::Crvena);
    scene.click(s[1], _Color::Zolta);
    scene.frame();
    scene.frame();
    EXPECT_FALSE(t->progress_ui);
    EXPECT_EQ(scene.engine.findByName("progress"), nullptr);
}

TEST(TrackAdditions, AddSpheresTopsTheWaveUpAtTheRear) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(200.f, 5);
    auto s = scene.lay(t, {1, 2}, 30.f);
    t->InitFeed = true;
    // The argument is the delay in seconds. The track is meant for 5 spheres and holds 2, so 3 are
    // added once it is over.
    LevelShared::dAddSpheres.raise(0.5f);
    scene.run(0.4f);
    EXPECT_EQ(t->Sphere_List.size(), 2u) << "not before the delay";
    LevelShared::start_level = true;
    scene.run(0.2f);
    ASSERT_EQ(t->Sphere_List.size(), 5u);
    EXPECT_TRUE(scene.engine.log().contains("ADD SPHERES: 3"));
    // The new spheres go in at the rear, so the laid ones keep their order but move from indices 0
    // and 1 to 3 and 4.
    EXPECT_EQ(t->Sphere_List[3], s[0]);
    EXPECT_EQ(t->Sphere_List[4], s[1]);
    scene.run(2.f);
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_FLOAT_EQ(t->Sphere_List[i]->position - t->Sphere_List[i - 1]->position, 2.f);
}

TEST(TrackAdditions, PowerupOutsideTheChainIsRefusedWithALogLine) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(200.f);
    scene.lay(t, {1, 2}, 30.f);
    t->InitFeed = true;
    LevelShared::start_level = true;
    // Valid indices here are 0 and 1. A request beyond them must leave the list as it was and only
    // write to the log.
    curve_path::dAddPowerup.raise(7, t, "Powerup_Shock", _Color::Plava, nullptr);
    EXPECT_EQ(t->Sphere_List.size(), 2u);
    EXPECT_TRUE(scene.engine.log().contains("AddPowerup: no sphere at index 7"));
    curve_path::dAddPowerup.raise(1, t, "SphereGeo", _Color::Plava, nullptr);
    ASSERT_EQ(t->Sphere_List.size(), 3u);
    // The new sphere takes index 1 itself, and the one that stood there moves up to 2.
    EXPECT_EQ(ChainScene::colorIds(t), (std::vector<int>{1, 3, 2}));
    EXPECT_TRUE(scene.engine.log().contains("ADD POWERUP1 - SphereGeo"));
}
