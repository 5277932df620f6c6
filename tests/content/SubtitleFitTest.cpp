// Every line the narrator and the Lord can show as a subtitle, at every size, with and
// without the speaker's name: on the desktop its text, measured at the size the window
// draws it, stays inside the plate; the plate grows upwards from where it stands, only a
// line taller than the plate's bound is drawn smaller, and the plate stays in view at the
// window shapes the game is played in.
#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "content/GoalContent.h"
#include "content/MenuSceneContent.h"
#include "effects/csSubtitle.h"
#include "menu/MenuSceneFixture.h"
#include "level/csLord.h"
#include "menu/csComputer.h"
#include "model/LevelShared.h"
#include "model/GameSettings.h"
#include "platform/scene/Camera.h"
#include "platform/scene/TextMetrics.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"
#include "support/LevelScene.h"

namespace {

using quellix::GameSettings;
using quellix::csSubtitle;
using quellix::platform::Camera;
using quellix::platform::Engine;
using quellix::platform::GameObject;
using quellix::platform::TextMetrics;
using quellix::platform::UIPanel;
using quellix::platform::UIRect;
using quellix::platform::UIText;
using quellix::platform::Vec2;
using quellix::platform::Vec3;
using quellix::platform::Vec4;

const Vec2 kWindows[] = {{1280.f, 720.f}, {800.f, 600.f}, {2560.f, 1080.f}};

// What is wrong with the plate as it shows its line now ("" when nothing); `foot` is the
// plate's lower edge in its parent's space as built.
std::string misfit(Engine& e, csSubtitle& sub, float foot) {
    std::ostringstream os;
    UIText* t = sub.text.get();
    const UIRect* r = t ? t->rect() : nullptr;
    const UIRect* plate = sub.gameObject().getComponent<UIRect>();
    const UIPanel* panel = sub.gameObject().getComponent<UIPanel>();
    if (!r || !plate || !panel) return "no plate or text";
    if (panel->size() != plate->size()) os << " the drawn plate is " << panel->size().y << " high, its rect " << plate->size().y;
    // The text as the window lays it out: wrapped at its rect's width, at its drawn size.
    const float size = t->drawnFontSize();
    const auto m = TextMetrics::measure(t->text(), size, t->bold(), t->wrap ? r->size().x : 0.f);
    const float ink = m.height - TextMetrics::lineHeight(size) + size;
    if (t->alignment != quellix::platform::TextAnchor::MiddleCenter) os << " the text is not centred in its rect";
    const Vec2 at(t->transform().localPosition());
    const Vec2 lo = at - Vec2(m.width, ink) * 0.5f, hi = at + Vec2(m.width, ink) * 0.5f;
    if (m.width > r->size().x + 0.5f || ink > r->size().y + 0.5f)
        os << " text " << m.width << " x " << ink << " in a rect of " << r->size().x << " x " << r->size().y;
    if (lo.x < plate->min().x || hi.x > plate->max().x || lo.y < plate->min().y || hi.y > plate->max().y)
        os << " text " << m.width << " x " << ink << " past a plate of " << plate->size().x << " x " << plate->size().y;
    // Smaller than asked only when the plate could grow no further.
    if (size < t->fontSize() - 1e-3f && plate->size().y < sub.maxHeight - 0.5f)
        os << " drawn at " << size << " of " << t->fontSize() << " on a plate of " << plate->size().y << " (it may grow to "
           << sub.maxHeight << ")";
    if (plate->size().y > sub.maxHeight + 0.5f) os << " plate " << plate->size().y << " past its bound " << sub.maxHeight;
    const auto& tr = sub.transform();
    const float bottom = tr.localPosition().y + plate->min().y * tr.localScale().y;
    if (std::abs(bottom - foot) > 1e-3f) os << " the plate's foot moved from " << foot << " to " << bottom;
    // The whole plate in view in every window shape.
    GameObject* camObj = e.findByTag("MainCamera");
    const Camera* cam = camObj ? camObj->getComponent<Camera>() : nullptr;
    if (!cam) return "no main camera";
    const auto world = tr.localToWorld();
    for (const Vec2& w : kWindows)
        for (const Vec2 c : {plate->min(), plate->max(), Vec2(plate->min().x, plate->max().y), Vec2(plate->max().x, plate->min().y)}) {
            const Vec3 p = cam->worldToScreenPoint(Vec3(world * Vec4(c, 0.f, 1.f)), w);
            if (p.z <= 0.f || p.x < 0.f || p.y < 0.f || p.x > w.x || p.y > w.y) {
                os << " out of view at " << w.x << "x" << w.y;
                break;
            }
        }
    return os.str();
}

float footOf(const csSubtitle& sub) {
    const UIRect* plate = sub.gameObject().getComponent<UIRect>();
    return sub.transform().localPosition().y + (plate ? plate->min().y : 0.f) * sub.transform().localScale().y;
}

// Puts each line up as its speaking code does and checks it at every size and naming.
template <class Show, class Frame>
std::vector<std::string> misfits(Engine& e, csSubtitle& sub, const std::vector<std::string>& lines, Show show, Frame frame) {
    std::vector<std::string> bad;
    const float foot = footOf(sub);
    for (const bool named : {true, false})
        for (int size = 0; size < 3; ++size)
            for (const std::string& line : lines) {
                GameSettings::current.subtitleSize = size;
                GameSettings::current.subtitleSpeaker = named;
                show(line);
                frame();
                if (const std::string m = misfit(e, sub, foot); !m.empty())
                    bad.push_back("size " + std::to_string(size) + (named ? ", named" : "") + " \"" + line + "\":" + m);
            }
    GameSettings::current = GameSettings{};
    return bad;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += "\n  " + l;
    return s;
}

TEST(SubtitleFitTest, EveryLineOfTheLordFitsItsPlate) {
    quellix::testing::LevelScene s(R"({"Level_type":1,"Level_Number":4,"Path_ID":7,"use_Gate":true,"Gate_All":45})");
    // The level's own Lord keeps quiet, so that only the lines put up here are on show.
    ASSERT_TRUE(s.lm() && s.lm()->_Lord);
    s.lm()->_Lord->stopAllRoutines();
    const auto& lines = quellix::GoalContent::lordLines();
    ASSERT_FALSE(lines.empty());
    for (const auto& [name, text] : lines) {
        SCOPED_TRACE(name);
        GameObject* o = s.engine().instantiate("audio_" + name);
        ASSERT_NE(o, nullptr);
        auto* sub = o->getComponentInChildren<csSubtitle>();
        ASSERT_NE(sub, nullptr);
        const auto bad = misfits(
            s.engine(), *sub, {text}, [&](const std::string& line) { sub->text->setText(line); },
            [&] { s.engine().runFrame(1.f / 72.f); });
        EXPECT_TRUE(bad.empty()) << joined(bad);
        s.engine().destroy(o);
    }
}

// Where a rect's lower and upper edges fall on the screen (pixels from the top).
std::pair<float, float> screenRows(const Camera& cam, const GameObject& o, const Vec2& window) {
    const UIRect* r = o.getComponent<UIRect>();
    const auto m = o.transform().localToWorld();
    const float lo = cam.worldToScreenPoint(Vec3(m * Vec4(0.f, r->min().y, 0.f, 1.f)), window).y;
    const float hi = cam.worldToScreenPoint(Vec3(m * Vec4(0.f, r->max().y, 0.f, 1.f)), window).y;
    return {lo, hi};
}

// The level raises the narrator's chapters (the shots warning and the others): it speaks
// them there with its subtitle, which fits like the menu's and stands above the moves.
TEST(SubtitleFitTest, TheNarratorSpeaksInLevelsAboveTheMoves) {
    quellix::testing::LevelScene s(R"({"Level_type":1,"Level_Number":4,"Path_ID":7,"use_Gate":true,"Gate_All":45})");
    // The level's own Lord keeps quiet, so that only the lines put up here are on show.
    ASSERT_TRUE(s.lm() && s.lm()->_Lord);
    s.lm()->_Lord->stopAllRoutines();
    GameObject* root = s.engine().findByName("Computer");
    ASSERT_NE(root, nullptr);
    auto* comp = root->getComponent<quellix::csComputer>();
    ASSERT_NE(comp, nullptr);
    quellix::LevelShared::dComputer_Chapter.raise(4);
    s.run(0.1f);
    GameObject* plate = comp->Subtitle_obj.get();
    ASSERT_TRUE(plate && plate->activeInHierarchy());
    EXPECT_EQ(comp->txtSubtitle->text().rfind("Computer: Careful, pilot.", 0), 0u) << comp->txtSubtitle->text();

    auto* sub = plate->getComponent<csSubtitle>();
    std::vector<std::string> sentences;
    for (const auto& l : quellix::MenuSceneContent::narratorLines())
        for (const auto& line : quellix::csComputer::splitSentences(l)) sentences.push_back(line);
    const auto bad = misfits(
        s.engine(), *sub, sentences, [&](const std::string& line) { comp->txtSubtitle->setText(line); },
        [&] { s.engine().runFrame(1.f / 72.f); });
    EXPECT_TRUE(bad.empty()) << joined(bad);

    GameSettings::current.subtitleSize = 2;
    comp->txtSubtitle->setText("Careful, pilot. Only five shots left.");
    s.engine().runFrame(1.f / 72.f);
    const GameObject* moves = s.engine().findByName("btn_Shoot");
    const Camera* cam = s.engine().findByTag("MainCamera")->getComponent<Camera>();
    ASSERT_TRUE(moves && cam);
    for (const Vec2& w : kWindows)
        EXPECT_LT(screenRows(*cam, *plate, w).first, screenRows(*cam, *moves, w).second) << w.x << "x" << w.y;

    // The Lord taunts while the warning is up: his plate stands on the narrator's, and
    // goes back down to its place once the narrator is done (his plate stands in the
    // world, the narrator's on the view: compared in the world).
    GameObject* taunt = s.engine().instantiate("audio_Faster_Faster");
    ASSERT_NE(taunt, nullptr);
    auto* lordSub = taunt->getComponentInChildren<csSubtitle>();
    ASSERT_NE(lordSub, nullptr);
    const float builtFoot = footOf(*lordSub);
    s.engine().runFrame(1.f / 72.f);
    const UIRect* narratorRect = plate->getComponent<UIRect>();
    const float narratorTop = Vec3(plate->transform().localToWorld() * Vec4(0.f, narratorRect->max().y, 0.f, 1.f)).y;
    EXPECT_GE(footOf(*lordSub), narratorTop) << "stands on the narrator's";
    comp->stopSpeaking();
    s.engine().runFrame(1.f / 72.f);
    EXPECT_NEAR(footOf(*lordSub), builtFoot, 1e-3f) << "back at its place";
    GameSettings::current = GameSettings{};
}

}  // namespace

