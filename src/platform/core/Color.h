#pragma once
// The engine's color value: four floats in 0..1. Equality is a tolerance test on the
// squared distance (below 1e-10), so colors copied from one palette compare equal.
#include "platform/core/Math.h"

namespace quellix::platform {

struct Color {
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    static Color FromBytes(int r, int g, int b, int a = 255) {
        return Color(static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f,
                     static_cast<float>(b) / 255.f, static_cast<float>(a) / 255.f);
    }

    Vec4 vec() const { return Vec4(r, g, b, a); }
    static Color FromVec(const Vec4& v) { return Color(v.x, v.y, v.z, v.w); }

    friend bool operator==(const Color& x, const Color& y) {
        const float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
        return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
    }
    friend bool operator!=(const Color& x, const Color& y) { return !(x == y); }
};

// Component-wise linear interpolation, t clamped to 0..1.
inline Color Lerp(const Color& a, const Color& b, float t) { return Color::FromVec(Lerp(a.vec(), b.vec(), t)); }

}  // namespace quellix::platform
