// The sphere's own operations: random colors, the rarely used shut-down and the shock
// that spreads over touching spheres of one color.
#include <gtest/gtest.h>

#include <set>

#include "support/ChainScene.h"

using namespace quellix;
using namespace quellix::testing;

TEST(SphereColors, RandomPicksStayInTheirRangeAndUnknownIdsLeaveTheColor) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(100.f);
    auto s = scene.lay(t, {1}, 20.f);
    std::set<int> three, eight;
    for (int i = 0; i < 600; ++i) {
        s[0]->PickColor(3);
        three.insert(ChainScene::idOf(s[0]->ball_color));
    }
    EXPECT_EQ(three, (std::set<int>{1, 2, 3}));
    int unchanged = 0;
    for (int i = 0; i < 800; ++i) {
        s[0]->ball_color = _Color::Bela;
        s[0]->PickColor(8);
        if (s[0]->ball_color == _Color::Bela) ++unchanged;
        else eight.insert(ChainScene::idOf(s[0]->ball_color));
    }
    EXPECT_EQ(eight, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_GT(unchanged, 100);  // draws 6 and 7: a quarter of them
    EXPECT_LT(unchanged, 300);
    s[0]->ball_color = _Color::Bela;
    s[0]->SelectColor(0);
    s[0]->SelectColor(7);
    EXPECT_EQ(s[0]->ball_color, _Color::Bela);
}

TEST(SphereOperations, ShutDownStopsTheTrackAndTakesTheSphereAfterItsTurn) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(100.f);
    auto s = scene.lay(t, {1, 2, 3}, 20.f);
    t->speed = t->t_speed = 2.f;
    s[2]->ShutDown();  // index 2: 1.7 s
    EXPECT_FLOAT_EQ(t->t_speed, 0.f);
    scene.run(1.6f);
    EXPECT_TRUE(s[2]->inTrack());
    scene.run(0.2f);
    EXPECT_EQ(t->Sphere_List.size(), 2u);
}

TEST(SphereOperations, ShockSpreadsOverTouchingSpheresOfOneColorOnce) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(100.f);
    t->speed = t->t_speed = 0.f;
    auto s = scene.lay(t, {1, 1, 1, 2, 1}, 20.f);
    scene.frame();
    s[0]->ShockSameNear();
    // The three touching reds, the first itself included, each once; the red beyond the
    // yellow is too far away.
    EXPECT_EQ(csSphere::shockList.size(), 3u);
    for (int i : {0, 1, 2}) EXPECT_TRUE(s[static_cast<std::size_t>(i)]->cainBreak);
    EXPECT_FALSE(s[4]->cainBreak);
    EXPECT_NEAR(csSphere::sock_time, 0.3f, 1e-5f);
    scene.run(0.5f);
    int discharges = 0;
    for (GameObject* o : scene.engine.findAllByTag("Untagged")) discharges += o->name() == "shock_long";
    EXPECT_EQ(discharges, 3);
    // Nothing was destroyed by it.
    EXPECT_EQ(t->Sphere_List.size(), 5u);
}
