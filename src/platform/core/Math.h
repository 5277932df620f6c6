#pragma once
// Vector types and the interpolation helpers game code uses. Everything here is
// header-only and allocation-free; angles are radians unless a name says degrees.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace quellix::platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kUp{0.f, 1.f, 0.f};
inline constexpr Vec3 kForward{0.f, 0.f, 1.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};
inline const Quat kIdentity{1.f, 0.f, 0.f, 0.f};

inline float Clamp01(float t) { return std::clamp(t, 0.f, 1.f); }

// Linear interpolation with t clamped to 0..1.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec4 Lerp(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * Clamp01(t); }

// Hermite smoothing between from and to: t is clamped, then shaped as 3t² − 2t³.
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.f * t * t * t + 3.f * t * t;
    return to * t + from * (1.f - t);
}

// Steps current towards target by at most maxDelta, never overshooting.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len == 0.f) return target;
    return current + d / len * maxDelta;
}

// Spherical interpolation of rotations, t clamped to 0..1, along the shorter arc.
inline Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

// Spherical interpolation of directions: rotates a towards b and blends their lengths.
inline Vec3 Slerp(const Vec3& a, const Vec3& b, float t) {
    if (a == b) return b;  // at rest where it is heading: the common case for easing
    t = Clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
    const Vec3 na = a / la, nb = b / lb;
    const float dot = std::clamp(glm::dot(na, nb), -1.f, 1.f);
    const float theta = std::acos(dot) * t;
    Vec3 rel = nb - na * dot;
    const float rl = glm::length(rel);
    if (rl < 1e-6f) return Lerp(a, b, t);
    rel /= rl;
    return (na * std::cos(theta) + rel * std::sin(theta)) * (la + (lb - la) * t);
}

// Rotation whose forward (+z) axis points along forward and whose up axis is as close
// to up as possible. A zero forward gives the identity.
inline Quat LookRotation(const Vec3& forward, const Vec3& up = kUp) {
    const float len = glm::length(forward);
    if (len < 1e-9f) return kIdentity;
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight up or down: any perpendicular will do.
        r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

inline Quat AngleAxisDegrees(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}
inline Quat EulerDegrees(float x, float y, float z) {
    return Quat(glm::radians(Vec3(x, y, z)));
}

}  // namespace quellix::platform
