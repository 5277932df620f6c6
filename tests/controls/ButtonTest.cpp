// Button feedback: the highlight fade, the hover sound once per approach, the click
// sound and the size pulse.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "content/LevelItemContent.h"
#include "controls/csButton.h"
#include "model/events.h"
#include "platform/core/Engine.h"
#include "platform/scene/UIImage.h"
#include "support/TemplateCounter.h"

using namespace quellix;
using namespace quellix::platform;
using quellix::testing::TemplateCounter;

namespace {

// Tests count time in these frames: 72 of them make one second, 36 half a second.
constexpr float kFrame = 1.f / 72.f;
const Color kGun(0.f, 0.f, 1.f, 1.f);

// A button with its highlight and a second object that has no button on it, driven through the
// global hover and click events as the pointer would drive them. The tests read the result from
// the sound counters, the highlight image and the button's scale.
struct ButtonScene {
    Engine engine;
    // Optional because they are made in the constructor body, after the level items are
    // registered. Declared after the engine, they are destroyed before it.
    std::optional<TemplateCounter> hover, click;
    GameObject* buttonObj;
    GameObject* elsewhere;
    csButton* button;
    UIImage* highlight;

    // hiddenByObject: content that hides the highlight by its object instead of its image.
    explicit ButtonScene(bool hiddenByObject = false) {
        LevelItemContent::registerAll(engine);
        hover.emplace(engine, "audio_btn_Hover");
        click.emplace(engine, "audio_btn_Click");
        buttonObj = engine.createObject("btn_Resume");
        GameObject* img = engine.createObject("highlight", buttonObj);
        // Starts fully transparent, so the first frame of a fade in already has to raise the alpha
        // above 0.
        highlight = img->addComponent<UIImage>(Color(1.f, 1.f, 1.f, 0.f));
        if (hiddenByObject) {
            img->setActive(false);
        } else {
            highlight->setEnabled(false);
        }
        button = buttonObj->addComponent<csButton>();
        button->HowerImg = highlight;
        elsewhere = engine.createObject("btn_Menu");
    }
    // One frame of the pointer resting on an object (or on nothing).
    void frame(GameObject* hovered = nullptr) {
        // The hover is raised again on each frame the pointer rests on the object. With null
        // nothing is raised, and that silence is all that tells the button the pointer has gone.
        if (hovered) events::dHover.raise(hovered);
        engine.runFrame(kFrame);
    }
    float scale() const { return buttonObj->transform().localScale().x; }
};

// Thirty hover events in a row must give one sound, so the button has to remember that it is
// already pointed at. Three frames on the other object are enough to end the approach.
TEST(Button, HoverSoundPlaysOncePerApproach) {
    ButtonScene s;
    for (int i = 0; i < 30; ++i) s.frame(s.buttonObj);
    EXPECT_EQ(s.hover->count(), 1);
    for (int i = 0; i < 3; ++i) s.frame(s.elsewhere);
    EXPECT_EQ(s.hover->count(), 1);
    for (int i = 0; i < 30; ++i) s.frame(s.buttonObj);
    EXPECT_EQ(s.hover->count(), 2) << "coming back is a new approach";
    EXPECT_EQ(s.click->count(), 0);
}

// Runs once for each way of hiding the highlight. The alpha must change strictly on each visible
// frame, so a fade that stalls or jumps back fails at the frame where it happens.
TEST(Button, HighlightFadesInWhilePointedAtAndOutAfter) {
    for (bool hiddenByObject : {false, true}) {
        SCOPED_TRACE(hiddenByObject ? "hidden by its object" : "hidden by its image");
        ButtonScene s(hiddenByObject);
        EXPECT_FALSE(s.highlight->isActiveAndEnabled());
        float last = 0.f;
        for (int i = 0; i < 72; ++i) {
            s.frame(s.buttonObj);
            ASSERT_TRUE(s.highlight->isActiveAndEnabled());
            ASSERT_GT(s.highlight->color().a, last);
            last = s.highlight->color().a;
        }
        EXPECT_GT(last, 0.9f) << "about one second to come up";
        EXPECT_EQ(s.highlight->color().r, 1.f);

        int framesToHide = 0;
        // The bound of 360 frames (five seconds) makes a highlight that stays up fail the test
        // instead of hanging it.
        while (s.highlight->isActiveAndEnabled() && framesToHide < 72 * 5) {
            s.frame();
            ++framesToHide;
            // The frame that hides the highlight is left out of the comparison, so `last` keeps
            // the alpha of the last frame on which it could be seen.
            if (!s.highlight->isActiveAndEnabled()) break;
            ASSERT_LT(s.highlight->color().a, last);
            last = s.highlight->color().a;
        }
        EXPECT_FALSE(s.highlight->isActiveAndEnabled()) << "hidden once it has faded";
        // Fading out has to take more than half a second, so it is not simply switched off.
        EXPECT_GT(framesToHide, 36);
        EXPECT_GE(last, 0.f);
        EXPECT_EQ(s.button->_target_alpha, 0.f);
    }
}

TEST(Button, ClickPulseGrowsThenShrinksAndSettles) {
    ButtonScene s;
    events::dClick.raise(s.buttonObj, kGun, "");
    EXPECT_EQ(s.click->count(), 1);
    // The raise calls the button directly: the sound and state 1 (growing) are there before any
    // frame has run.
    EXPECT_EQ(s.button->click_state, 1);

    std::vector<int> phases;
    float peak = 0.f;
    for (int i = 0; i < 72 * 2; ++i) {
        s.frame();
        // Only changes of state are recorded, so 144 frames come down to growing (1), shrinking
        // (2) and at rest (0). A pulse that started over by itself would add entries.
        if (phases.empty() || phases.back() != s.button->click_state) phases.push_back(s.button->click_state);
        peak = std::max(peak, s.scale());
    }
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 0}));
    // The frame that passes 1.2 already shrinks, so the size never shows more than 1.2.
    EXPECT_GT(peak, 1.15f);
    EXPECT_LE(peak, 1.2f);
    // The step that reaches 1 is not applied: the button keeps the last size above 1.
    const float settled = s.scale();
    EXPECT_GT(settled, 1.f);
    EXPECT_LT(settled, 1.05f);
    // One more frame at rest must leave the size exactly as it was, with no slow drift towards 1.
    s.frame();
    EXPECT_EQ(s.scale(), settled);
    EXPECT_EQ(s.click->count(), 1);
}

