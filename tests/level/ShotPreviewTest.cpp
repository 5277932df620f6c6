// The label at the pointer that tells what a shot would do: shown for the hovered sphere
// with the gun's color, in words and color, and then borne out by the shot itself.
#include <gtest/gtest.h>

#include "input/csClick.h"
#include "level/csShotPreview.h"
#include "model/ColorGlyph.h"
#include "model/GameSettings.h"
#include "model/events.h"
#include "platform/scene/UIImage.h"
#include "support/ChainScene.h"

using namespace quellix;
using namespace quellix::testing;
using platform::Color;
using Kind = HitOutcome::Kind;

namespace {

const Color& gun(int id) {
    static const Color colors[] = {_Color::Bela, _Color::Crvena, _Color::Zolta, _Color::Plava};
    return colors[id];
}

// A still chain, the pointer input and the preview reading it.
struct PreviewScene {
    ChainScene scene{1};
    curve_path* track;
    std::vector<csSphere*> spheres;
    csClick* click;
    csShotPreview* preview;
    GameSettings saved = GameSettings::current;

    explicit PreviewScene(const std::vector<int>& chain) {
        track = scene.straightTrack(300.f);
        track->speed = track->t_speed = 0.f;
        std::vector<float> pos;
        for (std::size_t i = 0; i < chain.size(); ++i) pos.push_back(40.f + 2.f * static_cast<float>(i));
        spheres = scene.layAt(track, chain, pos);
        click = scene.engine.createObject("Click")->addComponent<csClick>();
        preview = scene.engine.createObject("ShotPreview")->addComponent<csShotPreview>();
        preview->click = click;
        scene.frame();
    }
    ~PreviewScene() { GameSettings::current = saved; }

    // The pointer rests on `s` for a few frames with the gun at `color`.
    void hover(platform::GameObject* o, const Color& color) {
        click->cShoot = color;
        for (int i = 0; i < 3; ++i) {
            events::dHover.raise(o);
            scene.frame();
        }
    }
};

}  // namespace

// Preview first, then the shot, then the comparison: the label must say what happens.
TEST(ShotPreview, TellsWhatTheShotThenDoes) {
    struct Case {
        const char* name;
        std::vector<int> chain;
        int hovered, gunId;
        const char* armed;
        Kind kind;
        const char* text;
        int colorId;  // Mix / Insert: the color shown
    };
    const Case cases[] = {
        {"a run of three", {3, 1, 1, 1, 2}, 2, 1, "", Kind::Destroy, "DESTROY 3", 0},
        {"a single sphere", {2, 1, 3}, 1, 1, "", Kind::Destroy, "DESTROY 1", 0},
        {"red with yellow mixes orange", {2, 1, 3}, 1, 2, "", Kind::Mix, "MIX INTO", 5},
        {"yellow with blue mixes green", {1, 2, 1}, 1, 3, "", Kind::Mix, "MIX INTO", 6},
        {"orange with red inserts red", {2, 5, 3}, 1, 1, "", Kind::Insert, "INSERT +1 MOVE", 1},
        {"an armed bomb goes off", {1, 1, 2, 3}, 2, 1, "Powerup_Explosion", Kind::Charge, "BOMB", 0},
        {"an armed shock goes off", {1, 2, 3}, 0, 3, "Powerup_Shock", Kind::Charge, "SHOCK", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewScene ps(c.chain);
        GameSettings::current.colorGlyphs = true;
        LevelShared::POWERUP = c.armed;
        csSphere* target = ps.spheres[static_cast<std::size_t>(c.hovered)];
        ps.hover(&target->gameObject(), gun(c.gunId));

        ASSERT_TRUE(ps.preview->visible());
        const HitOutcome shown = ps.preview->shown();
        EXPECT_EQ(shown.kind, c.kind);
        EXPECT_EQ(ps.preview->shownText(), c.text);
        if (c.colorId) {
            EXPECT_EQ(ChainScene::idOf(shown.color), c.colorId);
            // The color and its marks, so it reads without color too.
            const platform::UIImage* ball = ps.preview->ballImage();
            const platform::UIImage* mark = ps.preview->markImage();
            EXPECT_TRUE(ball->gameObject().activeInHierarchy());
            EXPECT_EQ(ball->color(), shown.color);
            EXPECT_TRUE(mark->gameObject().activeInHierarchy());
            EXPECT_EQ(mark->texture(), ColorGlyph::markTexture(shown.color));
        } else {
            EXPECT_FALSE(ps.preview->ballImage()->gameObject().activeInHierarchy());
        }

        const std::size_t before = ps.track->Sphere_List.size();
        ps.scene.click(target, gun(c.gunId));
        switch (shown.kind) {
            case Kind::Destroy:
                EXPECT_EQ(before - ps.track->Sphere_List.size(), static_cast<std::size_t>(shown.count));
                break;
            case Kind::Mix: EXPECT_EQ(target->ball_color, shown.color); break;
            case Kind::Insert:
                ASSERT_EQ(ps.track->Sphere_List.size(), before + 1);
                EXPECT_EQ(ps.track->Sphere_List[static_cast<std::size_t>(c.hovered) + 1]->ball_color, shown.color);
                EXPECT_EQ(LevelShared::ShootCount, 2) << "an insert costs one more move";
                break;
            case Kind::Charge:
                EXPECT_EQ(target->inPowerup, shown.charge);
                EXPECT_FALSE(target->inTrack());
                break;
            case Kind::Nothing: break;
        }
    }
}

TEST(ShotPreview, HiddenWhenThereIsNothingToTell) {
    PreviewScene ps({1, 2, 3});
    csSphere* s = ps.spheres[1];
    ps.hover(&s->gameObject(), gun(2));
    ASSERT_TRUE(ps.preview->visible()) << "the baseline: yellow on yellow destroys it";

    // The pointer moves off: the label goes once the hover has lapsed.
    ps.scene.run(0.5f);
    EXPECT_FALSE(ps.preview->visible());
    EXPECT_EQ(ps.preview->shown().kind, Kind::Nothing);

    // Something other than a sphere under the pointer.
    ps.hover(&ps.track->gameObject(), gun(2));
    EXPECT_FALSE(ps.preview->visible());

    // The player turned the preview off.
    GameSettings::current.outcomePreview = false;
    ps.hover(&s->gameObject(), gun(2));
    EXPECT_FALSE(ps.preview->visible());
    GameSettings::current.outcomePreview = true;

    // A click that would be ignored (no moves left) previews nothing.
    LevelShared::ShootLeft = 0;
    ps.hover(&s->gameObject(), gun(2));
    EXPECT_FALSE(ps.preview->visible());
    LevelShared::ShootLeft = 45;
    ps.hover(&s->gameObject(), gun(2));
    EXPECT_TRUE(ps.preview->visible());

    // Marks on the mix ball only while glyphs are on.
    GameSettings::current.colorGlyphs = false;
    ps.hover(&s->gameObject(), gun(3));
    EXPECT_EQ(ps.preview->shown().kind, Kind::Mix);
    EXPECT_FALSE(ps.preview->markImage()->gameObject().activeInHierarchy());
}
