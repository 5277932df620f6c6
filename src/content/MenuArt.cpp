/*
 * Computes the menu's pictures from formulas, without image files, and registers them as textures
 * by name. Icons go through paintIcon, which samples a shape function into the alpha of a white
 * square; planet surfaces go through paintSurface, which samples a color function into opaque
 * pixels. The shapes are built from small helpers that return coverage, joined with max so that
 * overlapping parts do not add up. The noise and craters come from a hash with fixed seeds, so the
 * pictures are the same on every run.
 */
#include "content/MenuArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/TextureData.h"

namespace quellix {

namespace {

using platform::Vec2;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kIcon = 64;

// An icon is a coverage function over -1..1 squared: 0 empty, 1 full (white, tinted by
// the UI image's color). Sampled 4 times a pixel for smooth edges.
using Shape = std::function<float(Vec2)>;

// A hard edge, 1 below w and 0 from w on; the softening comes from the four samples in paintIcon.
float band(float d, float w) { return d < w ? 1.f : 0.f; }
float disc(Vec2 p, Vec2 c, float r) { return band(glm::length(p - c), r); }
// w is half the line's width: r 0.6 with w 0.08 covers distances from 0.52 to 0.68.
float ringAt(Vec2 p, float r, float w) { return band(std::fabs(glm::length(p) - r), w); }
// fmod keeps the sign of its input, so 100.5 is added to keep it positive; the half in it puts a
// line through 0. With 2.5 cells the lines stand 0.4 apart. w is measured in cells, so 0.07 is
// 0.028 in icon units to either side.
float grid(Vec2 p, float cells, float w) {
    const float gx = std::fabs(std::fmod(p.x * cells + 100.5f, 1.f) - 0.5f);
    const float gy = std::fabs(std::fmod(p.y * cells + 100.5f, 1.f) - 0.5f);
    return std::max(band(gx, w), band(gy, w));
}
// t is the nearest point along a to b, held to 0..1, which gives the line round ends. The two ends
// must differ, or the division is by zero.
float segment(Vec2 p, Vec2 a, Vec2 b, float w) {
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    return band(glm::length(p - (a + ab * t)), w);
}
float fivePoints(Vec2 p, float r, float w) {
    float v = 0.f;
    for (int i = 0; i < 5; ++i) {
        const float a = kPi / 2.f + 2.f * kPi * static_cast<float>(i) / 5.f;
        v = std::max(v, disc(p, Vec2(std::cos(a), std::sin(a)) * r, w));
    }
    return v;
}
// The angle is folded into one of five 72 degree sectors and measured from its middle; the 20 pi
// keeps fmod's input positive. The outline reaches r at a sector's middle. At its edge cos 36° is
// 0.81, its fourth power 0.43, and the radius 0.5 + 0.5 * 0.43, about 0.71 r.
float star(Vec2 p, float r) {
    const float a = std::atan2(p.y, p.x) - kPi / 2.f;
    const float k = std::cos(std::fmod(a + 20.f * kPi, 2.f * kPi / 5.f) - kPi / 5.f);
    return glm::length(p) < r * (0.5f + 0.5f * k * k * k * k) ? 1.f : 0.f;
}

void paintIcon(platform::RenderWorld& w, const std::string& name, const Shape& shape) {
    if (w.hasTexture(name)) return;
    platform::TextureData t;
    t.width = t.height = kIcon;
    t.repeat = false;
    // White and opaque throughout; the loop replaces only the alpha byte, so the soft edges keep
    // the full tint and get no dark fringe.
    t.rgba.assign(static_cast<std::size_t>(kIcon * kIcon * 4), 255);
    for (int y = 0; y < kIcon; ++y) {
        for (int x = 0; x < kIcon; ++x) {
            float cover = 0.f;
            for (int s = 0; s < 4; ++s) {
                // The samples sit at a quarter and three quarters of the pixel in both directions:
                // bit 0 of s moves x, bit 1 moves y. y is flipped, so row 0 is the top of the
                // shape. Three samples of four covered give 0.75 and an alpha of 191.
                const Vec2 p((static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s & 1)) / kIcon * 2.f - 1.f,
                             1.f - (static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s >> 1)) / kIcon * 2.f);
                cover += std::clamp(shape(p), 0.f, 1.f) * 0.25f;
            }
            t.pixel(x, y)[3] = static_cast<std::uint8_t>(cover * 255.f);
        }
    }
    w.registerTexture(name, std::move(t));
}

// The arithmetic is unsigned because it is meant to overflow: wrapping is defined there, and
// negative cells convert without trouble.
std::uint32_t hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Random values at whole-number corners, blended between them. floor, unlike a plain cast, also
// picks the right cell below zero. The curve 3f² - 2f³ is flat at 0 and 1, so neighbouring cells
// meet without a crease.
float noise(float x, float y, std::uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    auto v = [&](int dx, int dy) { return static_cast<float>(hash(ix + dx, iy + dy, seed) & 0xffff) / 65535.f; };
    const float sx = fx * fx * (3.f - 2.f * fx), sy = fy * fy * (3.f - 2.f * fy);
    return platform::Lerp(platform::Lerp(v(0, 0), v(1, 0), sx), platform::Lerp(v(0, 1), v(1, 1), sx), sy);
}

