// Subtitle plates follow the player's settings: the speaker's name before each new line,
// three sizes, and none at all when subtitles are off — changed while a line is up too.
// In the headset the plate stands ahead of the view and follows it softly, still under
// those settings, and goes back to the screen when the headset's stereo is switched off.
#include <gtest/gtest.h>

#include <string>

#include "effects/csSubtitle.h"
#include "model/GameSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadsetDisplay.h"
#include "platform/core/Services.h"
#include "platform/scene/Camera.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIText.h"

using namespace quellix;
using namespace quellix::platform;

namespace {

TEST(SubtitleTest, NewLinesAndSettingChangesAreStyledAsTheyHappen) {
    Engine e;
    GameObject* plate = e.createObject("Subtitles");
    auto* panel = plate->addComponent<UIPanel>(Vec2(1500.f, 130.f));
    GameObject* lineObj = e.createObject("txtSubtitle", plate);
    auto* text = lineObj->addComponent<UIText>("", 44.f);
    auto* sub = plate->addComponent<csSubtitle>();
    sub->speaker = "Computer";
    sub->text = text;

    text->setText("Welcome aboard.");  // as the speaking code does
    e.runFrame(0.01f);
    EXPECT_EQ(text->text(), "Computer: Welcome aboard.");
    EXPECT_FLOAT_EQ(text->fontSize(), 44.f);
    e.runFrame(0.01f);
    EXPECT_EQ(text->text(), "Computer: Welcome aboard.") << "a styled line is not styled twice";

    GameSettings::current.subtitleSpeaker = false;
    GameSettings::current.subtitleSize = 2;
    e.runFrame(0.01f);
    EXPECT_EQ(text->text(), "Welcome aboard.");
    EXPECT_FLOAT_EQ(text->fontSize(), 44.f * csSubtitle::sizeFactor(2));
    EXPECT_GT(csSubtitle::sizeFactor(2), csSubtitle::sizeFactor(1));
    EXPECT_GT(csSubtitle::sizeFactor(1), csSubtitle::sizeFactor(0));

    text->setText("Press Play.");
    GameSettings::current.subtitles = false;
    e.runFrame(0.01f);
    EXPECT_FALSE(text->enabled());
    EXPECT_FALSE(panel->enabled());
    GameSettings::current.subtitles = true;
    e.runFrame(0.01f);
    EXPECT_TRUE(text->enabled());
    EXPECT_TRUE(panel->enabled());
    EXPECT_EQ(text->text(), "Press Play.") << "the line put up while hidden is the one shown";
    EXPECT_GT(panel->color().a, 0.85f) << "a plate dark enough to read over any backdrop";
    GameSettings::current = GameSettings{};
}

struct FakeHeadset : HeadsetDisplay {
    bool on = true;
    void setStereo(bool s) override { on = s; }
    bool stereo() const override { return on; }
    bool loadDevice(const std::string&) override { return true; }
};

TEST(SubtitleTest, InTheHeadsetThePlateStandsAheadAndFollowsTheViewSoftly) {
    constexpr float kDt = 1.f / 72.f;
    Engine e;
    FakeHeadset headset;
    Services services;
    services.headsetDisplay = &headset;
    e.setServices(&services);
    GameObject* cam = e.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    // Built as the narrator's: on the camera, low in the view.
    const Vec3 onScreen(0.f, -11.8f, 34.f);
    GameObject* plate = e.createObject("Subtitles", cam);
    plate->transform().setLocalPosition(onScreen);
    plate->transform().setLocalScale(0.02f);
    auto* panel = plate->addComponent<UIPanel>(Vec2(1500.f, 290.f));
    auto* text = e.createObject("txtSubtitle", plate)->addComponent<UIText>("", 44.f);
    auto* sub = plate->addComponent<csSubtitle>();
    sub->speaker = "Computer";
    sub->text = text;
    Transform& head = cam->transform();
    const Transform& p = plate->transform();
    // The plate stands `distance` along `dir` from the head, facing along it.
    auto expectAlong = [&](const Vec3& dir, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_LT(glm::distance(p.position(), head.position() + dir * sub->distance), 0.05f);
        EXPECT_LT(glm::distance(p.forward(), dir), 1e-3f);
        EXPECT_NEAR(p.up().x, 0.f, 1e-4f) << "upright";
    };

    text->setText("Welcome aboard.");
    e.runFrame(kDt);
    ASSERT_TRUE(sub->followsView());
    EXPECT_EQ(text->text(), "Computer: Welcome aboard.");
    const Vec3 ahead = sub->aimFor(kForward);
    EXPECT_NEAR(glm::degrees(std::asin(-ahead.y)), sub->below, 1e-3f) << "slightly under the view's centre";
    expectAlong(ahead, "at first");

    // The head sways a little and moves 3 cm: the plate keeps its direction from the head.
    for (int i = 0; i < 72; ++i) {
        const float w = std::sin(static_cast<float>(i) * 0.3f);
        head.setPositionAndRotation(Vec3(0.03f * w, 0.f, 0.f), EulerDegrees(4.f * w, 6.f * w, 3.f * w));
        e.runFrame(kDt);
    }
    expectAlong(ahead, "after small motions");

    // Turned to the right and held: the plate arrives ahead of the new view within about a second.
    head.setPositionAndRotation(Vec3(0.f), EulerDegrees(0.f, 90.f, 0.f));
    const Vec3 right = sub->aimFor(head.forward());
    e.runFrame(kDt);
    EXPECT_LE(ViewFollow::angle(p.forward(), right), sub->follow.maxLag + 1e-3f);
    for (int i = 0; i < 86; ++i) e.runFrame(kDt);
    EXPECT_LE(ViewFollow::angle(p.forward(), right), sub->follow.settle + 1e-3f);
    EXPECT_FALSE(sub->follow.catchingUp());

    // The size scales the plate, the text keeps its size within it (so it wraps alike).
    GameSettings::current.subtitleSize = 2;
    e.runFrame(kDt);
    EXPECT_FLOAT_EQ(p.localScale().x, 0.02f * csSubtitle::sizeFactor(2));
    EXPECT_FLOAT_EQ(text->fontSize(), 44.f);
    GameSettings::current.subtitleSpeaker = false;
    text->setText("Press Play.");
    e.runFrame(kDt);
    EXPECT_EQ(text->text(), "Press Play.");
    GameSettings::current.subtitles = false;
    e.runFrame(kDt);
    EXPECT_FALSE(panel->enabled());
    EXPECT_FALSE(text->enabled());
    GameSettings::current.subtitles = true;

    // Stereo off, the mirror window is the player's screen again: back to its place there.
    headset.on = false;
    e.runFrame(kDt);
    EXPECT_FALSE(sub->followsView());
    EXPECT_EQ(p.localPosition(), onScreen);
    EXPECT_FLOAT_EQ(p.localScale().x, 0.02f);
    EXPECT_FLOAT_EQ(text->fontSize(), 44.f * csSubtitle::sizeFactor(2));
    e.setServices(nullptr);
    GameSettings::current = GameSettings{};
}

}  // namespace
