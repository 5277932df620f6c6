// What a click does to a sphere of the chain: matches, mixes, misses, scores, cages and
// jelly, holes that pull and join, chain reactions, the tutorial order. Each case drives
// a real headless scene through clicks on spheres.
#include <gtest/gtest.h>

#include "input/csClick.h"
#include "model/events.h"
#include "support/ChainScene.h"
#include "track/csEnemyCage.h"
#include "track/csJelly.h"

using namespace quellix;
using namespace quellix::testing;
using platform::Color;

namespace {

// Collects what the game's global events report during one test. Attach it after the setup whose
// events should not count, since it records only what is raised while it exists. The tests read
// the lists after the click, and again after some frames for what arrives later.
struct Recorder {
    std::vector<std::pair<int, std::string>> scores;
    std::vector<int> chains;
    int ballHits = 0;
    int destroyed = 0;
    // Raw pointers into the scene: look at them before running more frames, since a destroyed
    // sphere's object goes away once its explosion is over.
    std::vector<platform::Transform*> runs;  // the last sphere of each destroyed run
    void onScore(int s, const std::string& type, platform::Transform*) { scores.emplace_back(s, type); }
    void onChain(int n, platform::Vec3) { chains.push_back(n); }
    void onBallHit(GameObject*, Color) { ++ballHits; }
    void onDestroyed(GameObject*) { ++destroyed; }
    void onRun(platform::Transform* last) { runs.push_back(last); }
    Recorder() {
        // The events are global and receive the address of this recorder, so each attach here
        // needs its matching detach in the destructor. A handler left attached would be called on
        // a dead object by the next test.
        LevelShared::dAddScore.attach<&Recorder::onScore>(this);
        events::dCainReaction.attach<&Recorder::onChain>(this);
        events::dBall_hit.attach<&Recorder::onBallHit>(this);
        LevelShared::dSphereDestroyed.attach<&Recorder::onDestroyed>(this);
        LevelShared::dRunDestroyed.attach<&Recorder::onRun>(this);
    }
    ~Recorder() {
        LevelShared::dAddScore.detach<&Recorder::onScore>(this);
        events::dCainReaction.detach<&Recorder::onChain>(this);
        events::dBall_hit.detach<&Recorder::onBallHit>(this);
        LevelShared::dSphereDestroyed.detach<&Recorder::onDestroyed>(this);
        LevelShared::dRunDestroyed.detach<&Recorder::onRun>(this);
    }
    // Sums the points of one score type, so a test can check 10 + 30 + 20 as 60 without depending
    // on how many separate score events delivered them.
    int total(const std::string& type) const {
        int t = 0;
        for (const auto& [s, ty] : scores)
            if (ty == type) t += s;
        return t;
    }
};

// The list and the sphere indices agree.
void expectIndexed(const curve_path* t) {
    // An insertion or removal in the middle shifts the spheres in front of it, and their stored
    // indices must follow. After an insertion at place 2, for example, the sphere that was there
    // must carry index 3.
    for (std::size_t i = 0; i < t->Sphere_List.size(); ++i) EXPECT_EQ(t->Sphere_List[i]->index, static_cast<int>(i));
}

// Turns a color id from the case tables into a shot color. Only ids 0 to 3 are valid, as the array
// has no entry for the mixed colors 4 to 6, which appear in chains and results only. The array is
// static so that the returned reference stays valid.
const Color& gun(int id) {
    static const Color colors[] = {_Color::Bela, _Color::Crvena, _Color::Zolta, _Color::Plava};
    return colors[id];
}

// A chain that stands still (speed 0), so that only the hits move it.
struct StillChain {
    // Declared first so that it is built before the track and spheres that point into it, and
    // destroyed after them.
    ChainScene scene;
    curve_path* track;
    std::vector<csSphere*> spheres;
    StillChain(std::initializer_list<int> ids, int levelType = 1) : scene(levelType) {
        track = scene.straightTrack(300.f, 5);
        track->speed = track->t_speed = 0.f;
        // The first id is the rear of the chain and the last its front. The frame that follows
        // lets the new spheres update once before a test clicks on them.
        spheres = scene.lay(track, ids, 40.f);
        scene.frame();
    }
};

// A cage of the given kind that has flown to its sphere and closed on it.
csEnemyCage* closeCageOn(ChainScene& scene, csSphere* sphere, bool toggle) {
    // Takes the place of the flight: the cage is put right on its sphere and the target is given
    // by hand, so it has neither to choose a sphere nor to travel.
    GameObject* co = scene.engine.createObject("cage");
    // Replaces the flight: the cage is put right on its sphere and given its target by hand, so it
    // has neither to choose nor to travel.
    co->transform().setPosition(sphere->transform().position());
    auto* cage = co->addComponent<csEnemyCage>();
    cage->Cage = !toggle;
    cage->ToggleCage = toggle;
    cage->target = &sphere->gameObject();
    // Both the flag and the cage object are set, because a sphere marked as caged without an
    // object behind it is not protected. They are in place before CloseCage runs.
    sphere->inCage = true;
    sphere->geo_cage = co;
    cage->CloseCage();
    scene.frame();
    return cage;
}

}  // namespace

