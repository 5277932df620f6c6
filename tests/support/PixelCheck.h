#pragma once
// Reading rendered frames in window tests: a hidden test window, its last frame, the mean
// color around a pixel, and hues to compare colors by.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/core/Math.h"
#include "platform/desktop/WindowOptions.h"

namespace quellix::testing {

// A window for tests: hidden, unpaced, silent, fixed in size and drawing size, keeping its
// frames to read.
inline platform::WindowOptions testWindow(int width, int height) {
    platform::WindowOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    o.audio = false;
    o.resizable = false;
    o.keepFrames = true;
    o.adaptiveResolution = false;  // every frame at full size, however slow the machine
    return o;
}

// The window's last frame (RGBA, rows top to bottom), which must have the given size.
inline std::vector<std::uint8_t> capture(platform::DesktopBackend& desktop, int width, int height) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(desktop.readPixels(px, w, h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    return px;
}

// Mean color (0..1) of the square of `radius` around a pixel of an RGBA frame.
inline platform::Vec3 meanAround(const std::vector<std::uint8_t>& px, int width, int height, platform::Vec2 at,
                                 int radius) {
    platform::Vec3 sum(0.f);
    int n = 0;
    for (int y = static_cast<int>(at.y) - radius; y <= static_cast<int>(at.y) + radius; ++y)
        for (int x = static_cast<int>(at.x) - radius; x <= static_cast<int>(at.x) + radius; ++x) {
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            const std::uint8_t* p =
                &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
            sum += platform::Vec3(p[0], p[1], p[2]) / 255.f;
            ++n;
        }
    return n ? sum / static_cast<float>(n) : sum;
}

// Gray level (Rec. 709 luma, 0..1) of the mean color around a pixel: what a grayscale
// picture of the frame shows there.
inline float grayAround(const std::vector<std::uint8_t>& px, int width, int height, platform::Vec2 at, int radius) {
    const platform::Vec3 c = meanAround(px, width, height, at, radius);
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

struct Hsv {
    float h = 0.f, s = 0.f, v = 0.f;
};

inline Hsv toHsv(float r, float g, float b) {
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    Hsv o;
    o.v = mx;
    o.s = mx > 0.f ? d / mx : 0.f;
    if (d <= 0.f) return o;
    if (mx == r) o.h = 60.f * std::fmod((g - b) / d + 6.f, 6.f);
    else if (mx == g) o.h = 60.f * ((b - r) / d + 2.f);
    else o.h = 60.f * ((r - g) / d + 4.f);
    return o;
}

inline float hueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360.f - d);
}

}  // namespace quellix::testing
