/*
 * Creates the scene objects for advertising and statistics, and supplies the house ads with their
 * texts, pictures and a way to follow the view. The pictures are painted in code: a painter starts
 * a canvas, fills the backdrop, then lays glows, spheres, boxes and stars over it from back to
 * front. Positions and sizes that look random come from a fixed hash, so a picture comes out the
 * same each time. The painters are registered by name and run only when a texture is wanted.
 */
#include "content/AdsContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "effects/ViewFollow.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/TextureData.h"
#include "platform/services/ServiceConfig.h"
#include "services/csAnalitika.h"
#include "services/csNetworkAds.h"
#include "services/csSession_Record.h"
#include "services/csVideoAds.h"

namespace quellix {

using namespace platform;

namespace {

constexpr int kW = 640, kH = 520;

// A picture in memory that starts out opaque white. blend and add drop pixels outside it, so
// shapes may hang over the edge, and neither touches the alpha byte, so the picture stays opaque.
struct Canvas {
    TextureData t;
    Canvas() {
        t.width = kW;
        t.height = kH;
        t.repeat = false;
        t.rgba.assign(static_cast<std::size_t>(kW) * kH * 4, 255);
    }
    // Colors are given from 0 to 1 and a is how much of them covers the old pixel: a byte of 100
    // blended with 1.0 at a = 0.5 becomes 177.
    void blend(int x, int y, float r, float g, float b, float a) {
        if (x < 0 || y < 0 || x >= kW || y >= kH || a <= 0.f) return;
        std::uint8_t* p = t.pixel(x, y);
        a = std::min(a, 1.f);
        auto mix = [a](std::uint8_t& c, float v) {
            c = static_cast<std::uint8_t>(std::clamp(c * (1.f - a) + v * 255.f * a, 0.f, 255.f));
        };
        mix(p[0], r);
        mix(p[1], g);
        mix(p[2], b);
    }
    // Adds light and stops at 255, so overlapping glows grow brighter without wrapping round to
    // dark.
    void add(int x, int y, float r, float g, float b) {
        if (x < 0 || y < 0 || x >= kW || y >= kH) return;
        std::uint8_t* p = t.pixel(x, y);
        p[0] = static_cast<std::uint8_t>(std::min(255.f, p[0] + r * 255.f));
        p[1] = static_cast<std::uint8_t>(std::min(255.f, p[1] + g * 255.f));
        p[2] = static_cast<std::uint8_t>(std::min(255.f, p[2] + b * 255.f));
    }
};

// A cheap repeatable hash for star positions and rock shapes.
float hash(int i, int salt) {
    // The arithmetic is unsigned, so overflow wraps in a defined way and gives the same result
    // everywhere.
    std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ static_cast<std::uint32_t>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    // The low 24 bits are divided by their largest value, so the result runs from 0 to 1 with both
    // ends possible.
    return static_cast<float>(h & 0xffffff) / 16777215.f;
}

// Blends top into bottom row by row and scatters stars over it. The stars use salt, salt + 1 and
// salt + 2 for x, y and brightness, so the salts of two pictures should lie at least three apart.
void backdrop(Canvas& c, const Color& top, const Color& bottom, int salt) {
    for (int y = 0; y < kH; ++y) {
        const float k = static_cast<float>(y) / (kH - 1);
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = c.t.pixel(x, y);
            p[0] = static_cast<std::uint8_t>((top.r + (bottom.r - top.r) * k) * 255.f);
            p[1] = static_cast<std::uint8_t>((top.g + (bottom.g - top.g) * k) * 255.f);
            p[2] = static_cast<std::uint8_t>((top.b + (bottom.b - top.b) * k) * 255.f);
            p[3] = 255;
        }
    }
    for (int i = 0; i < 260; ++i) {
        // A hash of exactly 1 lands one pixel outside the canvas, where add ignores it.
        const int x = static_cast<int>(hash(i, salt) * kW), y = static_cast<int>(hash(i, salt + 1) * kH);
        const float v = 0.3f + 0.7f * hash(i, salt + 2);
        c.add(x, y, v, v, v);
        // Only stars whose brightness hash is above about 0.79 spill a faint bluish light to the
        // right and below.
        if (v > 0.85f) {
            c.add(x + 1, y, v * 0.4f, v * 0.4f, v * 0.5f);
            c.add(x, y + 1, v * 0.4f, v * 0.4f, v * 0.5f);
        }
    }
}

// The light falls off with the square of the remaining distance: halfway out it is a quarter of
// strength, at the radius nothing. radius must be above 0, as it divides.
void glow(Canvas& c, float cx, float cy, float radius, const Color& col, float strength) {
    const int r = static_cast<int>(radius);
    for (int y = static_cast<int>(cy) - r; y <= static_cast<int>(cy) + r; ++y)
        for (int x = static_cast<int>(cx) - r; x <= static_cast<int>(cx) + r; ++x) {
            const float d = std::hypot(x - cx, y - cy) / radius;
            if (d >= 1.f) continue;
            const float k = (1.f - d) * (1.f - d) * strength;
            c.add(x, y, col.r * k, col.g * k, col.b * k);
        }
}

// A lit glossy sphere: shaded from the upper left, a rim of its own color, a highlight.
void sphere(Canvas& c, float cx, float cy, float radius, const Color& col) {
    // The halo is laid down first so that the body covers its middle.
    glow(c, cx, cy, radius * 1.9f, col, 0.45f);
    // The extra pixel makes up for cutting the center and radius to whole numbers, which could
    // otherwise clip the rim.
    const int r = static_cast<int>(radius) + 1;
    for (int y = static_cast<int>(cy) - r; y <= static_cast<int>(cy) + r; ++y)
        for (int x = static_cast<int>(cx) - r; x <= static_cast<int>(cx) + r; ++x) {
            const float dx = (x - cx) / radius, dy = (y - cy) / radius;
            const float d2 = dx * dx + dy * dy;
            if (d2 > 1.f) continue;
            const float nz = std::sqrt(1.f - d2);
            // The dot product of the surface normal with a light direction of nearly unit length,
            // pointing left, up and toward the viewer. At the center it is 0.62, which gives a
            // shade of 0.715.
            const float light = std::max(0.f, -0.5f * dx - 0.6f * dy + 0.62f * nz);
            const float shade = 0.25f + 0.75f * light;
            // The high power keeps the highlight small: light of 0.95 still adds about 0.29, the
            // 0.62 at the center practically nothing.
            const float specular = std::pow(std::max(0.f, light), 24.f);
            // The distance to the rim in pixels, cut off at 1, so only the outermost pixel fades
            // and the outline looks smooth.
            const float edge = std::clamp((1.f - std::sqrt(d2)) * radius, 0.f, 1.f);
            c.blend(x, y, std::min(1.f, col.r * shade + specular), std::min(1.f, col.g * shade + specular),
                    std::min(1.f, col.b * shade + specular), edge);
        }
}

// x1 and y1 are not painted, so boxes that share an edge do not overlap.
void box(Canvas& c, int x0, int y0, int x1, int y1, const Color& col, float a = 1.f) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) c.blend(x, y, col.r, col.g, col.b, a);
}

