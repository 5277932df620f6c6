#include "content/GlyphArt.h"

#include <algorithm>
#include <cmath>

#include "model/ColorGlyph.h"
#include "platform/core/Engine.h"
#include "platform/scene/RenderWorld.h"

namespace quellix {

namespace {

// How much ink covers a point (x, y) of a mark square, both in -1..1, with `aa` the width
// of a pixel there (for smooth edges).
float inkAt(int marks, float x, float y, float aa) {
    auto cover = [aa](float d) { return std::clamp(0.5f - d / aa, 0.f, 1.f); };  // d: signed distance
    float ink = 0.f;
    if (marks & ColorGlyph::Bar) ink = std::max(ink, cover(std::max(std::abs(y) - 0.16f, std::abs(x) - 0.92f)));
    if (marks & ColorGlyph::Stem) ink = std::max(ink, cover(std::max(std::abs(x) - 0.16f, std::abs(y) - 0.92f)));
    if (marks & ColorGlyph::Ring) ink = std::max(ink, cover(std::abs(std::hypot(x, y) - 0.62f) - 0.15f));
    return ink;
}

void putInk(std::uint8_t* p, float ink) {
    // Dark ink, not black: the sphere's own color still shows through the mark.
    const auto v = static_cast<std::uint8_t>(std::lround(255.f * (1.f - 0.82f * ink)));
    p[0] = p[1] = p[2] = v;
    p[3] = 255;
}

}  // namespace

platform::TextureData GlyphArt::markTile(int marks, int size) {
    platform::TextureData t;
    t.width = t.height = size;
    t.repeat = false;
    t.rgba.assign(static_cast<std::size_t>(size) * size * 4, 255);
    const float px = 2.f / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = (static_cast<float>(x) + 0.5f) * px - 1.f, fy = (static_cast<float>(y) + 0.5f) * px - 1.f;
            putInk(t.pixel(x, y), inkAt(marks, fx, fy, px * 1.5f));
        }
    return t;
}

platform::TextureData GlyphArt::markOverlay(int marks, int size) {
    platform::TextureData t;
    t.width = t.height = size;
    t.repeat = false;
    t.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
    const float px = 2.f / static_cast<float>(size);
    // Bar and stem reach nearly to the edges; the ring is drawn smaller than on a sphere,
    // so that each mark keeps clear of the others' outlines and stays readable small.
    const float lineScale = 1.08f, ringScale = 1.35f, edge = 0.1f;
    const int lines = marks & (ColorGlyph::Bar | ColorGlyph::Stem), ring = marks & ColorGlyph::Ring;
    auto inkOf = [&](float x, float y, float aa) {
        return std::max(inkAt(lines, x * lineScale, y * lineScale, aa * lineScale),
                        inkAt(ring, x * ringScale, y * ringScale, aa * ringScale));
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = (static_cast<float>(x) + 0.5f) * px - 1.f, fy = (static_cast<float>(y) + 0.5f) * px - 1.f;
            const float ink = inkOf(fx, fy, px * 1.5f);
            // The outline: the same marks seen slightly grown.
            const float outline = std::max({inkOf(fx + edge, fy, px * 3.f), inkOf(fx - edge, fy, px * 3.f),
                                            inkOf(fx, fy + edge, px * 3.f), inkOf(fx, fy - edge, px * 3.f), ink});
            std::uint8_t* p = t.pixel(x, y);
            const auto v = static_cast<std::uint8_t>(std::lround(255.f * ink));
            p[0] = p[1] = p[2] = v;
            p[3] = static_cast<std::uint8_t>(std::lround(255.f * outline));
        }
    return t;
}

void GlyphArt::registerAll(platform::Engine& engine) {
    for (int marks = 1; marks < 8; ++marks) {
        engine.renderWorld().registerTexture(ColorGlyph::sphereTextureFor(marks), markTile(marks, 64));
        engine.renderWorld().registerTexture(ColorGlyph::markTextureFor(marks), markOverlay(marks, 64));
    }
}

}  // namespace quellix
