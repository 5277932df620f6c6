// The player's settings in the preferences file: what a fresh, a hand-edited and a broken
// file give, and that a change reaches the file and the sound bank.
#include <gtest/gtest.h>

#include <fstream>

#include "model/GameSettings.h"
#include "platform/core/Engine.h"
#include "platform/scene/SoundBank.h"
#include "platform/services/Preferences.h"
#include "support/TempDir.h"

using quellix::GameSettings;
using quellix::HandChoice;
using quellix::platform::Engine;
using quellix::platform::Log;
using quellix::platform::Preferences;
using quellix::platform::SoundGroup;
using quellix::testing::TempDir;

namespace {

// Feeds preference texts to GameSettings through real files in a temporary directory and checks
// the values that come out. A text goes to preferences.cfg, Preferences opens the directory that
// holds it, and load copies the values into the settings. The opposite way runs through store,
// after which a second Preferences reads the directory afresh. applySound then carries the
// settings in memory to the engine's sound bank. Each case has its own directory, so no file is
// left over from another.
void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

TEST(GameSettingsTest, OutOfRangeValuesComeBackInRangeAndBrokenFilesGiveDefaults) {
    const struct {
        const char* file;
        int master, chainSpeed, extraMoves, subtitleSize;
        HandChoice hand;
    } cases[] = {
        {"", 100, 100, 0, 1, HandChoice::Automatic},  // no file: the defaults, assists off
        {"sound.master=40\nassist.chain_speed=85\nassist.extra_moves=25\ncontrols.hand=1\n", 40, 85, 25, 1,
         HandChoice::Left},
        {"sound.master=250\nassist.chain_speed=10\nassist.extra_moves=9\nsubtitles.size=7\ncontrols.hand=-3\n", 100,
         70, 10, 2, HandChoice::Automatic},  // each to its nearest allowed value
        {"sound.master=loud\n", 100, 100, 0, 1, HandChoice::Automatic},  // unparsable: the default
        {"this is not a preferences file\n", 100, 100, 0, 1, HandChoice::Automatic},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // An empty text creates no file, so that row opens a directory without preferences.
        if (*c.file) writeFile(dir / "preferences.cfg", c.file);
        Log log;
        Preferences prefs;
        prefs.open(dir.path(), log);
        GameSettings s;
        s.load(prefs);
        SCOPED_TRACE(c.file);
        EXPECT_EQ(s.masterVolume, c.master);
        EXPECT_EQ(s.chainSpeedPercent, c.chainSpeed);
        EXPECT_EQ(s.extraMoves, c.extraMoves);
        EXPECT_EQ(s.subtitleSize, c.subtitleSize);
        EXPECT_EQ(s.hand, c.hand);
        // The assist flag follows the values after clamping: the third row ends at 70 and 10, so
        // it counts as active, while 100 and 0 do not.
        EXPECT_EQ(s.assistActive(), c.chainSpeed != 100 || c.extraMoves != 0);
    }
}

TEST(GameSettingsTest, ChangesReachTheFileAndTheSoundBank) {
    TempDir dir;
    Log log;
    {
        // This instance is gone before the check below, so the values read there can only come
        // from the disk.
        Preferences prefs;
        prefs.open(dir.path(), log);
        GameSettings s;
        s.load(prefs);
        s.musicVolume = 25;
        s.colorGlyphs = true;
        ASSERT_TRUE(s.store(prefs));
        // Only what differs from the defaults is written.
        EXPECT_FALSE(prefs.hasKey(GameSettings::kMasterVolume));
    }
    Preferences again;
    again.open(dir.path(), log);
    GameSettings s;
    s.load(again);
    EXPECT_EQ(s.musicVolume, 25);
    EXPECT_TRUE(s.colorGlyphs);

    Engine e;
    // Changed in memory and not stored; applySound has to take the values from the settings
    // object.
    s.masterVolume = 50;
    s.voiceVolume = 0;
    s.applySound(e);
    EXPECT_FLOAT_EQ(e.sounds().masterVolume, 0.5f);
    // Percentages become fractions, 25 to 0.25. The group keeps its own volume: the master's 0.5
    // is not multiplied in here, which would give 0.125.
    EXPECT_FLOAT_EQ(e.sounds().groupVolume(SoundGroup::Music), 0.25f);
    EXPECT_FLOAT_EQ(e.sounds().groupVolume(SoundGroup::Voice), 0.f);
    EXPECT_FLOAT_EQ(e.sounds().groupVolume(SoundGroup::Effects), 1.f);
}

}  // namespace
