// Color-vision marks on the real window backend (under Xvfb): with them on, each of the
// six colors wears its own marks, and they can be read off the frame in grayscale alone
// (switched on while the level runs).
// With QUELLIX_SHOT_DIR set, each frame is also written there as a PNG to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "model/ColorGlyph.h"
#include "model/GameSettings.h"
#include "model/_Color.h"
#include "platform/core/Engine.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/scene/Camera.h"
#include "support/ChainScene.h"
#include "support/PixelCheck.h"

using namespace quellix;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr int kW = 480, kH = 360;

float gray(const std::vector<std::uint8_t>& px, Vec2 at) { return quellix::testing::grayAround(px, kW, kH, at, 1); }

// Reads the marks of the sphere drawn at `centre` with screen radius `r` from gray levels
// only, comparing the frame with its marks against the same frame without: a mark is
// there when both of its sample points changed clearly more than the bare surface did. The samples sit where each
// mark's shape is and the others' are not (bar across, stem up and down, ring around).
int readMarks(const std::vector<std::uint8_t>& with, const std::vector<std::uint8_t>& without, Vec2 centre, float r) {
    const float s = 0.7f * r;  // the marks reach 70 % of the radius
    auto delta = [&](float fx, float fy) {
        const Vec2 at = centre + Vec2(fx, fy) * s;
        return gray(with, at) - gray(without, at);
    };
    // What changed on bare surface between the two frames (the textured program shades
    // a touch differently) is not a mark.
    const float bare = 0.5f * (delta(0.3f, 0.25f) + delta(-0.3f, -0.25f));
    auto changed = [&](float fx, float fy) { return std::abs(delta(fx, fy) - bare) > 0.1f; };
    int marks = 0;
    if (changed(-0.84f, 0.f) && changed(0.84f, 0.f)) marks |= ColorGlyph::Bar;
    if (changed(0.f, -0.84f) && changed(0.f, 0.84f)) marks |= ColorGlyph::Stem;
    if (changed(0.44f, 0.44f) && changed(-0.44f, -0.44f)) marks |= ColorGlyph::Ring;
    return marks;
}

TEST(GlyphLook, EachColorsMarksReadInGrayscale) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to test the window backend)";
    {
        quellix::testing::ChainScene scene(1);
        platform::DesktopBackend desktop;
        ASSERT_TRUE(desktop.open(quellix::testing::testWindow(kW, kH), scene.engine, scene.engine.log()));
        curve_path* track = scene.straightTrack(300.f);
        track->speed = track->t_speed = 0.f;
        const auto spheres = scene.lay(track, {1, 2, 3, 4, 5, 6}, 100.f);
        scene.frame();  // the spheres start (and grow in from nothing) ...
        for (csSphere* sphere : spheres) sphere->sphere_scale = sphere->target_sphere_scale = 2.f;  // ... grown at once
        GameObject* camObj = scene.engine.createObject("Main Camera");
        camObj->setTag("MainCamera");
        auto* cam = camObj->addComponent<platform::Camera>();
        cam->fieldOfView = 16.f;  // from afar: the sphere's face is drawn nearly flat

        for (csSphere* sphere : spheres) {
            const Vec3 p = sphere->transform().position();
            camObj->transform().setPosition(p - Vec3(0.f, 0.f, 15.f));
            auto frameWith = [&](bool glyphs) {
                GameSettings::current.colorGlyphs = glyphs;
                for (int f = 0; f < 3; ++f) scene.frame(1.f / 60.f);
                desktop.finishFrames();
                return quellix::testing::capture(desktop, kW, kH);
            };
            const auto plain = frameWith(false);
            const auto marked = frameWith(true);
            if (const char* dir = std::getenv("QUELLIX_SHOT_DIR"))
                desktop.screenshot(std::string(dir) + "/glyph-" + std::to_string(quellix::testing::ChainScene::idOf(sphere->ball_color)) + ".png");
            const Vec3 c = cam->worldToScreenPoint(p, Vec2(kW, kH));
            const Vec3 edge = cam->worldToScreenPoint(p + Vec3(1.f, 0.f, 0.f), Vec2(kW, kH));
            const float r = std::abs(edge.x - c.x);
            SCOPED_TRACE(quellix::testing::ChainScene::idOf(sphere->ball_color));
            ASSERT_GT(r, 30.f);
            EXPECT_EQ(readMarks(marked, plain, Vec2(c), r), ColorGlyph::marksOf(sphere->ball_color));
        }
        desktop.close();
    }
    GameSettings::current = GameSettings{};
}

TEST(GlyphLook, MarksCombineAsTheColorsMix) {
    const platform::Color primaries[] = {_Color::Crvena, _Color::Zolta, _Color::Plava};
    for (const auto& a : primaries)
        for (const auto& b : primaries) {
            if (a == b) continue;
            EXPECT_EQ(ColorGlyph::marksOf(_Color::MixColors(a, b)), ColorGlyph::marksOf(a) | ColorGlyph::marksOf(b));
        }
    EXPECT_EQ(ColorGlyph::marksOf(_Color::Bela), 0);
    EXPECT_EQ(ColorGlyph::marksOf(_Color::Crna), 0);
}

}  // namespace
