// Subtitle plates follow the player's settings: the speaker's name before each new line,
// three sizes, and none at all when subtitles are off — changed while a line is up too.
#include <gtest/gtest.h>

#include "effects/csSubtitle.h"
#include "model/GameSettings.h"
#include "platform/core/Engine.h"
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

}  // namespace