void paintSurface(platform::RenderWorld& w, const std::string& name, int width, int height,
                  const std::function<platform::Vec3(float u, float v)>& color) {
    if (w.hasTexture(name)) return;
    platform::TextureData t;
    t.width = width;
    t.height = height;
    t.rgba.resize(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Clamped before the conversion to bytes, since a color function may pass 1, as the
            // moon's crater rims can.
            const platform::Vec3 c = glm::clamp(color(static_cast<float>(x) / width, static_cast<float>(y) / height),
                                                platform::Vec3(0.f), platform::Vec3(1.f));
            std::uint8_t* px = t.pixel(x, y);
            px[0] = static_cast<std::uint8_t>(c.r * 255.f);
            px[1] = static_cast<std::uint8_t>(c.g * 255.f);
            px[2] = static_cast<std::uint8_t>(c.b * 255.f);
            px[3] = 255;
        }
    w.registerTexture(name, std::move(t));
}

}  // namespace

void MenuArt::registerAll(platform::RenderWorld& w) {
    paintIcon(w, "menu/icon_track", [](Vec2 p) {
        float v = 0.f;
        for (int i = 0; i < 5; ++i) {
            // t runs 0, 0.25 … 1, so the five discs follow one full sine wave; the second stands
            // at (-0.35, 0.45).
            const float t = static_cast<float>(i) / 4.f;
            v = std::max(v, disc(p, Vec2(-0.7f + 1.4f * t, 0.45f * std::sin(t * 2.f * kPi)), 0.2f));
        }
        return v;
    });
    paintIcon(w, "menu/icon_shoot", [](Vec2 p) {
        return std::max({ringAt(p, 0.6f, 0.08f), segment(p, Vec2(-0.9f, 0.f), Vec2(-0.3f, 0.f), 0.07f),
                         segment(p, Vec2(0.3f, 0.f), Vec2(0.9f, 0.f), 0.07f),
                         segment(p, Vec2(0.f, -0.9f), Vec2(0.f, -0.3f), 0.07f),
                         segment(p, Vec2(0.f, 0.3f), Vec2(0.f, 0.9f), 0.07f), disc(p, Vec2(0.f), 0.12f)});
    });
    paintIcon(w, "menu/icon_mine", [](Vec2 p) {
        float v = std::max(disc(p, Vec2(0.f), 0.45f), 0.f);
        for (int i = 0; i < 8; ++i) {
            const float a = 2.f * kPi * static_cast<float>(i) / 8.f;
            v = std::max(v, segment(p, Vec2(0.f), Vec2(std::cos(a), std::sin(a)) * 0.85f, 0.08f));
        }
        return v;
    });
    paintIcon(w, "menu/icon_bonus", [](Vec2 p) { return std::max(star(p, 0.9f), ringAt(p, 0.95f, 0.04f)); });
    paintIcon(w, "menu/icon_portal", [](Vec2 p) {
        return std::max(ringAt(p, 0.75f, 0.12f), disc(p, Vec2(0.f), 0.35f) * 0.6f);
    });
    paintIcon(w, "menu/icon_rocket", [](Vec2 p) {
        const float body = (std::fabs(p.x) < 0.22f && p.y > -0.5f && p.y < 0.45f) ? 1.f : 0.f;
        // The nose narrows from the body's half width 0.22 at y 0.45 to nothing at 0.9. The fins
        // narrow downward from 0.5 and show only outside the body, so they end at y -0.48, where
        // they are 0.22 wide.
        const float nose = (p.y >= 0.45f && std::fabs(p.x) < 0.22f * (0.9f - p.y) / 0.45f) ? 1.f : 0.f;
        const float fins = (p.y < -0.2f && p.y > -0.7f && std::fabs(p.x) < 0.5f + (p.y + 0.2f)) ? 1.f : 0.f;
        return std::max({body, nose, fins * (std::fabs(p.x) > 0.22f ? 1.f : 0.f), disc(p, Vec2(0.f, -0.8f), 0.14f) * 0.7f});
    });
    paintIcon(w, "menu/icon_cage", [](Vec2 p) {
        return std::max(ringAt(p, 0.8f, 0.07f), glm::length(p) < 0.8f ? grid(p, 2.5f, 0.07f) : 0.f);
    });
    paintIcon(w, "menu/icon_tglcage", [](Vec2 p) {
        // Cuts the ring into eight dashes: of every 45 degrees the first 22.5 are kept.
        const float dash = std::fmod(std::atan2(p.y, p.x) + 10.f * kPi, kPi / 4.f) < kPi / 8.f ? 1.f : 0.f;
        return std::max(ringAt(p, 0.8f, 0.07f) * dash, glm::length(p) < 0.7f ? grid(p, 2.5f, 0.06f) : 0.f);
    });
    paintIcon(w, "menu/icon_jelly", [](Vec2 p) {
        const float a = std::atan2(p.y, p.x);
        const float r = 0.62f + 0.1f * std::sin(5.f * a) + 0.05f * std::sin(3.f * a + 1.f);
        // Coverage is added here, not joined with max: the body's 0.55 and the highlight's 0.45
        // make exactly 1.
        return (glm::length(p) < r ? 0.55f : 0.f) + disc(p, Vec2(-0.2f, 0.2f), 0.12f) * 0.45f;
    });
    paintIcon(w, "menu/icon_ring", [](Vec2 p) { return std::max(ringAt(p, 0.6f, 0.1f), fivePoints(p, 0.6f, 0.16f)); });
    paintIcon(w, "menu/icon_ringcage", [](Vec2 p) {
        return std::max({ringAt(p, 0.6f, 0.09f), fivePoints(p, 0.6f, 0.13f), ringAt(p, 0.9f, 0.05f),
                         glm::length(p) < 0.9f ? grid(p, 2.f, 0.04f) * 0.7f : 0.f});
    });
    paintIcon(w, "menu/icon_lock", [](Vec2 p) {
        const float body = (std::fabs(p.x) < 0.55f && p.y > -0.75f && p.y < 0.05f) ? 1.f : 0.f;
        // The ring's centre is moved to the body's top edge and only the part above it is kept,
        // which leaves a half hoop standing on the body.
        const float shackle = (p.y > 0.05f) ? ringAt(p - Vec2(0.f, 0.05f), 0.38f, 0.09f) : 0.f;
        const float hole = disc(p, Vec2(0.f, -0.3f), 0.12f);
        return std::max(body - hole, shackle);
    });
    paintIcon(w, "menu/icon_gem", [](Vec2 p) {
        // The two parts meet at y 0.2, where both are 0.7 wide to a side, so the outline has no
        // step there.
        const bool crown = p.y >= 0.2f && p.y < 0.6f && std::fabs(p.x) < 0.5f + (0.6f - p.y) * 0.5f;
        const bool pavilion = p.y < 0.2f && p.y > -0.8f && std::fabs(p.x) < 0.7f * (p.y + 0.8f);
        return (crown || pavilion) ? 1.f : 0.f;
    });
    paintIcon(w, "menu/icon_power", [](Vec2 p) {
        // A lightning bolt.
        return std::max({segment(p, Vec2(0.25f, 0.85f), Vec2(-0.25f, 0.05f), 0.14f),
                         segment(p, Vec2(-0.25f, 0.05f), Vec2(0.25f, 0.05f), 0.14f),
                         segment(p, Vec2(0.25f, 0.05f), Vec2(-0.25f, -0.85f), 0.14f)});
    });
    paintIcon(w, "menu/icon_star", [](Vec2 p) { return star(p, 0.95f); });

    // A banded gas giant: warm bands whose edges wander with noise, a storm eye.
    paintSurface(w, "menu/planet_giant", 256, 128, [](float u, float v) {
        const float wobble = noise(u * 12.f, v * 6.f, 7u) * 0.06f;
        // 26 radians from top to bottom make about four light bands; the wobble shifts them by up
        // to 0.06 of the height.
        const float b = std::sin((v + wobble) * 26.f) * 0.5f + 0.5f;
        platform::Vec3 c = glm::mix(platform::Vec3(0.78f, 0.55f, 0.36f), platform::Vec3(0.95f, 0.86f, 0.7f), b);
        c *= 0.85f + 0.15f * noise(u * 40.f, v * 20.f, 3u);
        // The picture is twice as wide as high, so u is doubled to keep the storm round in pixels.
        const float storm = glm::length(Vec2((u - 0.3f) * 2.f, v - 0.62f));
        if (storm < 0.05f) c = glm::mix(platform::Vec3(0.75f, 0.3f, 0.2f), c, storm / 0.05f);
        return c;
    });
    // A cratered grey moon.
    paintSurface(w, "menu/planet_moon", 256, 128, [](float u, float v) {
        float g = 0.55f + 0.25f * noise(u * 16.f, v * 8.f, 11u) + 0.1f * noise(u * 64.f, v * 32.f, 5u);
        for (int i = 0; i < 14; ++i) {
            // The second hash argument separates a crater's three numbers: across, down and size.
            // cv stays within 0.15 to 0.85, away from the poles.
            const float cu = static_cast<float>(hash(i, 1, 99u) % 1000) / 1000.f;
            const float cv = 0.15f + 0.7f * static_cast<float>(hash(i, 2, 99u) % 1000) / 1000.f;
            const float r = 0.015f + 0.05f * static_cast<float>(hash(i, 3, 99u) % 1000) / 1000.f;
            const float d = glm::length(Vec2((u - cu) * 2.f, v - cv)) / r;
            // The floor is darkest at the centre, 0.7, and climbs to 1 at the rim; a brighter lip
            // follows out to 1.25 radii. Overlapping craters multiply.
            if (d < 1.f) g *= 0.7f + 0.3f * d;
            else if (d < 1.25f) g *= 1.12f;
        }
        return platform::Vec3(g, g * 0.98f, g * 0.95f);
    });
}

}  // namespace quellix
