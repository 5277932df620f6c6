// Jewels by chance: the level controller makes one only when its draw r satisfies
// 1 <= r < pct, gives it a random kind, and counts it when it is clicked.
#include <gtest/gtest.h>

#include <string>

#include "content/LevelItemContent.h"
#include "level/LevelManager.h"
#include "level/csJewelry.h"
#include "model/LevelShared.h"
#include "model/events.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"

using namespace quellix;
using namespace quellix::platform;

namespace {

// Drives the level controller through the shared chance delegate alone and checks what appears in
// the engine under the "jewelry" tag. A copy of the engine's random generator predicts the outcome
// of each ask, so the test can tell exactly when a jewel is due and of which kind. Each scene owns
// its own engine, and the controller and the origin object live inside it, so their raw pointers
// are good only as long as the scene.
struct ChanceScene {
    Engine engine;
    LevelManager* manager;
    GameObject* origin;
    ChanceScene() {
        LevelItemContent::registerAll(engine);
        // The controller is only woken, never started: the chance needs no loaded level.
        manager = engine.createObject("LevelManager")->addComponent<LevelManager>();
        origin = engine.createObject("Sphere");
        origin->transform().setPosition(Vec3(3.f, 2.f, 40.f));
    }
};

TEST(JewelryChance, MakesAJewelExactlyWhenTheDrawIsFromOneToBelowPct) {
    struct Case {
        int pct;
        int minMade, maxMade;  // of 400 asks
    };
    const Case cases[] = {
        {1, 0, 0},        // never
        {33, 100, 160},   // 32 in 100
        {50, 160, 230},   // 49 in 100
        {100, 385, 400},  // all but a draw of 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pct);
        ChanceScene s;
        s.engine.random().setSeed(static_cast<std::uint64_t>(c.pct) * 7919u);
        // Copied after seeding, so both generators start from the same state and drawing from the
        // copy leaves the engine's own sequence untouched.
        Random replay = s.engine.random();
        int made = 0;
        for (int i = 0; i < 400; ++i) {
            const int r = replay.Range(0, 100);
            const bool expected = r >= 1 && r < c.pct;
            // The kind is drawn only after a successful first draw. A failed ask uses up one
            // number and a successful one two; drawing here every time would put the copy out of
            // step.
            const int expectedType = expected ? replay.Range(0, 5) : -1;

            const std::size_t jewelsBefore = s.engine.findAllByTag("jewelry").size();
            LevelShared::dJewelry_Chance.raise(&s.origin->transform(), c.pct);
            const auto jewels = s.engine.findAllByTag("jewelry");
            ASSERT_EQ(jewels.size(), jewelsBefore + (expected ? 1u : 0u)) << "draw " << r;
            if (!expected) continue;
            ++made;
            const csJewelry* j = jewels.back()->getComponent<csJewelry>();
            ASSERT_NE(j, nullptr);
            EXPECT_EQ(j->type, expectedType);
            EXPECT_NEAR(glm::distance(jewels.back()->transform().position(), s.origin->transform().position()), 0.f,
                        1e-4f);
        }
        // For pct 33 the draws 1 to 32 succeed, so about 128 of 400 asks, well inside 100 to 160.
        EXPECT_GE(made, c.minMade);
        EXPECT_LE(made, c.maxMade);
    }
}

TEST(JewelryChance, ClickedJewelIsCountedOnce) {
    ChanceScene s;
    s.engine.random().setSeed(3);
    while (s.engine.findAllByTag("jewelry").empty()) LevelShared::dJewelry_Chance.raise(&s.origin->transform(), 100);
    GameObject* jewel = s.engine.findByTag("jewelry");
    ASSERT_NE(jewel, nullptr);
    events::dClick.raise(jewel, Color(1.f, 0.f, 0.f, 1.f), "");
    // No frame has run since the first click, so the jewel still exists and the second click can
    // reach it.
    events::dClick.raise(jewel, Color(1.f, 0.f, 0.f, 1.f), "");
    EXPECT_EQ(s.manager->Jewelry_Colected, 1);
    s.engine.runFrame(1.f / 72.f);
    EXPECT_EQ(s.engine.findByTag("jewelry"), nullptr);
}

}  // namespace
