// The settings screen over a level's pause screen, driven by the pointer as a player
// would: it opens from the pause screen, its arrows change settings at once (the sound
// bank hears it), its pages turn, and the back input closes it alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls/csSettingsScreen.h"
#include "input/mobile_fps_camera.h"
#include "model/GameSettings.h"
#include "model/LevelShared.h"
#include "platform/core/DisplayControl.h"
#include "platform/core/HeadsetDisplay.h"
#include "platform/core/Services.h"
#include "platform/scene/SoundBank.h"
#include "platform/scene/TextMetrics.h"
#include "platform/scene/UIRect.h"
#include "support/LevelScene.h"

using quellix::GameSettings;
using quellix::LevelShared;
using quellix::csSettingsScreen;
using quellix::mobile_fps_camera;
using quellix::testing::LevelScene;
using quellix::platform::DesktopState;
using quellix::platform::PadButton;

namespace {

const char* kGateLevel = R"({"Level_type":1,"Level_Number":2,"Path_ID":2,"use_Gate":true,"Gate_All":45})";

// A headset's display as the settings screen sees it: it counts the recenters asked of it.
struct FakeHeadset : quellix::platform::DisplayControl, quellix::platform::HeadsetDisplay {
    int recenters = 0;
    void setFullscreen(bool) override {}
    void setVsync(bool) override {}
    void setAdaptiveResolution(bool) override {}
    bool recenterView() override {
        ++recenters;
        return true;
    }
    void setStereo(bool) override {}
    bool stereo() const override { return true; }
    bool loadDevice(const std::string&) override { return true; }
};

// The open screen's current page, turned to with Tab as a keyboard player would.
const csSettingsScreen::Page& turnTo(LevelScene& s, csSettingsScreen& screen, const std::string& title) {
    for (int i = 0; i < 10 && screen.pages()[static_cast<std::size_t>(screen.page())].title != title; ++i) {
        s.input.pressKey('\t');
        s.run(2.f / 72.f);
    }
    return screen.pages()[static_cast<std::size_t>(screen.page())];
}

int rowNamed(const csSettingsScreen::Page& p, const std::string& label) {
    for (std::size_t i = 0; i < p.settings.size(); ++i)
        if (p.settings[i].label == label) return static_cast<int>(i);
    return -1;
}

TEST(SettingsScreenTest, OpensFromPauseChangesAtOnceAndClosesAlone) {
    LevelScene s(kGateLevel);
    s.run(0.5f);
    auto* lm = s.lm();
    s.input.pressBack();
    s.run(1.f);
    ASSERT_TRUE(lm->PauseScreen);
    auto* screen = s.engine().findComponent<csSettingsScreen>();
    ASSERT_NE(screen, nullptr);

    ASSERT_TRUE(s.press("btn_Settings"));
    s.run(0.5f);
    ASSERT_TRUE(screen->isOpen());
    EXPECT_TRUE(LevelShared::settingsOpen);
    EXPECT_TRUE(s.engine().findByName("Settings_obj")->activeInHierarchy());

    // Page one is the sound: the first row's left arrow takes the master volume down.
    ASSERT_TRUE(s.press("settings_dec_0"));
    EXPECT_EQ(GameSettings::current.masterVolume, 90);
    EXPECT_FLOAT_EQ(s.engine().sounds().masterVolume, 0.9f);
    ASSERT_TRUE(s.press("settings_inc_0"));
    ASSERT_TRUE(s.press("settings_inc_0"));  // no further than 100
    EXPECT_EQ(GameSettings::current.masterVolume, 100);

    // Turn to the assists page and slow the chain.
    while (screen->pages()[static_cast<std::size_t>(screen->page())].title != "Comfort and assists")
        ASSERT_TRUE(s.press("settings_page_next"));
    ASSERT_TRUE(s.press("settings_inc_1"));
    EXPECT_EQ(GameSettings::current.chainSpeedPercent, 85);
    EXPECT_TRUE(GameSettings::current.assistActive());
    ASSERT_TRUE(screen->rows[4].row);
    EXPECT_FALSE(screen->rows[4].row->activeSelf()) << "a page shows only its own rows";

    // Back closes the settings, and only them: the level stays paused.
    s.input.pressBack();
    s.run(0.5f);
    EXPECT_FALSE(screen->isOpen());
    EXPECT_FALSE(LevelShared::settingsOpen);
    EXPECT_TRUE(lm->PauseScreen);
    GameSettings::current = GameSettings{};
}

TEST(SettingsScreenTest, TheRecenterRowIsThereWhereAViewCanBeRecenteredAndRecentersIt) {
    struct Case {
        const char* what;
        bool desktop, headset;
        bool row;
    };
    const Case cases[] = {
        {"in the headset", false, true, true},
        {"on the desktop, whose view turns", true, false, true},
        {"with the controller but no headset", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelScene s(kGateLevel, true, false, {}, c.desktop);
        FakeHeadset headset;
        quellix::platform::Services services;
        if (c.headset) {
            services.display = &headset;
            services.headsetDisplay = &headset;
            s.engine().setServices(&services);
        }
        s.run(0.5f);
        auto* view = s.engine().findComponent<mobile_fps_camera>();
        if (c.desktop) {
            ASSERT_NE(view, nullptr);
            s.input.pressKey(DesktopState::kKeyLeft);  // the view turned 25° to the left
            s.run(0.5f);
            ASSERT_EQ(view->lookAngle, view->turnStep);
        }
        s.input.pressBack();
        s.run(0.5f);
        auto* screen = s.engine().findComponent<csSettingsScreen>();
        ASSERT_NE(screen, nullptr);
        screen->open();
        const csSettingsScreen::Page& controls = turnTo(s, *screen, "Controls");
        ASSERT_EQ(controls.title, "Controls");
        const int row = rowNamed(controls, "Recenter view");
        EXPECT_EQ(row >= 0, c.row);
        EXPECT_LE(controls.settings.size(), static_cast<std::size_t>(csSettingsScreen::kRows));
        // The gamepad's rows are the desktop's; the headset's controller points.
        EXPECT_EQ(rowNamed(controls, "Gamepad pointer speed") >= 0, !c.headset);
        EXPECT_EQ(rowNamed(controls, "Held button repeats") >= 0, !c.headset);
        if (row >= 0) {
            // Down to the row with the directional pad, then Right.
            for (int i = 0; i < row; ++i) {
                s.input.pressPad(PadButton::DpadDown);
                s.run(2.f / 72.f);
            }
            ASSERT_EQ(screen->focusedRow(), row);
            s.input.pressPad(PadButton::DpadRight);
            s.run(2.f / 72.f);
            EXPECT_EQ(screen->rows[static_cast<std::size_t>(row)].value->text(), "Done");
            if (c.headset) {
                EXPECT_EQ(headset.recenters, 1);
            }
            if (c.desktop) {
                EXPECT_EQ(view->lookAngle, 0.f);
            }
        }
        s.engine().setServices(nullptr);
    }
    GameSettings::current = GameSettings{};
}

TEST(SettingsScreenTest, AHeldDirectionStepsOnceOrRepeatsAsThePlayerSet) {
    LevelScene s(kGateLevel, true, false, {}, /*desktop=*/true);
    s.run(0.5f);
    auto* screen = s.engine().findComponent<csSettingsScreen>();
    ASSERT_NE(screen, nullptr);
    screen->open();
    const csSettingsScreen::Page& sound = turnTo(s, *screen, "Sound");
    ASSERT_EQ(sound.settings.size(), 4u);
    ASSERT_EQ(rowNamed(sound, "Master volume"), 0);
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "repeating" : "not repeating");
        GameSettings::current.repeatHeld = repeat;
        GameSettings::current.applyControls(s.engine());
        GameSettings::current.masterVolume = 100;
        // Held left on the master volume for 0.9 s: one step down, or the step and four
        // repeats (at 0.4, 0.55, 0.7 and 0.85 s).
        s.input.holdPad(PadButton::DpadLeft, true);
        s.run(0.9f);
        s.input.holdPad(PadButton::DpadLeft, false);
        s.run(0.2f);
        EXPECT_EQ(GameSettings::current.masterVolume, repeat ? 50 : 90);
    }
    GameSettings::current = GameSettings{};
}

