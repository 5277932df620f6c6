// A long chain for a simulated minute under a stream of clicks: the chain never gets out
// of order, never overlaps after the driving pass, and its list and indices agree after
// every physics step.
#include <gtest/gtest.h>

#include <string>

#include "support/ChainScene.h"

using namespace quellix;
using namespace quellix::testing;

namespace {

// Every property the driving pass promises, checked on the whole chain.
// Spacing holds after a driving pass; right after a click (an inserted sphere) only the
// order and the numbering do.
::testing::AssertionResult chainIsSound(const curve_path* t, bool spacing = true) {
    const auto& L = t->Sphere_List;
    for (std::size_t i = 0; i < L.size(); ++i) {
        const csSphere* s = L[i];
        if (s->index != static_cast<int>(i))
            return ::testing::AssertionFailure() << "sphere " << i << " has index " << s->index;
        if (!s->inTrack()) return ::testing::AssertionFailure() << "sphere " << i << " left the chain but is listed";
        if (s->path.get() != t) return ::testing::AssertionFailure() << "sphere " << i << " belongs to another track";
        if (i == 0 || !spacing) continue;
        const float gap = s->position - L[i - 1]->position;
        // A pulling end sits on the sphere behind it on purpose, so that contact is certain.
        if (s->atraction_ball && s->Atraction) {
            if (gap < -1e-4f) return ::testing::AssertionFailure() << "pulling end " << i << " is behind its back";
            continue;
        }
        if (gap < t->radius - 1e-3f)
            return ::testing::AssertionFailure() << "sphere " << i << " overlaps the one behind it (gap " << gap << ")";
    }
    if (t->ball_count != static_cast<int>(L.size()) && !t->isClear)
        return ::testing::AssertionFailure() << "ball_count " << t->ball_count << " for " << L.size() << " spheres";
    return ::testing::AssertionSuccess();
}

// Made right after the track and before any of its spheres, so its physics step runs
// just after the driving pass and before the spheres' own steps.
class AfterDrivingPass : public platform::Component {
public:
    curve_path* track = nullptr;
    std::string failure;
    int passes = 0;

protected:
    void FixedUpdate() override {
        ++passes;
        if (!failure.empty()) return;
        if (::testing::AssertionResult r = chainIsSound(track); !r) failure = std::string(r.message()) + " in pass " + std::to_string(passes);
    }
};

}  // namespace

TEST(ChainSoak, TwoHundredSpheresForAMinuteUnderFireStaySound) {
    ChainScene scene(1);
    scene.level->Color_Range = 3;
    // A long zigzag so the chain has room for a minute at this speed.
    std::vector<platform::Vec3> pts;
    for (int i = 0; i <= 60; ++i) pts.emplace_back((i % 2 ? 30.f : -30.f), 10.f - 0.3f * static_cast<float>(i), 40.f + static_cast<float>(i));
    curve_path* t = scene.makeTrack(pts, 200);
    auto* probe = scene.engine.createObject("probe")->addComponent<AfterDrivingPass>();
    probe->track = t;
    t->ColorRange = 3;
    t->track_speed = 1.5f;
    scene.engine.random().setSeed(7);
    t->FeedTrack();
    ASSERT_EQ(t->Sphere_List.size(), 200u);

    const float dt = 0.02f;
    int clicks = 0, steps = 0;
    std::size_t lowest = 200;
    for (int f = 0; f < 3000; ++f) {  // 60 s of one physics step per frame
        // A click every quarter second on a random sphere with a random gun color.
        if (f % 12 == 0 && !t->Sphere_List.empty()) {
            auto& rnd = scene.engine.random();
            csSphere* target = t->Sphere_List[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(t->Sphere_List.size())))];
            if (target->isApeared) {
                scene.click(target, _Color::GetByID(rnd.Range(1, 4)));
                ++clicks;
                ASSERT_TRUE(chainIsSound(t, false)) << "after click " << clicks;
            }
        }
        scene.frame(dt);
        ++steps;
        ASSERT_EQ(probe->failure, "");
        ASSERT_TRUE(chainIsSound(t, false)) << "after step " << steps;
        lowest = std::min(lowest, t->Sphere_List.size());
    }
    EXPECT_EQ(probe->passes, 3000);
    EXPECT_GT(clicks, 100);
    // The fire really cut the chain up: many runs went, pulls and reactions happened.
    EXPECT_LT(lowest, 190u);
    EXPECT_GT(scene.engine.log().count("COLOR CHAIN"), 0u);
}
