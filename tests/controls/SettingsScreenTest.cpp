// The settings screen over a level's pause screen, driven by the pointer as a player
// would: it opens from the pause screen, its arrows change settings at once (the sound
// bank hears it), its pages turn, and the back input closes it alone.
#include <gtest/gtest.h>

#include "controls/csSettingsScreen.h"
#include "model/GameSettings.h"
#include "model/LevelShared.h"
#include "platform/scene/SoundBank.h"
#include "support/LevelScene.h"

using quellix::GameSettings;
using quellix::LevelShared;
using quellix::csSettingsScreen;
using quellix::testing::LevelScene;

namespace {

const char* kGateLevel = R"({"Level_type":1,"Level_Number":2,"Path_ID":2,"use_Gate":true,"Gate_All":45})";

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

}  // namespace