void star(Canvas& c, float cx, float cy, float radius, const Color& col) {
    for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y)
        for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x) {
            const float dx = x - cx, dy = y - cy;
            const float a = std::atan2(dy, dx), d = std::hypot(dx, dy);
            // The outline swings five times round the circle, between the full radius at the tips
            // and a tenth of it in between. The shift by a quarter turn sets one tip straight up.
            const float edge = radius * (0.55f + 0.45f * std::cos(5.f * (a + 1.5708f)));
            if (d < edge) c.blend(x, y, col.r, col.g, col.b, std::clamp(edge - d, 0.f, 1.f));
        }
    glow(c, cx, cy, radius * 2.2f, col, 0.35f);
}

TextureData nextCluster() {
    Canvas c;
    backdrop(c, Color(0.02f, 0.03f, 0.12f, 1.f), Color(0.10f, 0.04f, 0.20f, 1.f), 11);
    glow(c, 320.f, 250.f, 300.f, Color(0.25f, 0.35f, 0.9f, 1.f), 0.5f);
    const Color colors[] = {{0.95f, 0.2f, 0.25f, 1.f}, {1.f, 0.85f, 0.2f, 1.f}, {0.2f, 0.45f, 1.f, 1.f},
                            {0.65f, 0.3f, 0.95f, 1.f}, {1.f, 0.55f, 0.15f, 1.f}, {0.25f, 0.9f, 0.4f, 1.f}};
    for (int i = 0; i < 12; ++i) {
        // 0.5236 is about a twelfth of a full turn, so the twelve spheres close the ring. Six
        // colors over twelve places give opposite spheres the same color.
        const float a = i * 0.5236f;
        const float rr = 150.f + 25.f * std::sin(i * 1.7f);
        sphere(c, 320.f + rr * std::cos(a), 250.f + rr * 0.62f * std::sin(a), 30.f + 6.f * hash(i, 3), colors[i % 6]);
    }
    // Painted last, so it stays in front of the ring spheres that reach into it.
    sphere(c, 320.f, 250.f, 70.f, Color(0.55f, 0.85f, 1.f, 1.f));
    return c.t;
}