TEST(Button, SecondClickRestartsGrowingFromTheCurrentSize) {
    ButtonScene s;
    events::dClick.raise(s.buttonObj, kGun, "");
    while (s.button->click_state != 2) s.frame();
    // Three frames of shrinking bring the size below its peak but still well above 1, so the next
    // check can tell growing on from there from a restart at 1.
    for (int i = 0; i < 3; ++i) s.frame();
    const float shrinking = s.scale();
    ASSERT_EQ(s.button->click_state, 2);
    events::dClick.raise(s.buttonObj, kGun, "");
    EXPECT_EQ(s.button->click_state, 1);
    s.frame();
    EXPECT_GT(s.scale(), shrinking) << "grows again from where it was, not from 1";
    EXPECT_EQ(s.click->count(), 2);
}

// With `useClick` off the scale must be exactly 1 half a second after the click, while the sound
// still plays.
TEST(Button, WithoutClickPulseOnlyTheSoundPlays) {
    ButtonScene s;
    s.button->useClick = false;
    events::dClick.raise(s.buttonObj, kGun, "");
    for (int i = 0; i < 36; ++i) s.frame();
    EXPECT_EQ(s.click->count(), 1);
    EXPECT_EQ(s.scale(), 1.f);
}

TEST(Button, IgnoresOtherObjectsAndListensOnlyWhileEnabled) {
    ButtonScene s;
    events::dClick.raise(s.elsewhere, kGun, "");
    s.frame(s.elsewhere);
    EXPECT_EQ(s.click->count(), 0);
    EXPECT_EQ(s.hover->count(), 0);
    EXPECT_FALSE(s.highlight->isActiveAndEnabled());

    // Disabled, the button must miss both events even though they name its own object.
    s.button->setEnabled(false);
    events::dClick.raise(s.buttonObj, kGun, "");
    s.frame(s.buttonObj);
    EXPECT_EQ(s.click->count(), 0);
    EXPECT_EQ(s.hover->count(), 0);
    s.button->setEnabled(true);
    events::dClick.raise(s.buttonObj, kGun, "");
    // The count was still 0 before this click, so 1 also shows that enabling again did not attach
    // the handler twice.
    EXPECT_EQ(s.click->count(), 1) << "once per click after being enabled again";
}

}  // namespace
