// The warning before the chain reaches the end of its track: heard from the end, faster
// as the front nears, silent outside the danger stretch and while paused.
#include <gtest/gtest.h>

#include "model/LevelShared.h"
#include "platform/scene/AudioSource.h"
#include "support/ChainScene.h"
#include "track/csDangerWarning.h"

using namespace quellix;
using namespace quellix::testing;

namespace {

// Beeps heard in `seconds` with the chain's front `fromEnd` units before the end.
struct Heard {
    int beeps;
    platform::Vec3 at;
};
Heard listen(float fromEnd, float seconds, bool paused = false) {
    ChainScene scene(1);
    curve_path* t = scene.straightTrack(200.f);
    t->speed = t->t_speed = 0.f;
    auto* warn = t->gameObject().addComponent<csDangerWarning>();
    scene.frame();
    scene.layAt(t, {1, 2}, {t->path_length - fromEnd - 2.f, t->path_length - fromEnd});
    LevelShared::isPaused = paused;
    const std::uint64_t before = warn->source()->playSerial();
    scene.run(seconds);
    LevelShared::isPaused = false;
    return {static_cast<int>(warn->source()->playSerial() - before), warn->source()->transform().position()};
}

TEST(DangerWarning, BeepsFromTheEndFasterAsTheFrontNears) {
    const Heard far = listen(40.f, 3.f), start = listen(25.f, 3.f), near = listen(2.f, 3.f);
    EXPECT_EQ(far.beeps, 0) << "outside the danger stretch it is silent";
    EXPECT_GE(start.beeps, 2);
    EXPECT_GT(near.beeps, 2 * start.beeps) << "the beeps come faster near the end";
    // From the track's last point (the straight track ends at x = +100, z = 40).
    EXPECT_NEAR(near.at.x, 100.f, 1e-3f);
    EXPECT_NEAR(near.at.z, 40.f, 1e-3f);
    EXPECT_EQ(listen(2.f, 3.f, /*paused*/ true).beeps, 0);
}

TEST(DangerWarning, IntervalShrinksSteadilyOverTheStretch) {
    csDangerWarning w;
    w.warnDistance = 30.f;
    EXPECT_EQ(w.intervalFor(30.f), 0.f);
    EXPECT_FLOAT_EQ(w.intervalFor(29.999f), w.slowestInterval + (w.fastestInterval - w.slowestInterval) * (0.001f / 30.f));
    EXPECT_FLOAT_EQ(w.intervalFor(0.f), w.fastestInterval);
    EXPECT_FLOAT_EQ(w.intervalFor(-5.f), w.fastestInterval) << "past the end it stays at its fastest";
    for (float d = 29.f; d > 0.f; d -= 1.f) EXPECT_LT(w.intervalFor(d - 1.f), w.intervalFor(d));
}

}  // namespace
