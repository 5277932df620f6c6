// Meteor strikes on a chain: the target and both its neighbours are hit with the
// target's color; the cases where a meteor finds nothing to hit; and the level's hazard
// clock that sends them.
#include <gtest/gtest.h>

#include "content/LevelTypeContent.h"
#include "level/csMeteor.h"
#include "support/ChainScene.h"
#include "support/LevelScene.h"

using quellix::csMeteor;
using quellix::csSphere;
using quellix::LevelShared;
using quellix::platform::GameObject;
using quellix::platform::Vec3;
using quellix::testing::ChainScene;

namespace {

class MeteorStrike : public ::testing::Test {
protected:
    ChainScene scene{1};
    quellix::curve_path* track = nullptr;

    void SetUp() override {
        quellix::LevelTypeContent::registerAll(scene.engine);
        track = scene.straightTrack(200.f, 5);
    }
    // A meteor from where the level sends them, turned on the given sphere.
    quellix::platform::Handle<csMeteor> launch(csSphere* target) {
        GameObject* o = scene.engine.instantiate("Meteor", Vec3(120.f, 50.f, 350.f));
        auto* m = o->getComponent<csMeteor>();
        if (target) m->target = &target->gameObject();
        return m;
    }
    bool arrives(const quellix::platform::Handle<csMeteor>& m) {
        for (int i = 0; i < 400 && m; ++i) scene.frame();
        return !m;
    }
};

TEST_F(MeteorStrike, HitsTheTargetAndItsNeighboursWithTheTargetsColor) {
    struct Case {
        std::vector<int> chain;
        int target;
        std::vector<int> after;  // 0: destroyed
    };
    const Case cases[] = {
        {{2, 3, 2, 1}, 1, {6, 0, 6, 1}},   // yellow neighbours of a blue target turn green
        {{3, 2, 1}, 0, {0, 6, 1}},         // at the rear end only the front neighbour
        {{1, 2, 3}, 2, {1, 6, 0}},         // at the front end only the one behind
        {{3, 3, 2, 2}, 1, {0, 0, 6, 2}},   // the target's run goes with it
        {{1, 1, 1}, 1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<float> at;
        for (std::size_t i = 0; i < c.chain.size(); ++i) at.push_back(20.f + 2.f * static_cast<float>(i));
        const auto spheres = scene.layAt(track, c.chain, at);
        const auto m = launch(spheres[static_cast<std::size_t>(c.target)]);
        ASSERT_TRUE(arrives(m));
        std::vector<int> got;
        for (csSphere* s : spheres) got.push_back(s->inTrack() ? ChainScene::idOf(s->ball_color) : 0);
        EXPECT_EQ(got, c.after) << "target " << c.target;
        EXPECT_EQ(LevelShared::ShootCount, 0) << "a meteor uses no move";
        for (csSphere* s : track->Sphere_List) scene.engine.destroy(&s->gameObject());
        scene.run(1.f);
    }
}

TEST_F(MeteorStrike, ChoosesNeitherTheFirstNorTheLastSphere) {
    const auto spheres = scene.lay(track, {1, 2, 3, 1, 2});
    for (int i = 0; i < 30; ++i) {
        GameObject* o = scene.engine.instantiate("Meteor", Vec3(120.f, 50.f, 350.f));
        const GameObject* t = o->getComponent<csMeteor>()->target.get();
        ASSERT_NE(t, nullptr);
        EXPECT_NE(t, &spheres.front()->gameObject());
        EXPECT_NE(t, &spheres.back()->gameObject());
        scene.engine.destroy(o);
    }
}

TEST_F(MeteorStrike, VanishesWithoutEffectWhenItHasNothingToHit) {
    // One sphere only: no target.
    auto one = scene.lay(track, {2});
    auto m = launch(nullptr);
    scene.frame();
    EXPECT_FALSE(m);
    EXPECT_EQ(ChainScene::colorIds(track), (std::vector<int>{2}));

    // A target destroyed on the way.
    auto more = scene.lay(track, {1, 3, 1}, 30.f);
    m = launch(more[1]);
    scene.run(1.f);
    ASSERT_TRUE(m);
    scene.engine.destroy(&more[1]->gameObject());
    scene.frame();
    scene.frame();
    EXPECT_FALSE(m);
    EXPECT_EQ(ChainScene::colorIds(track), (std::vector<int>{2, 1, 1}));

    // A caged target: gone at once.
    for (csSphere* s : track->Sphere_List) s->inCage = true;
    GameObject* o = scene.engine.instantiate("Meteor", Vec3(120.f, 50.f, 350.f));
    EXPECT_TRUE(o->destroyPending());
}

TEST(MeteorHazard, ALevelWithMeteorsSendsOneEveryNineSeconds) {
    LevelShared::meteor_interval = 0.f;
    quellix::testing::LevelScene s(R"({"Level_type":1,"Level_Number":2,"Path_ID":2,"useMeteor":true})");
    EXPECT_NE(s.engine().findByName("asteroid_belt"), nullptr) << "the level shows its belt";
    s.run(8.9f);
    EXPECT_FALSE(s.engine().log().contains("METEOR"));
    ASSERT_TRUE(s.runUntil([&] { return s.engine().log().contains("METEOR"); }, 0.3f));
    const csMeteor* m = s.engine().findComponent<csMeteor>();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->useMeteor);
    const Vec3 p = m->transform().position();
    EXPECT_EQ(p.y, 50.f);
    EXPECT_GE(std::abs(p.x), 99.f);
}

}  // namespace
