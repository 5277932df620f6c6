// The governor of the scene's drawing size: it steps down while frames keep running over
// budget and back up when they have room, ignores lone slow frames and stalls, and with
// a display's sync (every frame exactly the budget) tries the larger size now and then,
// waiting longer after each try that fails.
#include <gtest/gtest.h>

#include <functional>

#include "platform/desktop/ResolutionGovernor.h"

using quellix::platform::ResolutionGovernor;

namespace {

constexpr double kBudget = 1.0 / 60.0;

// Feeds frames for `seconds` of wall time, each as long as frame(i) says.
void feed(ResolutionGovernor& g, double seconds, const std::function<double(int)>& frame) {
    double t = 0.0;
    for (int i = 0; t < seconds; ++i) {
        const double f = frame(i);
        g.update(f, kBudget);
        t += f;
    }
}

TEST(ResolutionGovernorTest, StepsFollowWhetherFramesKeepTheirBudget) {
    struct Case {
        const char* what;
        std::function<double(int)> frame;
        double seconds;
        int step;
    };
    const Case cases[] = {
        {"fast frames keep the full size", [](int) { return 0.010; }, 10.0, 0},
        {"frames a little over budget but within the margin stay", [](int) { return kBudget * 1.1; }, 10.0, 0},
        {"a lone slow frame in each window moves nothing", [](int i) { return i % 30 == 0 ? 0.2 : 0.010; }, 10.0, 0},
        {"stalls tell nothing", [](int i) { return i % 2 ? 0.5 : 0.010; }, 30.0, 0},
        {"steadily slow frames go down to the smallest size", [](int) { return 0.040; }, 20.0, ResolutionGovernor::kStepCount - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResolutionGovernor g;
        feed(g, c.seconds, c.frame);
        EXPECT_EQ(g.step(), c.step);
        EXPECT_FLOAT_EQ(g.scale(), ResolutionGovernor::kSteps[c.step]);
    }
}

TEST(ResolutionGovernorTest, GoesDownAStepAWindowAndUpAgainWithRoom) {
    ResolutionGovernor g;
    for (int i = 0; i < ResolutionGovernor::kWindow - 1; ++i) g.update(0.030, kBudget);
    EXPECT_EQ(g.step(), 0) << "a full window of frames before any decision";
    g.update(0.030, kBudget);
    EXPECT_EQ(g.step(), 1);
    for (int i = 0; i < ResolutionGovernor::kWindow; ++i) g.update(0.030, kBudget);
    EXPECT_EQ(g.step(), 2) << "the frames seen at the old size do not count twice";
    EXPECT_NEAR(g.averageSeconds(), 0.030, 1e-9);
    // Plenty of room: back up, a step at a time, no sooner than a second apart.
    feed(g, 0.9, [](int) { return 0.005; });
    EXPECT_EQ(g.step(), 2);
    feed(g, 0.2, [](int) { return 0.005; });
    EXPECT_EQ(g.step(), 1);
    feed(g, 1.2, [](int) { return 0.005; });
    EXPECT_EQ(g.step(), 0);
}

TEST(ResolutionGovernorTest, UnderADisplaysSyncItTriesTheLargerSizeLessOftenEachTimeItFails) {
    ResolutionGovernor g;
    feed(g, 1.0, [](int) { return 0.033; });  // the full size misses every sync
    ASSERT_EQ(g.step(), 1);
    // At the smaller size every frame takes exactly the budget: the room cannot be seen.
    feed(g, 3.5, [](int) { return kBudget; });
    EXPECT_EQ(g.step(), 1);
    feed(g, 1.0, [](int) { return kBudget; });
    EXPECT_EQ(g.step(), 0) << "tried the larger size after a while";
    feed(g, 1.0, [](int) { return 0.033; });
    EXPECT_EQ(g.step(), 1) << "the try failed";
    feed(g, 6.0, [](int) { return kBudget; });
    EXPECT_EQ(g.step(), 1) << "the next try waits twice as long";
    feed(g, 2.5, [](int) { return kBudget; });
    EXPECT_EQ(g.step(), 0);
    // A try that holds stays.
    feed(g, 30.0, [](int) { return kBudget; });
    EXPECT_EQ(g.step(), 0);
}

// Software drawing whose load comes and goes (a few seconds of heavy effects, a few of a
// quiet track): at the small size there is room, at the full size there is not. It must
// settle, not switch every few seconds for as long as the level lasts.
TEST(ResolutionGovernorTest, ALoadThatComesAndGoesSettlesInsteadOfHunting) {
    ResolutionGovernor g;
    double t = 0.0;
    int changes = 0, lateChanges = 0;
    int last = g.step();
    while (t < 14 * 60.0) {
        const bool heavy = static_cast<int>(t / 3.0) % 2 == 0;
        const double s = g.scale();
        const double f = (heavy ? 0.027 : 0.022) * s * s;  // the time grows with the pixels drawn
        g.update(f, kBudget);
        t += f;
        if (g.step() != last) {
            ++changes;
            if (t > 4 * 60.0) ++lateChanges;
            last = g.step();
        }
    }
    EXPECT_LE(changes, 20);
    EXPECT_LE(lateChanges, 6) << "once under way, a change is rare";
}

TEST(ResolutionGovernorTest, TheBudgetIsSixtyFramesOrWhatTheCapOrASyncedDisplayAllows) {
    struct Case {
        int cap;
        bool synced;
        int hz;
        double budget;
    };
    const Case cases[] = {
        {0, false, 0, 1.0 / 60.0},  {0, true, 144, 1.0 / 60.0}, {300, false, 0, 1.0 / 60.0},
        {30, false, 0, 1.0 / 30.0}, {0, true, 50, 1.0 / 50.0},  {0, false, 50, 1.0 / 60.0},
        {0, true, 0, 1.0 / 60.0},   {30, true, 50, 1.0 / 30.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ResolutionGovernor::budgetFor(c.cap, c.synced, c.hz), c.budget)
            << "cap " << c.cap << ", synced " << c.synced << ", " << c.hz << " Hz";
}

}  // namespace
