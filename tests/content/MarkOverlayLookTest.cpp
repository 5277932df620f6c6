// The marks laid over pictures of a color (the gun's ball, the counters, the map's pips)
// on the real window backend (under Xvfb): over each of the six colors the marks can be
// read off the frame in grayscale alone. With QUELLIX_SHOT_DIR set, the frame is written
// there as a PNG to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "model/ColorGlyph.h"
#include "model/GameSettings.h"
#include "model/_Color.h"
#include "model/csGlyphMark.h"
#include "platform/core/Engine.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/scene/Camera.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"
#include "support/ChainScene.h"
#include "support/PixelCheck.h"

using namespace quellix;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr int kW = 480, kH = 360;

float gray(const std::vector<std::uint8_t>& px, Vec2 at) { return quellix::testing::grayAround(px, kW, kH, at, 1); }

// The marks of the overlay centred at `centre` with half size `h` (pixels), from the
// gray change between the frame with marks and without at points where only one kind
// of mark is drawn (clear of the others' outlines): the bar's ends, the stem's ends, the
// ring's diagonals.
int readMarks(const std::vector<std::uint8_t>& with, const std::vector<std::uint8_t>& without, Vec2 centre, float h) {
    auto changed = [&](float fx, float fy) {
        const Vec2 at = centre + Vec2(fx, -fy) * h;
        return std::abs(gray(with, at) - gray(without, at)) > 0.2f;
    };
    int marks = 0;
    if (changed(-0.74f, 0.f) && changed(0.74f, 0.f)) marks |= ColorGlyph::Bar;
    if (changed(0.f, -0.74f) && changed(0.f, 0.74f)) marks |= ColorGlyph::Stem;
    if (changed(0.33f, 0.33f) && changed(-0.33f, -0.33f)) marks |= ColorGlyph::Ring;
    return marks;
}

TEST(MarkOverlayLook, EachColorsMarksReadInGrayscaleOverItsPicture) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to test the window backend)";
    const GameSettings saved = GameSettings::current;
    {
        quellix::testing::ChainScene scene(1);
        platform::DesktopBackend desktop;
        ASSERT_TRUE(desktop.open(quellix::testing::testWindow(kW, kH), scene.engine, scene.engine.log()));
        platform::Engine& e = scene.engine;
        GameObject* camObj = e.createObject("Main Camera");
        camObj->setTag("MainCamera");
        auto* cam = camObj->addComponent<platform::Camera>();

        // Six squares of the six colors, each with its mark over it, on a panel ahead.
        GameObject* panel = e.createObject("panel");
        panel->transform().setPosition(Vec3(0.f, 0.f, 10.f));
        panel->transform().setLocalScale(0.015f);
        panel->addComponent<platform::UIPanel>(Vec2(600.f, 400.f))->background = false;
        panel->addComponent<platform::UIRect>(Vec2(600.f, 400.f));
        std::vector<GameObject*> squares;
        for (int id = 1; id <= 6; ++id) {
            GameObject* sq = e.createObject("square", panel);
            const int i = id - 1;
            sq->transform().setLocalPosition(Vec3(-200.f + 200.f * static_cast<float>(i % 3), i < 3 ? 100.f : -100.f, -0.5f));
            sq->addComponent<platform::UIRect>(Vec2(160.f));
            sq->addComponent<platform::UIImage>(_Color::GetByID(id));
            csGlyphMark::overImage(e, sq, Vec2(160.f));
            squares.push_back(sq);
        }
        auto frameWith = [&](bool glyphs) {
            GameSettings::current.colorGlyphs = glyphs;
            for (int f = 0; f < 3; ++f) scene.frame(1.f / 60.f);
            desktop.finishFrames();
            return quellix::testing::capture(desktop, kW, kH);
        };
        const auto plain = frameWith(false);
        const auto marked = frameWith(true);
        if (const char* dir = std::getenv("QUELLIX_SHOT_DIR")) desktop.screenshot(std::string(dir) + "/mark-overlays.png");
        for (int id = 1; id <= 6; ++id) {
            SCOPED_TRACE(id);
            const Vec3 p = squares[static_cast<std::size_t>(id - 1)]->transform().position();
            const Vec3 c = cam->worldToScreenPoint(p, Vec2(kW, kH));
            const Vec3 edge = cam->worldToScreenPoint(p + Vec3(80.f * 0.015f, 0.f, 0.f), Vec2(kW, kH));
            const float h = std::abs(edge.x - c.x);
            ASSERT_GT(h, 25.f);
            EXPECT_EQ(readMarks(marked, plain, Vec2(c), h), ColorGlyph::marksOf(_Color::GetByID(id)));
        }
        desktop.close();
    }
    GameSettings::current = saved;
}

}  // namespace