namespace quellix::testing {

// The narrator shows a chapter sentence by sentence while its voice plays, and whole
// when it has no voice clip: both are checked. The sentences always fit at full size.
TEST_F(MenuScene, EveryLineOfTheNarratorFitsItsPlate) {
    returningPlayer(1);
    load();
    run(0.5f);
    GameObject* root = engine->findByName("Computer");
    ASSERT_NE(root, nullptr);
    auto* comp = root->getComponent<csComputer>();
    ASSERT_NE(comp, nullptr);
    GameObject* plate = comp->Subtitle_obj.get();
    ASSERT_NE(plate, nullptr);
    auto* sub = plate->getComponent<csSubtitle>();
    ASSERT_NE(sub, nullptr);
    std::vector<std::string> whole = MenuSceneContent::narratorLines(), sentences;
    ASSERT_EQ(whole.size(), comp->computer_clips.size());
    for (const auto& l : whole)
        for (const auto& s : csComputer::splitSentences(l)) sentences.push_back(s);
    auto show = [&](const std::string& line) {
        comp->txtSubtitle->setText(line);
        plate->setActive(true);
    };
    const auto bad = misfits(*engine, *sub, whole, show, [&] { frame(); });
    EXPECT_TRUE(bad.empty()) << joined(bad);
    const auto badSentences = misfits(*engine, *sub, sentences, show, [&] { frame(); });
    EXPECT_TRUE(badSentences.empty()) << joined(badSentences);
    for (int size = 0; size < 3; ++size) {
        GameSettings::current.subtitleSize = size;
        for (const auto& line : sentences) {
            show(line);
            frame();
            EXPECT_FLOAT_EQ(comp->txtSubtitle->drawnFontSize(), comp->txtSubtitle->fontSize()) << size << ": " << line;
        }
    }
    GameSettings::current = GameSettings{};
}

}  // namespace quellix::testing
