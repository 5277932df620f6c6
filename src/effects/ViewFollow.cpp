#include "effects/ViewFollow.h"

#include <algorithm>
#include <cmath>

namespace quellix {

using platform::Vec3;

void ViewFollow::reset(const Vec3& dir) {
    dir_ = glm::normalize(dir);
    started_ = true;
    moving_ = false;
}

float ViewFollow::angle(const Vec3& a, const Vec3& b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f)));
}

Vec3 ViewFollow::turn(const Vec3& from, const Vec3& to, float degrees) {
    Vec3 axis = glm::cross(from, to);
    if (glm::length(axis) < 1e-6f) {
        // Straight behind (or already there): turn about the vertical, or any side.
        axis = std::fabs(from.y) < 0.99f ? Vec3(0.f, 1.f, 0.f) : Vec3(1.f, 0.f, 0.f);
        axis = glm::normalize(axis - from * glm::dot(axis, from));
    } else {
        axis = glm::normalize(axis);
    }
    return glm::normalize(glm::angleAxis(glm::radians(degrees), axis) * from);
}

const Vec3& ViewFollow::step(const Vec3& target, float dt) {
    const Vec3 want = glm::normalize(target);
    if (!started_) {
        reset(want);
        return dir_;
    }
    float off = angle(dir_, want);
    if (!moving_ && off > deadZone) moving_ = true;
    if (moving_) {
        // Eases in proportion to what is left, with a floor so that it arrives.
        const float by = std::max(off * (1.f - std::exp(-std::max(dt, 0.f) / easeTime)), minSpeed * dt);
        if (by >= off) {
            dir_ = want;
        } else {
            dir_ = turn(dir_, want, by);
        }
        if (off - by <= settle) moving_ = false;
        off = angle(dir_, want);
    }
    // However fast the view turned, it is never left further behind than the bound.
    if (off > maxLag) {
        dir_ = turn(dir_, want, off - maxLag);
        moving_ = true;
    }
    return dir_;
}

}  // namespace quellix