// Covers the three results of a plain hit. An equal color destroys the run, two different
// primaries mix, and a primary shot at a mix that already contains it is inserted as a new sphere.
// Only the insertion costs two shots, yet it still counts as one ball hit.
TEST(HitResolution, ClicksMatchMixOrInsert) {
    struct Case {
        const char* name;
        std::vector<int> chain;
        std::vector<float> positions;  // empty: touching, from 40
        int powerupAt;                 // a sphere that carries a power-up, -1 for none
        int clicked, gunId;
        std::vector<int> after;
        int shots;
    };
    const Case cases[] = {
        {"own color destroys a single sphere", {2, 1, 3}, {}, -1, 1, 1, {2, 3}, 1},
        {"red hit by yellow turns orange", {2, 1, 3}, {}, -1, 1, 2, {2, 5, 3}, 1},
        {"red hit by blue turns violet", {2, 1, 3}, {}, -1, 1, 3, {2, 4, 3}, 1},
        {"yellow hit by blue turns green", {2}, {}, -1, 0, 3, {6}, 1},
        {"orange hit by red inserts red in front and costs two shots", {2, 5, 3}, {}, -1, 1, 1, {2, 5, 1, 3}, 2},
        {"violet hit by blue inserts blue", {4}, {}, -1, 0, 3, {4, 3}, 2},
        {"a run is destroyed from the middle", {3, 1, 1, 1, 2}, {}, -1, 2, 1, {3, 2}, 1},
        {"a run stops at the first other color", {1, 1, 2, 1, 1}, {}, -1, 0, 1, {2, 1, 1}, 1},
        {"a run follows list order across a gap", {3, 1, 1, 1, 2}, {40, 42, 44, 60, 62}, -1, 1, 1, {3, 2}, 1},
        {"a power-up sphere inside a run stays", {1, 3, 3, 3, 3, 3, 2}, {}, 3, 1, 3, {1, 3, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainScene scene(1);
        curve_path* t = scene.straightTrack(300.f);
        t->speed = t->t_speed = 0.f;
        std::vector<float> pos = c.positions;
        // Fills in only the places the case did not give: with none given, the chain stands at 40,
        // 42, 44 and so on; with a full list the loop does nothing.
        for (std::size_t i = pos.size(); i < c.chain.size(); ++i) pos.push_back(40.f + 2.f * static_cast<float>(i));
        auto s = scene.layAt(t, c.chain, pos);
        // The spheres in front of a gap are the loose part of the chain.
        for (std::size_t i = 1; i < s.size(); ++i)
            if (pos[i] - pos[i - 1] > 2.2f)
                for (std::size_t k = i; k < s.size(); ++k) s[k]->cainBreak = true;
        // The sphere at index 3 lies inside the blue run 1 to 5. The run passes through it and
        // takes 1, 2, 4 and 5, so {1, 3, 3, 3, 3, 3, 2} becomes {1, 3, 2}.
        if (c.powerupAt >= 0) s[static_cast<std::size_t>(c.powerupAt)]->inPowerup = "Powerup_Shock";
        Recorder rec;
        scene.click(s[static_cast<std::size_t>(c.clicked)], gun(c.gunId));
        EXPECT_EQ(ChainScene::colorIds(t), c.after);
        EXPECT_EQ(LevelShared::ShootCount, c.shots);
        EXPECT_EQ(rec.ballHits, 1);
        expectIndexed(t);
    }
}

// The pointer's preview of a click and the click itself, in the same situations: the
// preview must tell exactly what the shot then does.
TEST(HitResolution, PreviewAgreesWithTheShot) {
    using Kind = HitOutcome::Kind;
    // The meaning of count depends on kind, and it is not used for Charge and Nothing. The charge
    // case shoots red at yellow, which without the charge would mix to orange, so it also shows
    // that the charge goes before the color rules.
    struct Case {
        const char* name;
        std::vector<int> chain;
        int clicked, gunId;
        const char* armed;  // the armed power-up
        int shotsLeft;
        Kind kind;
        int count;  // Destroy: spheres taken; Mix/Insert: the color id
    };
    const Case cases[] = {
        {"a run of three in the middle", {3, 1, 1, 1, 2}, 2, 1, "", 45, Kind::Destroy, 3},
        {"a single sphere", {2, 1, 3}, 1, 1, "", 45, Kind::Destroy, 1},
        {"red with yellow mixes orange", {2, 1, 3}, 1, 2, "", 45, Kind::Mix, 5},
        {"orange with red inserts red", {2, 5, 3}, 1, 1, "", 45, Kind::Insert, 1},
        {"an armed charge goes off whatever the color", {1, 1, 2, 3}, 2, 1, "Powerup_Explosion", 45, Kind::Charge, 0},
        {"no moves left: nothing", {1, 1, 1}, 1, 1, "", 0, Kind::Nothing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainScene scene(1);
        curve_path* t = scene.straightTrack(300.f);
        t->speed = t->t_speed = 0.f;
        std::vector<float> pos;
        for (std::size_t i = 0; i < c.chain.size(); ++i) pos.push_back(40.f + 2.f * static_cast<float>(i));
        auto s = scene.layAt(t, c.chain, pos);
        LevelShared::POWERUP = c.armed;
        LevelShared::ShootLeft = c.shotsLeft;
        csSphere* target = s[static_cast<std::size_t>(c.clicked)];

        // The preview must be taken before the click, on the same state the shot will see. The
        // list size is noted here too, since the click changes the list at once.
        const HitOutcome preview = target->clickOutcome(gun(c.gunId));
        EXPECT_EQ(preview.kind, c.kind);
        const std::size_t before = t->Sphere_List.size();
        scene.click(target, gun(c.gunId));
        switch (preview.kind) {
            case Kind::Destroy:
                EXPECT_EQ(preview.count, c.count);
                EXPECT_EQ(before - t->Sphere_List.size(), static_cast<std::size_t>(preview.count));
                break;
            case Kind::Mix:
                EXPECT_EQ(ChainScene::idOf(preview.color), c.count);
                EXPECT_EQ(target->ball_color, preview.color);
                break;
            case Kind::Insert:
                EXPECT_EQ(ChainScene::idOf(preview.color), c.count);
                ASSERT_EQ(t->Sphere_List.size(), before + 1);
                // The new sphere goes in just in front of the clicked one, which is one place
                // higher in the list.
                EXPECT_EQ(t->Sphere_List[static_cast<std::size_t>(c.clicked) + 1]->ball_color, preview.color);
                break;
            case Kind::Charge:
                EXPECT_EQ(preview.charge, c.armed);
                EXPECT_EQ(target->inPowerup, preview.charge);
                EXPECT_FALSE(target->inTrack()) << "the charge takes the hit sphere too";
                break;
            case Kind::Nothing:
                EXPECT_EQ(t->Sphere_List.size(), before);
                EXPECT_EQ(ChainScene::colorIds(t), c.chain);
                break;
        }
    }
}

TEST(HitResolution, InsertedSphereGrowsInFrontOfTheHitOneAndPushesTheChain) {
    StillChain c({2, 5, 3});
    c.scene.click(c.spheres[1], _Color::Crvena);
    csSphere* added = c.track->Sphere_List[2];
    // The new sphere starts at full spacing but with no size, on the very spot where the blue one
    // stands: 42 + 2 = 44. The blue is then pushed on until the two are 2 units apart again, which
    // is checked half a second later.
    EXPECT_FLOAT_EQ(added->position, c.spheres[1]->position + 2.f);
    EXPECT_FLOAT_EQ(added->sphere_scale, 0.f);
    EXPECT_TRUE(c.scene.engine.findByName("shock"));
    c.scene.run(0.5f);
    EXPECT_NEAR(c.spheres[2]->position - added->position, 2.f, 1e-4f);
    EXPECT_TRUE(added->isApeared);
    EXPECT_GT(added->sphere_scale, 0.5f);
}

// The bonus depends on the length of the run but is paid for the spheres really destroyed. With
// one of three caged, the run still counts as three and earns a bonus, but points and bonus are 2
// x 10 = 20 each. A run of two earns no bonus.
TEST(HitResolution, GroupScoresTenEachAndABonusFromThree) {
    struct Case {
        const char* name;
        std::vector<int> chain;
        int clicked;
        int caged;  // index of a caged sphere, -1 none
        int points, bonus;
        std::size_t left;
    };
    const Case cases[] = {
        {"two", {2, 1, 1, 2}, 1, -1, 20, 0, 2},
        {"three", {2, 1, 1, 1, 2}, 1, -1, 30, 30, 2},
        {"three with one caged", {2, 1, 1, 1, 2}, 1, 2, 20, 20, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainScene scene(1);
        curve_path* t = scene.straightTrack(300.f);
        t->speed = t->t_speed = 0.f;
        auto s = scene.layAt(t, c.chain, {40, 42, 44, 46, 48});
        csEnemyCage* cage = nullptr;
        if (c.caged >= 0) {
            cage = closeCageOn(scene, s[static_cast<std::size_t>(c.caged)], false);
            // Set to something other than zero so that the restart of the clock by the broken cage
            // can be seen.
            LevelShared::weapon_interval = 7.f;
        }
        Recorder rec;
        scene.click(s[static_cast<std::size_t>(c.clicked)], _Color::Crvena);
        EXPECT_EQ(rec.total("BallPoint"), c.points);
        EXPECT_EQ(rec.total("BonusPoint"), c.bonus);
        EXPECT_EQ(t->Sphere_List.size(), c.left);
        // One run destroyed, told once, from a sphere that has left the track.
        ASSERT_EQ(rec.runs.size(), 1u);
        // Read before any further frame runs, while the exploding sphere still exists although it
        // has left the track.
        const csSphere* lastOfRun = rec.runs[0]->gameObject().getComponent<csSphere>();
        ASSERT_NE(lastOfRun, nullptr);
        EXPECT_FALSE(lastOfRun->inTrack());
        if (cage) {
            csSphere* kept = s[static_cast<std::size_t>(c.caged)];
            EXPECT_FALSE(kept->inCage);
            EXPECT_TRUE(kept->inTrack());
            EXPECT_FLOAT_EQ(LevelShared::weapon_interval, 0.f);
            scene.frame();
            EXPECT_EQ(scene.engine.findByName("cage"), nullptr);
        }
        // The run is reported during the click, but the single spheres report their destruction
        // only when their explosions land, so some frames must pass first. At ten points each, 20
        // points stand for 2 destroyed spheres.
        scene.frame();
        scene.frame();
        EXPECT_EQ(rec.destroyed, c.points / 10);
    }
}

// It takes three clicks to remove the caged sphere: the first run opens the cage, the second hit
// breaks it, and only the third reaches the sphere itself. The sphere stays in the track through
// the first two.
TEST(HitResolution, ToggleCageOpensAtTheFirstHitAndBreaksAtTheSecond) {
    StillChain c({2, 1, 1, 1, 2});
    csSphere* caged = c.spheres[2];
    csEnemyCage* cage = closeCageOn(c.scene, caged, true);
    ASSERT_FALSE(cage->Cage_open);

    c.scene.click(c.spheres[1], _Color::Crvena);
    EXPECT_TRUE(cage->Cage_open);
    EXPECT_TRUE(caged->inCage);
    EXPECT_TRUE(caged->inTrack());
    EXPECT_TRUE(c.scene.engine.log().contains("OPEN CAGE"));
    c.scene.run(0.5f);

    c.scene.click(caged, _Color::Crvena);
    EXPECT_FALSE(caged->inCage);
    EXPECT_TRUE(caged->inTrack());
    c.scene.frame();
    EXPECT_EQ(c.scene.engine.findByName("cage"), nullptr);

    c.scene.run(0.5f);
    c.scene.click(caged, _Color::Crvena);
    EXPECT_FALSE(caged->inTrack());
}

// The shot lands on the free red at index 2, and its run reaches the jellied red at index 1. The
// free one is destroyed, while the other loses only its jelly, leaving {2, 1, 2}.
TEST(HitResolution, JellyTakesTheHitInsteadOfItsSphere) {
    StillChain c({2, 1, 1, 2});
    csSphere* jellied = c.spheres[1];
    GameObject* jo = c.scene.engine.createObject("jelly");
    jo->transform().setPosition(jellied->transform().position());
    jo->addComponent<csJelly>()->target = &jellied->gameObject();
    jellied->inJelly = true;
    jellied->geo_Jelly = jo;
    c.scene.frame();
    LevelShared::jelly_interval = 5.f;
    c.scene.click(c.spheres[2], _Color::Crvena);
    EXPECT_TRUE(jellied->inTrack());
    EXPECT_FALSE(jellied->inJelly);
    EXPECT_TRUE(jellied->jellyDestroyed);
    EXPECT_TRUE(curve_path::jellyDestroyed);
    EXPECT_FLOAT_EQ(LevelShared::jelly_interval, 0.f);
    EXPECT_EQ(ChainScene::colorIds(c.track), (std::vector<int>{2, 1, 2}));
}

// The flags alone must not save a sphere. Here both reds are marked, one as caged and one as
// jellied, but neither has a hazard object, so the run takes both.
TEST(HitResolution, ProtectionWhoseHazardIsGoneProtectsNothing) {
    StillChain c({2, 1, 1, 2});
    c.spheres[1]->inCage = true;  // its cage object never existed or is gone
    c.spheres[2]->inJelly = true;
    c.scene.click(c.spheres[1], _Color::Crvena);
    EXPECT_EQ(ChainScene::colorIds(c.track), (std::vector<int>{2, 2}));
}

// Running out of shots still uses up the armed charge: it is cleared and not handed to the sphere.
// This differs from a click refused by the tutorial order, which keeps it.
TEST(HitResolution, NoShotsLeftDoesNothingButDisarmsThePowerup) {
    StillChain c({1, 1, 2});
    LevelShared::ShootLeft = 0;
    LevelShared::POWERUP = "Powerup_Explosion";
    Recorder rec;
    c.scene.click(c.spheres[0], _Color::Crvena);
    EXPECT_EQ(ChainScene::colorIds(c.track), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(LevelShared::ShootCount, 0);
    EXPECT_EQ(rec.ballHits, 0);
    EXPECT_TRUE(LevelShared::POWERUP.empty());
    EXPECT_TRUE(c.spheres[0]->inPowerup.empty());
}

TEST(HitResolution, ClicksWhilePausedOrOnOtherObjectsChangeNothing) {
    StillChain c({1, 1, 2});
    c.scene.engine.createObject("pointer")->addComponent<csClick>();
    c.scene.frame();
    LevelShared::dPauseSphere.raise();
    c.scene.click(c.spheres[0], _Color::Crvena);
    // Resumed before the second click, so that this one is refused because of its object and not
    // because of the pause.
    LevelShared::dResume.raise();
    GameObject* other = c.scene.engine.createObject("not a sphere");
    events::dClick.raise(other, _Color::Crvena, "");
    EXPECT_EQ(ChainScene::colorIds(c.track), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(LevelShared::ShootCount, 0);
}

// The second shot is yellow on purpose. The list now starts with the two yellows, so a click that
// still went by the dead sphere's old index 0 would destroy them and count a second shot.
TEST(HitResolution, DyingSphereIsNoLongerATarget) {
    StillChain c({1, 1, 2, 2});
    csSphere* dying = c.spheres[0];
    c.scene.click(dying, _Color::Crvena);
    ASSERT_FALSE(dying->inTrack());
    // Yellow matters here: the list now starts with the two yellows, so a click that still went by
    // the dead sphere's old index 0 would destroy them and count a second shot.
    c.scene.click(dying, _Color::Zolta);  // before its explosion lands
    EXPECT_EQ(ChainScene::colorIds(c.track), (std::vector<int>{2, 2}));
    EXPECT_EQ(LevelShared::ShootCount, 1);
}

TEST(HitResolution, TutorialAcceptsOnlyTheNextSphereOfTheClickOrder) {
    StillChain c({1, 2, 3, 1});
    LevelShared::Tutorial = true;
    // Blue first, then the rear red. Click_me_id tells how many of the ordered spheres have been
    // hit, so it points at the next one and moves on only after an accepted click.
    csSphere::ClickOrder = {c.spheres[2], c.spheres[0]};
    LevelShared::POWERUP = "Powerup_Shock";

    c.scene.click(c.spheres[0], _Color::Crvena);  // not its turn yet
    EXPECT_EQ(ChainScene::colorIds(c.track), (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(LevelShared::ShootCount, 0);
    EXPECT_EQ(LevelShared::POWERUP, "Powerup_Shock") << "an ignored click keeps the charge";
    EXPECT_TRUE(c.scene.engine.log().contains("not me"));

    // Disarmed so that the next click is a plain color match; the kept charge would otherwise go
    // off with it.
    LevelShared::POWERUP.clear();
    c.scene.click(c.spheres[2], _Color::Plava);
    EXPECT_EQ(csSphere::Click_me_id, 1);
    EXPECT_TRUE(c.scene.engine.log().contains("its me"));
    EXPECT_EQ(ChainScene::colorIds(c.track), (std::vector<int>{1, 2, 1}));
    c.scene.run(0.5f);

    c.scene.click(c.spheres[0], _Color::Crvena);
    EXPECT_EQ(csSphere::Click_me_id, 2);
    EXPECT_EQ(ChainScene::colorIds(c.track), (std::vector<int>{2, 1}));
    c.scene.run(0.5f);

    // The order is used up: only the bomb charge still gets through.
    c.scene.click(c.spheres[3], _Color::Crvena);
    EXPECT_EQ(LevelShared::ShootCount, 2);
    LevelShared::POWERUP = "Powerup_Explosion";
    c.scene.click(c.spheres[3], _Color::Crvena);
    EXPECT_EQ(LevelShared::ShootCount, 3);
    EXPECT_TRUE(c.scene.engine.log().contains("posledna"));
}

// --- holes, pulls and chain reactions ------------------------------------------------------

TEST(ChainHoles, DestroyingTheFrontRunLeavesNothingLoose) {
    // The blues are the front end of the chain, so nothing remains ahead of the hole to be cut off
    // or pulled back.
    StillChain c({1, 2, 3, 3});
    c.scene.click(c.spheres[3], _Color::Plava);
    c.scene.run(0.5f);
    for (csSphere* s : c.track->Sphere_List) {
        EXPECT_FALSE(s->cainBreak);
        EXPECT_FALSE(s->Atraction);
    }
}

// The list runs from rear to front and its first sphere is the one the track's speed moves. When
// the rear run goes, the yellow must take over index 0 and move on, with the blue kept 2 units
// ahead of it.
TEST(ChainHoles, DestroyingTheRearRunMakesTheNextSphereTheDrivenOne) {
    StillChain c({1, 1, 2, 3});
    c.track->speed = c.track->t_speed = 5.f;
    c.scene.click(c.spheres[0], _Color::Crvena);
    ASSERT_EQ(c.track->Sphere_List.front(), c.spheres[2]);
    const float before = c.spheres[2]->position;
    c.scene.frame();
    EXPECT_EQ(c.spheres[2]->index, 0);
    EXPECT_GT(c.spheres[2]->position, before);
    EXPECT_FALSE(c.spheres[2]->cainBreak);
    c.scene.frame();
    EXPECT_NEAR(c.spheres[3]->position - c.spheres[2]->position, 2.f, 1e-4f);
}

TEST(ChainHoles, DifferentColorsAtAHoleDoNotPullAndTheRearPushesTheFrontOn) {
    StillChain d({3, 1, 3, 2, 2});
    d.track->speed = d.track->t_speed = 2.f;
    d.scene.click(d.spheres[2], _Color::Plava);  // hole between red (behind) and yellow (front)
    const float frontBefore = d.spheres[3]->position;
    // The red stands 4 units behind the yellow and touches it at 2, which takes one second at this
    // speed. After 0.8 seconds they are still about 2.4 apart.
    d.scene.run(0.8f);  // the rear closes the 4-unit gap at 2 units a second
    EXPECT_FLOAT_EQ(d.spheres[3]->position, frontBefore) << "the front part waits";
    EXPECT_FALSE(d.spheres[3]->atraction_ball);
    EXPECT_FALSE(LevelShared::haveAtraction);
    // Contact comes about 0.2 seconds into this run. The remaining 1.8 seconds push the front some
    // 3.6 units, well over the 1 unit asked for below.
    d.scene.run(2.f);  // the rear has come up and pushes it along
    EXPECT_GT(d.spheres[3]->position, frontBefore + 1.f);
    EXPECT_NEAR(d.spheres[3]->position - d.spheres[1]->position, 2.f, 1e-4f);
    EXPECT_FALSE(d.spheres[3]->cainBreak);
}

TEST(ChainHoles, EqualColorsPullTheFrontBackAndJoinedRunsReactTwice) {
    // Two reds behind a blue, one red in front of it, then yellows around the reds.
    StillChain c({3, 2, 1, 1, 3, 1, 2, 1});
    Recorder rec;
    // Removing the blue leaves red facing red, so the front is pulled back and three reds go as
    // reaction 1. Now yellow faces yellow, and the pair goes as reaction 2. Blue and red remain,
    // which do not attract. The spheres score 10 + 30 + 20 = 60, and only the run of three adds
    // its own bonus of 30.
    c.scene.click(c.spheres[4], _Color::Plava);
    EXPECT_EQ(LevelShared::ChainHits, 0);
    // The pull builds up over two frames: the first marks the pulling sphere, the second starts
    // the effect.
    c.scene.frame();
    EXPECT_TRUE(c.spheres[5]->atraction_ball);
    EXPECT_TRUE(LevelShared::haveAtraction);
    c.scene.frame();
    EXPECT_TRUE(c.spheres[5]->atraction_effect);
    // The pulling red was laid at index 5 and moved down to 4 when the blue left the list.
    EXPECT_EQ(LevelShared::ChainIndex, 4);
    EXPECT_TRUE(c.scene.engine.findByName("pull_wave"));
    c.scene.run(4.f);
    EXPECT_EQ(rec.chains, (std::vector<int>{1, 2}));
    EXPECT_EQ(LevelShared::ChainHits, 2);
    EXPECT_TRUE(c.scene.engine.log().contains("COLOR CHAIN 1"));
    EXPECT_TRUE(c.scene.engine.log().contains("COLOR CHAIN 2"));
    EXPECT_EQ(ChainScene::colorIds(c.track), (std::vector<int>{3, 1}));
    // Two pull starts scored 25 each; every run scored its spheres.
    EXPECT_EQ(rec.total("BallPoint"), 60);
    EXPECT_EQ(rec.total("BonusPoint"), 25 + 25 + 30);
    // The next click starts counting reactions again.
    c.scene.run(0.2f);
    c.scene.click(c.track->Sphere_List[0], _Color::Zolta);
    EXPECT_EQ(LevelShared::ChainHits, 0);
}

TEST(ChainHoles, PullingEndMixedToAnotherColorJustJoins) {
    StillChain c({1, 3, 1, 2});
    c.scene.click(c.spheres[1], _Color::Plava);
    c.scene.frame();
    ASSERT_TRUE(c.spheres[2]->atraction_ball);
    // Short enough that the pull is still under way when the second click lands. The joining ends
    // then differ, red against orange, so no reaction may follow and the pull flags must be
    // cleared.
    c.scene.run(0.1f);
    c.scene.click(c.spheres[2], _Color::Zolta);  // the pulling red turns orange
    Recorder rec;
    c.scene.run(2.f);
    EXPECT_TRUE(rec.chains.empty());
    EXPECT_EQ(ChainScene::colorIds(c.track), (std::vector<int>{1, 5, 2}));
    for (csSphere* s : c.track->Sphere_List) EXPECT_FALSE(s->cainBreak || s->Atraction || s->atraction_ball);
}

// The wave is counted during the click that empties the track, while isFinish is checked only
// after the explosions have had time to end. The second look at completed_waves makes sure that
// finishing does not count the wave again.
TEST(ChainWaves, LastSphereClearsTheTrackAndCountsOneWave) {
    StillChain c({2, 2});
    c.scene.click(c.spheres[0], _Color::Zolta);
    EXPECT_TRUE(c.track->isClear);
    EXPECT_EQ(LevelShared::completed_waves, 1);
    c.scene.run(1.f);
    EXPECT_TRUE(c.track->isFinish);
    EXPECT_EQ(LevelShared::completed_waves, 1);
    EXPECT_TRUE(c.scene.engine.findAllByTag("ball").empty());
}

TEST(ChainWaves, ClearTrackIsFedAgain) {
    StillChain c({2});
    c.scene.click(c.spheres[0], _Color::Zolta);
    c.scene.frame();
    c.track->capacity = 4;
    c.track->FeedTrack();
    // Feeding must take back both end states and fill the list up to capacity at once. ball_count
    // is read only after another frame.
    EXPECT_FALSE(c.track->isClear);
    EXPECT_FALSE(c.track->isFinish);
    EXPECT_EQ(c.track->Sphere_List.size(), 4u);
    c.scene.frame();
    EXPECT_EQ(c.track->ball_count, 4);
}

TEST(ChainWaves, SphereDestroyedOutsideTheRulesLeavesTheList) {
    StillChain c({1, 2, 3, 1, 2});
    // Two ways out that bypass a click: the sphere's own explosion and the plain destruction of
    // its object. Both must take it off the list and renumber the rest. The remaining red, blue
    // and yellow all differ, so no pull or reaction can change the count afterwards.
    c.spheres[1]->Explode(true);
    c.scene.engine.destroy(&c.spheres[3]->gameObject());
    c.scene.frame();
    EXPECT_EQ(ChainScene::colorIds(c.track), (std::vector<int>{1, 3, 2}));
    expectIndexed(c.track);
    c.scene.run(0.5f);
    EXPECT_EQ(c.track->Sphere_List.size(), 3u);
}
