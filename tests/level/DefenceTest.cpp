// The player's defence and the explosions that replace what is destroyed: the defence
// keeps turned at the chain and opens its portal when play starts; when the health runs
// out it charges and explodes; a goal explosion is always five big ones within 2.5 s.
#include <gtest/gtest.h>

#include "content/GoalContent.h"
#include "level/csDefence.h"
#include "level/csTargetExplosion.h"
#include "support/LevelScene.h"
#include "support/TemplateCounter.h"

using namespace quellix;
using quellix::testing::LevelScene;
using quellix::testing::TemplateCounter;
using platform::Vec3;

namespace {

TEST(DefenceTest, AGoalExplosionIsFiveBigOnesWithinTwoAndAHalfSeconds) {
    platform::Engine e;
    GoalContent::registerAll(e);
    TemplateCounter big(e, "BigExplosion"), big1(e, "BigExplosion1");
    ASSERT_TRUE(big.found());
    ASSERT_TRUE(big1.found());
    constexpr int kRuns = 20;
    // The schedule varies from run to run, so one run proves little. Twenty runs give 100
    // explosions, enough to expect both templates among them at the end.
    for (int run = 0; run < kRuns; ++run) {
        // The counters are never reset, so each run compares against the total from before it.
        const int before = big.count() + big1.count();
        GameObject* o = e.instantiate("TargetExplosion", Vec3(3.f, 4.f, 50.f));
        Handle<GameObject> fx = o;
        e.runFrame(1.f / 72.f);
        // This reference points into the explosion's own component. It may be read only here,
        // while the object lives; after the frames below only the handle is asked.
        const auto& plan = o->getComponent<csTargetExplosion>()->schedule();
        float last = 0.f;
        for (const auto& shot : plan) {
            // Each gap is 0.1 to 0.5 s, the first counted from 0. Five gaps of at most 0.5 s add
            // up to the 2.5 s limit, and the small margin absorbs float rounding.
            EXPECT_GE(shot.at - last, 0.1f - 1e-5f);
            EXPECT_LE(shot.at - last, 0.5f + 1e-5f);
            last = shot.at;
        }
        for (float t = 0.f; t < 2.5f; t += 1.f / 72.f) e.runFrame(1.f / 72.f);
        EXPECT_EQ(big.count() + big1.count() - before, 5) << run;
        EXPECT_FALSE(fx) << "it leaves after the last";
        // Another 200 frames, about 2.8 s, would reveal a sixth explosion that came late.
        for (int i = 0; i < 200; ++i) e.runFrame(1.f / 72.f);
        EXPECT_EQ(big.count() + big1.count() - before, 5) << run;
    }
    // Both kinds turn up.
    EXPECT_GT(big.count(), 0);
    EXPECT_GT(big1.count(), 0);
}

TEST(DefenceTest, TheDefenceTurnsAtTheChainAndOpensItsPortalWithPlay) {
    LevelScene s(R"({"Level_type":1,"Level_Number":2,"Color_Range":3,"Path_ID":3})");
    auto* d = s.engine().findComponent<csDefence>();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->PortalEffect->activeSelf());
    s.run(0.2f);
    const Vec3 from = d->defance_origin->transform().position();
    // A dot product above 0.9999 means that the two directions are less than about 0.8 degrees
    // apart. With no target set, the defence looks at its default point.
    EXPECT_GT(glm::dot(d->defance_origin->transform().forward(), glm::normalize(csDefence::kDefaultLook - from)), 0.9999f);
    ASSERT_TRUE(s.runUntil([] { return LevelShared::start_level; }, 10.f));
    EXPECT_TRUE(d->PortalEffect->activeSelf());
    GameObject* target = s.engine().createObject("look");
    target->transform().setPosition(Vec3(-20.f, 10.f, 40.f));
    d->look_target = target;
    s.run(0.1f);
    const Vec3 now = d->defance_origin->transform().position();
    EXPECT_GT(glm::dot(d->defance_origin->transform().forward(), glm::normalize(Vec3(-20.f, 10.f, 40.f) - now)), 0.9999f);
}

TEST(DefenceTest, WhenTheHealthRunsOutTheDefenceChargesAndExplodes) {
    LevelScene s(R"({"Level_type":1,"Level_Number":2,"Color_Range":3,"Path_ID":3})");
    TemplateCounter charge(s.engine(), "DefanceCharge"), explosion(s.engine(), "TargetExplosion");
    ASSERT_TRUE(s.runUntil([] { return LevelShared::start_level; }, 10.f));
    // The damage equals the full health of 1000, so a single hit empties it.
    LevelShared::dTakeDamage.raise(1000, true);
    s.run(0.1f);
    EXPECT_EQ(charge.count(), 1);
    GameObject* c = s.engine().findByName("DefanceCharge");
    ASSERT_NE(c, nullptr);
    EXPECT_LT(glm::distance(c->transform().position(), s.lm()->_Player->transform().position()), 1e-3f);
    EXPECT_FLOAT_EQ(c->transform().localScale().x, 3.f);
    // With the 0.1 s already run this makes 2.9 s without an explosion. The next 0.2 s brings it
    // to 3.1 s with one, so the charge lasts about 3 s.
    s.run(2.8f);
    EXPECT_EQ(explosion.count(), 0);
    s.run(0.2f);
    EXPECT_EQ(explosion.count(), 1);
    s.run(0.1f);
    EXPECT_EQ(s.engine().findByName("DefanceCharge"), nullptr);
}

}  // namespace
