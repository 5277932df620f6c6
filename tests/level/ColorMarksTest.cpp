// Color-vision marks on what shows a color in a level besides the spheres: the gate's
// color counts, the ring lights, the rocket, the gun's balls and previews, the pointer
// dot. With glyphs on each wears the marks of the color it shows; off, none does.
#include <gtest/gtest.h>

#include <map>

#include "input/csShoot.h"
#include "level/csPortalGate.h"
#include "level/csRing.h"
#include "level/csRocket.h"
#include "model/ColorGlyph.h"
#include "model/GameSettings.h"
#include "model/_Color.h"
#include "model/csGlyphMark.h"
#include "platform/physics/Collider.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIRect.h"
#include "support/LevelScene.h"

using namespace quellix;
using quellix::testing::LevelScene;

namespace {

bool isUnder(const platform::GameObject* o, const platform::GameObject* root) {
    for (const platform::Transform* t = &o->transform(); t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}

// The marks shown under `root` (active ones), by texture.
std::map<std::string, int> marksUnder(platform::Engine& e, const platform::GameObject* root) {
    std::map<std::string, int> out;
    for (platform::GameObject* o : e.allObjects())
        if (auto* m = o->getComponent<csGlyphMark>(); m && o->activeInHierarchy() && isUnder(o, root))
            if (!m->shownTexture().empty()) out[m->shownTexture()] += 1;
    return out;
}

std::string markOf(int colorId) { return ColorGlyph::markTexture(_Color::GetByID(colorId)); }

}  // namespace

TEST(ColorMarks, GoalsAndGunWearTheMarksOfTheirColors) {
    const GameSettings saved = GameSettings::current;
    GameSettings::current.colorGlyphs = true;
    // Red and blue counts on the gate, a yellow rocket, a blue ring and a red one.
    LevelScene s(R"({"Level_type":1,"Level_Number":4,"Color_Range":3,"Path_ID":2,"use_Gate":true,"Gate_Red":5,)"
                 R"("Gate_Blue":4,"use_Rocket":true,"Rocket_Time":120,"Rocket_Color":2,"Rocket_Amount":15,)"
                 R"("RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":1,"RingB_cage":0})",
                 true, false, {}, /*desktop=*/true);
    ASSERT_TRUE(s.runUntil([] { return LevelShared::start_level; }, 8.f));
    s.run(0.5f);
    platform::Engine& e = s.engine();
    for (int marks = 1; marks < 8; ++marks) EXPECT_TRUE(e.renderWorld().hasTexture(ColorGlyph::markTextureFor(marks)));

    // The gate: one mark for each color count it shows.
    GameObject* gate = s.lm()->Portalgate.get();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(marksUnder(e, gate), (std::map<std::string, int>{{markOf(1), 1}, {markOf(3), 1}}));

    // The rings: a mark on each of the five lights, in the ring's color.
    std::vector<csRing*> rings;
    for (const auto& t : s.lm()->target_list)
        if (t)
            if (auto* r = t->getComponent<csRing>()) rings.push_back(r);
    ASSERT_EQ(rings.size(), 2u);
    for (csRing* r : rings) {
        SCOPED_TRACE(r->Color_id);
        EXPECT_EQ(marksUnder(e, &r->gameObject()), (std::map<std::string, int>{{markOf(r->Color_id), 5}}));
    }
    // They come on badges of the ring's color, as large as a sphere, so that they read
    // from the seat where the bulbs are small.
    float sphereAcross = 0.f;
    {
        platform::GameObject* sphere = e.instantiate("Sphere");
        ASSERT_NE(sphere, nullptr);
        const auto* collider = sphere->getComponent<platform::SphereCollider>();
        ASSERT_NE(collider, nullptr);
        sphereAcross = 2.f * collider->radius() * sphere->transform().lossyScale().x;
        e.destroy(sphere);
    }
    EXPECT_GT(sphereAcross, 1.5f);
    for (csRing* r : rings) {
        SCOPED_TRACE(r->Color_id);
        int badges = 0;
        for (platform::GameObject* o : e.allObjects()) {
            auto* m = o->getComponent<csGlyphMark>();
            if (!m || !isUnder(o, &r->gameObject()) || m->shownTexture().empty()) continue;
            platform::UIImage* disc = m->badgeDisc();
            ASSERT_NE(disc, nullptr);
            const platform::Color want = _Color::GetByID(r->Color_id), got = disc->color();
            EXPECT_NEAR(got.r, want.r, 0.05f);
            EXPECT_NEAR(got.g, want.g, 0.05f);
            EXPECT_NEAR(got.b, want.b, 0.05f);
            const auto* rect = disc->gameObject().getComponent<platform::UIRect>();
            ASSERT_NE(rect, nullptr);
            EXPECT_GE(rect->size().x * disc->transform().lossyScale().x, 0.9f * sphereAcross);
            ++badges;
        }
        EXPECT_EQ(badges, 5);
    }

    // A light put out loses its mark with its glow.
    rings[0]->HitColor(0);
    s.run(0.1f);
    EXPECT_EQ(marksUnder(e, &rings[0]->gameObject())[markOf(rings[0]->Color_id)], 4);

    // The rocket: beside its count and on its hull.
    GameObject* rocket = s.lm()->Rocket.get();
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(marksUnder(e, rocket), (std::map<std::string, int>{{markOf(2), 2}}));

    // The desktop gun: its two balls, the pointer dot in its color.
    const std::string now = ColorGlyph::markTexture(csShoot::Shoot_Color), next = ColorGlyph::markTexture(csShoot::Next_Color);
    ASSERT_FALSE(now.empty());
    ASSERT_FALSE(next.empty());
    ASSERT_NE(now, next);
    GameObject* ballA = e.findByName("Ball_A");
    GameObject* ballB = e.findByName("Ball_B");
    GameObject* pointer = e.findByName("Pointer");
    ASSERT_TRUE(ballA && ballB && pointer);
    EXPECT_EQ(marksUnder(e, ballA), (std::map<std::string, int>{{now, 1}}));
    EXPECT_EQ(marksUnder(e, ballB), (std::map<std::string, int>{{next, 1}}));
    EXPECT_EQ(marksUnder(e, pointer), (std::map<std::string, int>{{now, 1}}));
    // The HUD: the gun's color, and the previews of now, next and their mix.
    GameObject* hud = e.findByName("HUD");
    ASSERT_NE(hud, nullptr);
    const std::string mix = ColorGlyph::markTexture(_Color::MixColors(csShoot::Shoot_Color, csShoot::Next_Color));
    auto hudMarks = marksUnder(e, hud);
    EXPECT_EQ(hudMarks[now], 2) << "the gun color and the NOW preview";
    EXPECT_EQ(hudMarks[next], 1);
    EXPECT_EQ(hudMarks[mix], 1);

    // Glyphs off: every mark goes.
    GameSettings::current.colorGlyphs = false;
    s.run(0.1f);
    for (GameObject* root : {gate, rocket, hud, ballA, pointer, &rings[1]->gameObject()})
        EXPECT_TRUE(marksUnder(e, root).empty());
    GameSettings::current = saved;
}

// A tint on its way between two colors (the gun's ball fading to its next color) reads as
// the nearer one; dark, white and far-off tints carry no mark.
TEST(ColorMarks, ATintReadsAsTheNearestPaletteColor) {
    using platform::Color;
    const Color red = _Color::Crvena, yellow = _Color::Zolta;
    EXPECT_EQ(csGlyphMark::marksNear(red), ColorGlyph::Bar);
    EXPECT_EQ(csGlyphMark::marksNear(platform::Lerp(red, yellow, 0.2f)), ColorGlyph::marksOf(red));
    EXPECT_EQ(csGlyphMark::marksNear(platform::Lerp(red, yellow, 0.8f)), ColorGlyph::marksOf(yellow));
    for (int id = 1; id <= 6; ++id) EXPECT_EQ(csGlyphMark::marksNear(_Color::GetByID(id)), ColorGlyph::marksOf(_Color::GetByID(id)));
    EXPECT_EQ(csGlyphMark::marksNear(Color(0.f, 0.f, 0.f, 1.f)), 0);
    EXPECT_EQ(csGlyphMark::marksNear(Color(1.f, 1.f, 1.f, 1.f)), 0);
}