TextureData starChest() {
    Canvas c;
    backdrop(c, Color(0.06f, 0.02f, 0.14f, 1.f), Color(0.18f, 0.06f, 0.16f, 1.f), 23);
    glow(c, 320.f, 290.f, 260.f, Color(1.f, 0.7f, 0.2f, 1.f), 0.55f);
    const Color wood(0.45f, 0.22f, 0.08f, 1.f), gold(1.f, 0.78f, 0.25f, 1.f), dark(0.22f, 0.1f, 0.04f, 1.f);
    // Later boxes cover earlier ones, so the order matters: body and lid, the dark gap, the gold
    // bands across both, then the rim and the lock.
    box(c, 190, 290, 450, 430, wood);                      // body
    box(c, 180, 230, 460, 295, Color(0.55f, 0.28f, 0.1f, 1.f));  // lid, open a crack
    box(c, 190, 292, 450, 300, dark);
    for (int x : {200, 305, 420}) box(c, x, 230, x + 20, 430, gold);
    box(c, 180, 280, 460, 292, gold);
    box(c, 300, 320, 340, 370, gold);                      // the lock
    box(c, 314, 335, 326, 358, dark);
    glow(c, 320.f, 292.f, 140.f, Color(1.f, 0.9f, 0.5f, 1.f), 0.9f);
    for (int i = 0; i < 9; ++i) {
        // The angles run from -2.6 to 2.6, so the arc of stars passes over, beside and below the
        // chest and is open on its left.
        const float a = -2.6f + i * 0.65f;
        star(c, 320.f + 215.f * std::cos(a), 250.f + 170.f * std::sin(a) * 0.9f, 16.f + 10.f * hash(i, 5), gold);
    }
    return c.t;
}