// Every page's notes are drawn at their own size, clear of its last row and of the Back
// button: the bindings, a page of notes alone, once came out shrunk and crammed at the
// foot of the panel.
TEST(SettingsScreenTest, EveryPagesNotesAreDrawnAtTheirSizeBetweenItsRowsAndTheBackButton) {
    using quellix::platform::TextMetrics;
    using quellix::platform::UIRect;
    LevelScene s(kGateLevel);
    s.run(0.5f);
    s.input.pressBack();
    s.run(1.f);
    ASSERT_TRUE(s.press("btn_Settings"));
    s.run(0.5f);
    auto* screen = s.engine().findComponent<csSettingsScreen>();
    ASSERT_TRUE(screen && screen->isOpen() && screen->notes);
    const quellix::platform::GameObject* back = s.engine().findByName("btn_SettingsBack");
    ASSERT_TRUE(back);
    const float backTop = back->transform().localPosition().y + back->getComponent<UIRect>()->size().y / 2.f;
    const float titleBottom = screen->pageTitle->transform().localPosition().y - screen->pageTitle->rect()->size().y / 2.f;
    for (std::size_t page = 0; page < screen->pages().size(); ++page) {
        const auto& p = screen->pages()[static_cast<std::size_t>(screen->page())];
        SCOPED_TRACE(p.title);
        const auto& notes = *screen->notes;
        if (!p.notes.empty()) {
            EXPECT_FLOAT_EQ(notes.drawnFontSize(), notes.fontSize()) << "shrunk to fit";
            const auto size = TextMetrics::measure(notes.text(), notes.fontSize(), notes.bold(), notes.rect()->size().x);
            const float y = notes.transform().localPosition().y;
            float above = titleBottom;
            for (const auto& row : screen->rows)
                if (row.row && row.row->activeSelf() && row.focus)
                    above = std::min(above, row.row->transform().localPosition().y - row.focus->getComponent<UIRect>()->size().y / 2.f);
            EXPECT_LE(y + size.height / 2.f, above) << "runs into the rows";
            EXPECT_GE(y - size.height / 2.f, backTop) << "runs into the Back button";
        }
        ASSERT_TRUE(s.press("settings_page_next"));
    }
    GameSettings::current = GameSettings{};
}

}  // namespace
