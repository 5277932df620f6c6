// Every button of the level scene and the menu, shown or not: its labels fit it (at the
// size the window draws them), and the buttons the player's view carries stay inside the
// view at common window shapes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "menu/MenuSceneFixture.h"
#include "platform/scene/Camera.h"
#include "platform/scene/TextMetrics.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"
#include "support/LevelScene.h"

namespace {

using quellix::platform::Camera;
using quellix::platform::Engine;
using quellix::platform::GameObject;
using quellix::platform::TextMetrics;
using quellix::platform::UIRect;
using quellix::platform::UIText;
using quellix::platform::Vec2;
using quellix::platform::Vec3;

// Where an object's rect lies in an ancestor's panel units (the UI places children by
// position only, never scaled between a button and its label).
Vec2 offsetIn(const GameObject& o, const GameObject& ancestor) {
    Vec2 at(0.f);
    for (const GameObject* p = &o; p && p != &ancestor; p = p->parent()) at += Vec2(p->transform().localPosition());
    return at;
}

bool carriedBy(const GameObject& o, const GameObject* ancestor) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

// Every label under every button that does not fit, one line each.
std::vector<std::string> labelsThatDoNotFit(Engine& e) {
    std::vector<std::string> bad;
    int labels = 0;
    for (GameObject* b : e.allObjects()) {
        if (b->tag() != "btn") continue;
        const UIRect* br = b->getComponent<UIRect>();
        if (!br) continue;
        std::vector<UIText*> texts;
        b->getComponentsInChildren(texts);
        for (UIText* t : texts) {
            if (t->text().empty()) continue;
            ++labels;
            const UIRect* r = t->rect();
            if (!r) continue;
            const float size = t->drawnFontSize();
            const auto m = TextMetrics::measure(t->text(), size, t->bold(), t->wrap ? r->size().x : 0.f);
            const float inkHeight = m.height - TextMetrics::lineHeight(size) + size;
            const Vec2 at = offsetIn(t->gameObject(), *b);
            const Vec2 lo = at - Vec2(m.width, inkHeight) * 0.5f, hi = at + Vec2(m.width, inkHeight) * 0.5f;
            const bool inRect = m.width <= r->size().x + 0.5f && inkHeight <= r->size().y + 0.5f;
            const bool inButton = lo.x >= br->min().x - 0.5f && hi.x <= br->max().x + 0.5f &&
                                  lo.y >= br->min().y - 0.5f && hi.y <= br->max().y + 0.5f;
            if (!inRect || !inButton) {
                std::ostringstream os;
                os << b->name() << " \"" << t->text() << "\": " << m.width << " x " << inkHeight << " at size " << size
                   << " in a rect of " << r->size().x << " x " << r->size().y << " on a button of " << br->size().x
                   << " x " << br->size().y;
                bad.push_back(os.str());
            }
        }
    }
    if (labels == 0) bad.push_back("no button labels found");
    return bad;
}

// Buttons carried by the camera (the level's HUD and dialogs) that reach outside the view.
std::vector<std::string> carriedButtonsOutOfView(Engine& e, const Vec2& window) {
    std::vector<std::string> bad;
    GameObject* camObj = e.findByTag("MainCamera");
    const Camera* cam = camObj ? camObj->getComponent<Camera>() : nullptr;
    if (!cam) return {"no main camera"};
    for (GameObject* b : e.allObjects()) {
        if (b->tag() != "btn" || !carriedBy(*b, camObj)) continue;
        const UIRect* r = b->getComponent<UIRect>();
        if (!r) continue;
        const auto m = b->transform().localToWorld();
        for (const Vec2 corner : {r->min(), r->max(), Vec2(r->min().x, r->max().y), Vec2(r->max().x, r->min().y)}) {
            const Vec3 p = cam->worldToScreenPoint(Vec3(m * quellix::platform::Vec4(corner, 0.f, 1.f)), window);
            if (p.z <= 0.f || p.x < 0.f || p.y < 0.f || p.x > window.x || p.y > window.y) {
                bad.push_back(b->name());
                break;
            }
        }
    }
    return bad;
}

const Vec2 kWindows[] = {{1280.f, 720.f}, {800.f, 600.f}, {2560.f, 1080.f}};

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += "\n  " + l;
    return s;
}

TEST(LabelFitTest, LevelSceneLabelsFitAndItsButtonsStayInView) {
    quellix::testing::LevelScene s(
        R"({"Level_type":1,"Level_Number":4,"Path_ID":7,"use_Gate":true,"Gate_All":45,"planet":"sun"})");
    // The out-of-moves offer's longest text, as a player without jewelry sees it.
    quellix::LevelShared::noJewelry = true;
    const auto bad = labelsThatDoNotFit(s.engine());
    EXPECT_TRUE(bad.empty()) << joined(bad);
    for (const Vec2& w : kWindows) {
        const auto out = carriedButtonsOutOfView(s.engine(), w);
        EXPECT_TRUE(out.empty()) << w.x << "x" << w.y << ":" << joined(out);
    }
}

}  // namespace

namespace quellix::testing {

TEST_F(MenuScene, MenuLabelsFitTheirButtons) {
    returningPlayer(1);
    load();
    run(0.5f);
    const auto bad = labelsThatDoNotFit(*engine);
    EXPECT_TRUE(bad.empty()) << joined(bad);
}

}  // namespace quellix::testing
