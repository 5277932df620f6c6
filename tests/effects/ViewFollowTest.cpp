// The soft follow of the headset's subtitles, where it can go wrong: it must not wobble
// with small motions of the head, it must catch up after a turn and end the catch-up,
// and it must never fall further behind than its bound, even in a fast spin or a turn
// to straight behind.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/ViewFollow.h"

using quellix::ViewFollow;
using quellix::platform::Vec3;

namespace {

constexpr float kDt = 1.f / 72.f;

Vec3 heading(float yawDeg, float pitchDeg = 0.f) {
    const float y = glm::radians(yawDeg), p = glm::radians(pitchDeg);
    return Vec3(std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y));
}

TEST(ViewFollowTest, SmallMotionsOfTheViewLeaveItStill) {
    struct Case {
        const char* what;
        float yawAmp, pitchAmp, hz;  // a wobble about straight ahead
    };
    const Case cases[] = {
        {"a nod", 0.f, 6.f, 1.5f},
        {"looking about a little", 8.f, 0.f, 0.5f},
        {"a tremor in both", 3.f, 3.f, 6.f},
        {"leaning to the edge of the dead zone", 9.5f, 0.f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewFollow f;
        f.step(heading(0.f), kDt);
        const Vec3 start = f.direction();
        for (float t = 0.f; t < 4.f; t += kDt) {
            const float w = std::sin(2.f * 3.14159265f * c.hz * t);
            f.step(heading(c.yawAmp * w, c.pitchAmp * w), kDt);
            ASSERT_EQ(f.direction(), start) << "moved at " << t << " s";
        }
    }
}

TEST(ViewFollowTest, AfterATurnItCatchesUpSteadilyAndStops) {
    for (float turn : {15.f, 45.f, 90.f, 180.f}) {
        SCOPED_TRACE(turn);
        ViewFollow f;
        f.step(heading(0.f), kDt);
        const Vec3 target = heading(turn);
        f.step(target, kDt);
        float off = ViewFollow::angle(f.direction(), target);
        EXPECT_LE(off, f.maxLag + 1e-3f) << "never further behind than the bound";
        EXPECT_TRUE(std::isfinite(f.direction().x));
        float t = 0.f;
        while (f.catchingUp() && t < 3.f) {
            f.step(target, kDt);
            const float now = ViewFollow::angle(f.direction(), target);
            ASSERT_LE(now, off + 1e-4f) << "the catch-up turned back at " << t << " s";
            off = now;
            t += kDt;
        }
        EXPECT_FALSE(f.catchingUp());
        EXPECT_LT(t, 1.2f) << "a catch-up takes about a second at most";
        EXPECT_LE(off, f.settle);
        // Settled, it stays put.
        const Vec3 settled = f.direction();
        for (int i = 0; i < 72; ++i) f.step(target, kDt);
        EXPECT_EQ(f.direction(), settled);
    }
}

TEST(ViewFollowTest, AFastSpinDragsItAlongAtTheBound) {
    ViewFollow f;
    float worst = 0.f, yaw = 0.f;
    for (float t = 0.f; t < 2.f; t += kDt) {
        yaw += 240.f * kDt;  // a quick spin on a swivel chair
        f.step(heading(yaw, 10.f), kDt);
        worst = std::max(worst, ViewFollow::angle(f.direction(), heading(yaw, 10.f)));
    }
    EXPECT_LE(worst, f.maxLag + 1e-3f);
    EXPECT_GT(worst, f.deadZone) << "a spin is not simply followed exactly";
}

}  // namespace