TextureData meteorBelt() {
    Canvas c;
    backdrop(c, Color(0.01f, 0.02f, 0.06f, 1.f), Color(0.08f, 0.05f, 0.03f, 1.f), 37);
    glow(c, 520.f, 90.f, 200.f, Color(1.f, 0.5f, 0.2f, 1.f), 0.6f);  // a far sun
    for (int i = 0; i < 46; ++i) {
        // One hash gives both x and the base height, which strings the rocks along a band rising
        // from lower left to upper right; the next hash moves each up or down by at most 75
        // pixels.
        const float t = hash(i, 7);
        const float x = t * kW;
        const float y = 420.f - t * 300.f + (hash(i, 8) - 0.5f) * 150.f;
        // Squaring the hash favors small rocks: 0.5 gives a radius of 14.5, while only values near
        // 1 come close to 34.
        const float r = 8.f + 26.f * hash(i, 9) * hash(i, 9);
        const float tone = 0.38f + 0.22f * hash(i, 10);
        const Color rock(tone * 1.15f, tone * 0.95f, tone * 0.8f + 0.04f * hash(i, 11), 1.f);
        // A streak behind the faster ones.
        if (r < 14.f)
            for (int k = 1; k < 30; ++k)
                c.add(static_cast<int>(x - k * 2.f), static_cast<int>(y + k * 1.2f), 0.03f, 0.02f, 0.01f);
        // Painted after the streak, so the rock covers the place where it begins.
        sphere(c, x, y, r, rock);
    }
    sphere(c, 180.f, 300.f, 60.f, Color(0.5f, 0.38f, 0.28f, 1.f));
    glow(c, 180.f, 300.f, 110.f, Color(1.f, 0.45f, 0.15f, 1.f), 0.3f);
    return c.t;
}

}  // namespace

// Without services or a configuration the client is "video". "none" returns before an object is
// made, and an unknown name is logged and then treated as "video".
void AdsContent::addClient(Engine& e) {
    const ServiceConfig* config = e.services() ? e.services()->config : nullptr;
    const std::string client = config ? config->getString("ads.client", "video") : "video";
    if (client == "none") return;
    GameObject* o = e.createObject("AdsClient");
    if (client == "network") {
        o->addComponent<csNetworkAds>();
    } else {
        if (client != "video")
            e.log().writeParts("services: \"ads.client\" is \"", client, "\"; it is video, network or none; video is used");
        o->addComponent<csVideoAds>();
    }
}

void AdsContent::addStatistics(Engine& e, bool levelScene) {
    e.createObject("Analitika")->addComponent<csAnalitika>();
    if (levelScene) e.createObject("SessionRecord")->addComponent<csSession_Record>();
}

HouseAdPanel::Aim AdsContent::headsetAim() {
    // The returned function shares ownership of the follower, which keeps its state from call to
    // call and lives as long as a copy of the function does. Copies move the same follower.
    auto follow = std::make_shared<ViewFollow>();
    return [follow](const Vec3& view, float dt, bool start) {
        if (start) follow->reset(view);
        return follow->step(view, dt);
    };
}

std::vector<HouseAdCreative> AdsContent::creatives(Engine& e) {
    RenderWorld& w = e.renderWorld();
    // Each picture is 1.3 MB and most sessions show an ad rarely or never: each is
    // painted the first time its panel is drawn.
    if (!w.knowsTexture("ads/next_cluster")) {
        // The first name is checked on behalf of all three, so the painters must be registered
        // together. Each name must also match the one in the list below, or that panel's picture
        // is not found.
        w.registerTextureMaker("ads/next_cluster", nextCluster);
        w.registerTextureMaker("ads/star_chest", starChest);
        w.registerTextureMaker("ads/meteor_belt", meteorBelt);
    }
    return {
        {"The next cluster awaits", "Twenty-five new levels of color and chain reactions past the gate. Clear your cluster to open the way.",
         "ads/next_cluster", Color(0.35f, 0.85f, 1.f, 1.f)},
        {"Fill the star chest", "Every star you win goes into the chest. Twenty stars open it, and it pays out in jewelry.",
         "ads/star_chest", Color(1.f, 0.78f, 0.25f, 1.f)},
        {"Ride the meteor belt", "Once an hour the belt opens: a bonus run through falling rock, and every hit pays.",
         "ads/meteor_belt", Color(1.f, 0.5f, 0.2f, 1.f)},
    };
}

}  // namespace quellix
