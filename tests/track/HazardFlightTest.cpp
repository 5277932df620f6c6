// Cages and jelly as the level sends them, from their real templates: the choice of a
// sphere, the flight and the clinging, what a run does to a cage that flew in, and how
// jelly spreads over the chain and when it does not.
#include <gtest/gtest.h>

#include "content/GoalContent.h"
#include "platform/scene/AudioSource.h"
#include "support/ChainScene.h"
#include "support/TemplateCounter.h"
#include "track/csEnemyCage.h"
#include "track/csJelly.h"

using namespace quellix;
using namespace quellix::testing;
using platform::Vec3;

namespace {

// A chain that stands still, with the goal and hazard content registered.
struct Field {
    ChainScene scene;
    curve_path* track;
    std::vector<csSphere*> s;
    explicit Field(std::initializer_list<int> ids) {
        GoalContent::registerAll(scene.engine);
        track = scene.straightTrack(300.f, 5);
        track->speed = track->t_speed = 0.f;
        // The middle of three stands 110 units below where cages are sent from.
        s = scene.lay(track, ids, 148.f);
        scene.frame();
    }
    csEnemyCage* sendCage(bool toggle) {
        GameObject* o = scene.engine.instantiate("EnemyCage", Vec3(0.f, 0.f, 150.f));
        auto* c = o->getComponent<csEnemyCage>();
        c->Cage = !toggle;
        c->ToggleCage = toggle;
        return c;
    }
    // A jelly that comes for one given sphere, the way a spreading jelly is made.
    csJelly* sendJelly(csSphere* on, const Vec3& from = Vec3(100.f, 50.f, 350.f)) {
        GameObject* o = scene.engine.instantiate("SpaceJelly", from);
        auto* j = o->getComponent<csJelly>();
        j->target = &on->gameObject();
        return j;
    }
    int jellies() const {
        int n = 0;
        for (GameObject* b : scene.engine.findAllByTag("ball"))
            if (b->getComponent<csSphere>()->inJelly) ++n;
        return n;
    }
};

TEST(HazardFlight, ACageFliesToAMiddleSphereClosesOnItAndStaysWithIt) {
    Field f({1, 2, 3});
    csEnemyCage* cage = f.sendCage(false);
    f.scene.frame();
    // Three spheres: the only one away from both ends is the middle one.
    ASSERT_EQ(cage->target.get(), &f.s[1]->gameObject());
    EXPECT_TRUE(cage->Cage_open);
    EXPECT_TRUE(cage->Cage_geo->activeSelf());
    EXPECT_FALSE(cage->ToggleCage_geo->activeSelf());
    f.scene.run(0.5f);
    EXPECT_FALSE(f.s[1]->inCage) << "still on its way";
    EXPECT_GT(cage->dist, 1.f);
    // 110 units at 100 a second.
    f.scene.run(1.f);
    EXPECT_TRUE(f.s[1]->inCage);
    EXPECT_EQ(f.s[1]->geo_cage.get(), &cage->gameObject());
    EXPECT_FALSE(cage->Cage_open);
    EXPECT_TRUE(f.scene.engine.log().contains("CLOSE CAGE"));
    EXPECT_TRUE(cage->Cage_close_audio->isPlaying());
    EXPECT_LT(glm::distance(cage->transform().position(), f.s[1]->transform().position()), 1e-4f);
    // It rides along when the chain moves, and goes when its sphere goes.
    f.track->speed = f.track->t_speed = 3.f;
    f.scene.run(1.f);
    EXPECT_LT(glm::distance(cage->transform().position(), f.s[1]->transform().position()), 1e-3f);
    Handle<GameObject> cageObj = &cage->gameObject();
    f.scene.engine.destroy(&f.s[1]->gameObject());
    f.scene.frame();
    f.scene.frame();
    EXPECT_FALSE(cageObj);
}

TEST(HazardFlight, ACageWithoutAMiddleSphereOrOnACagedOneGivesUp) {
    {
        Field f({1});
        Handle<GameObject> cage = &f.sendCage(false)->gameObject();
        f.scene.frame();
        EXPECT_FALSE(cage) << "fewer than two spheres";
    }
    {
        Field f({1, 2, 3});
        f.sendCage(false);
        f.scene.run(1.5f);
        ASSERT_TRUE(f.s[1]->inCage);
        Handle<GameObject> second = &f.sendCage(true)->gameObject();
        f.scene.frame();
        EXPECT_FALSE(second) << "the sphere wears a cage already";
        EXPECT_FALSE(f.s[1]->geo_cage->getComponent<csEnemyCage>()->ToggleCage);
    }
}

TEST(HazardFlight, AFlownInToggleCageTakesTwoHitsAndAPlainOneOne) {
    for (const bool toggle : {false, true}) {
        Field f({1, 1, 1});
        TemplateCounter blow(f.scene.engine, toggle ? "tgl_cage_blow" : "cage_blow");
        TemplateCounter hit(f.scene.engine, "audio_cage_hit");
        csEnemyCage* cage = f.sendCage(toggle);
        f.scene.run(1.5f);
        csSphere* caged = f.s[1];
        ASSERT_TRUE(caged->inCage) << toggle;
        LevelShared::weapon_interval = 7.f;

        // A run of three reds through the caged one.
        f.scene.click(f.s[0], _Color::Crvena);
        f.scene.run(0.3f);
        EXPECT_TRUE(caged->inTrack()) << toggle;
        EXPECT_EQ(f.track->Sphere_List.size(), 1u) << toggle;
        if (toggle) {
            EXPECT_TRUE(caged->inCage);
            EXPECT_TRUE(cage->Cage_open);
            EXPECT_EQ(hit.count(), 1);
            EXPECT_EQ(blow.count(), 0);
            EXPECT_TRUE(f.scene.engine.log().contains("OPEN CAGE"));
            EXPECT_FLOAT_EQ(LevelShared::weapon_interval, 7.f) << "an opened cage is not a broken one";
            // The second run breaks it.
            f.scene.click(caged, _Color::Crvena);
            f.scene.run(0.3f);
        }
        EXPECT_FALSE(caged->inCage) << toggle;
        EXPECT_TRUE(caged->inTrack()) << toggle;
        EXPECT_EQ(blow.count(), 1) << toggle;
        EXPECT_LT(LevelShared::weapon_interval, 1e-6f) << "a broken cage restarts the cage clock";
        EXPECT_EQ(f.scene.engine.findByName("EnemyCage"), nullptr) << toggle;
        // Now the sphere is plain.
        f.scene.click(caged, _Color::Crvena);
        EXPECT_FALSE(caged->inTrack()) << toggle;
    }
}

int countLines(const platform::Log& log, const std::string& text) {
    int n = 0;
    for (const auto& l : log.lines())
        if (l == text) ++n;
    return n;
}

TEST(HazardFlight, JellyClingsAndSpreadsOncePerHitToAFreeNeighbourFrontFirst) {
    // Yellow, red, blue, yellow; the jelly comes for the red.
    Field f({2, 1, 3, 2});
    TemplateCounter made(f.scene.engine, "SpaceJelly");
    csJelly* first = f.sendJelly(f.s[1]);
    f.scene.run(2.f);
    EXPECT_FALSE(f.s[1]->inJelly) << "still on its way";
    f.scene.run(2.f);  // about 330 units at 100 a second
    ASSERT_TRUE(f.s[1]->inJelly);
    EXPECT_EQ(f.s[1]->geo_Jelly.get(), &first->gameObject());

    // A hit on a sphere free of jelly (a mix, nothing is destroyed): half a second later
    // the front neighbour wears jelly.
    f.scene.click(f.s[0], _Color::Crvena);
    EXPECT_EQ(countLines(f.scene.engine.log(), "pending_JellyInstance"), 1);
    f.scene.run(0.4f);
    EXPECT_FALSE(f.s[2]->inJelly);
    f.scene.run(0.2f);
    EXPECT_TRUE(f.s[2]->inJelly);
    EXPECT_EQ(made.count(), 2);

    // Both jellies are pending now, but the hit spreads only one: the first jelly's, to
    // its back neighbour, as its front one is taken.
    f.scene.click(f.s[3], _Color::Plava);
    EXPECT_EQ(countLines(f.scene.engine.log(), "pending_JellyInstance"), 3);
    f.scene.run(1.f);
    EXPECT_EQ(made.count(), 3);
    EXPECT_TRUE(f.s[0]->inJelly);
    EXPECT_FALSE(f.s[3]->inJelly);

    // A hit on a jellied sphere sets nothing pending.
    f.scene.click(f.s[1], _Color::Zolta);
    EXPECT_EQ(countLines(f.scene.engine.log(), "pending_JellyInstance"), 3);
    f.scene.run(1.f);
    EXPECT_EQ(made.count(), 3);
    EXPECT_EQ(f.jellies(), 3);
}

TEST(HazardFlight, ASphereExplodingFromARunThatBrokeAJellyCancelsTheSpread) {
    // Yellow, red, red, blue, yellow: jelly on the first red and on the blue.
    Field f({2, 1, 1, 3, 2});
    TemplateCounter made(f.scene.engine, "SpaceJelly");
    TemplateCounter splash(f.scene.engine, "jelly_destroy");
    f.sendJelly(f.s[1], f.s[1]->transform().position());
    csJelly* other = f.sendJelly(f.s[3], f.s[3]->transform().position());
    f.scene.run(0.1f);
    ASSERT_TRUE(f.s[1]->inJelly);
    ASSERT_TRUE(f.s[3]->inJelly);
    LevelShared::jelly_interval = 6.f;

    // Red on the free red: the run takes the jelly off its neighbour and destroys the hit
    // sphere, whose explosion cancels the spread the hit had set pending.
    f.scene.click(f.s[2], _Color::Crvena);
    EXPECT_TRUE(other->pending_JellyInstance);
    f.scene.run(1.f);
    EXPECT_EQ(splash.count(), 1);
    EXPECT_LT(LevelShared::jelly_interval, 1.5f) << "a broken jelly restarts the jelly clock";
    EXPECT_TRUE(f.scene.engine.log().contains("Jelly_Cancel"));
    EXPECT_FALSE(other->pending_JellyInstance);
    EXPECT_EQ(made.count(), 2) << "nothing spread";
    EXPECT_FALSE(f.s[1]->inJelly);
    EXPECT_TRUE(f.s[1]->inTrack());
}

TEST(HazardFlight, JellyWithoutAMiddleSphereGivesUpAndGoesWithItsSphere) {
    {
        Field f({1});
        Handle<GameObject> j = f.scene.engine.instantiate("SpaceJelly", Vec3(100.f, 50.f, 350.f));
        f.scene.frame();
        EXPECT_FALSE(j);
    }
    {
        Field f({1, 2, 3});
        Handle<GameObject> j = &f.sendJelly(f.s[1], f.s[1]->transform().position())->gameObject();
        f.scene.run(0.1f);
        ASSERT_TRUE(f.s[1]->inJelly);
        f.scene.engine.destroy(&f.s[1]->gameObject());
        f.scene.frame();
        f.scene.frame();
        EXPECT_FALSE(j);
    }
}

}  // namespace
