#pragma once
// A direction that follows the view softly: it rests while the view moves a little (the
// dead zone), so small motions of the head never make it wobble; once the view has left
// the dead zone it eases back towards the view's direction until it is nearly there,
// quickly at first and never slower than a floor, so a catch-up always ends; and it never
// lags further behind than a bound, so after a fast turn it is dragged along at that
// bound rather than left behind. Angles in degrees, times in seconds.
#include "platform/core/Math.h"

namespace quellix {

class ViewFollow {
public:
    float deadZone = 10.f;  // the view may move this far before the direction follows
    float settle = 1.f;     // a catch-up ends this near the view's direction
    float maxLag = 30.f;    // the direction is never further than this from the view's
    float easeTime = 0.3f;  // the catch-up's time constant
    float minSpeed = 20.f;  // degrees a second at least, while catching up

    // Starts (again) pointing along `dir` (a unit vector).
    void reset(const platform::Vec3& dir);
    bool started() const { return started_; }
    // One frame of `dt` towards the view's direction `target` (a unit vector); the first
    // one after reset() or before any starts right there.
    const platform::Vec3& step(const platform::Vec3& target, float dt);
    const platform::Vec3& direction() const { return dir_; }
    bool catchingUp() const { return moving_; }

    // The angle between two unit vectors, in degrees.
    static float angle(const platform::Vec3& a, const platform::Vec3& b);

private:
    // `from` turned towards `to` by `degrees` (along the shorter arc).
    static platform::Vec3 turn(const platform::Vec3& from, const platform::Vec3& to, float degrees);

    platform::Vec3 dir_{0.f, 0.f, 1.f};
    bool started_ = false, moving_ = false;
};

}  // namespace quellix
