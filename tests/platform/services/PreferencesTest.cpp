// The preferences file: typed values across reopen, hand edits, damaged files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>

#include "platform/core/Log.h"
#include "platform/services/Preferences.h"
#include "support/TempDir.h"

using namespace quellix::platform;
using quellix::testing::TempDir;

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

TEST(PreferencesTest, TypedValuesSurviveReopen) {
    TempDir dir;
    const auto cfg = dir / "config";  // not there yet: the first save makes it
    const std::string tricky = "a=b\\c\nsecond line\r# not a comment";
    {
        Log log;
        Preferences p;
        ASSERT_TRUE(p.open(cfg, log));
        EXPECT_TRUE(p.setFloat("music_volume", 0.8f));
        EXPECT_TRUE(p.setFloat("tiny", 1e-45f));
        EXPECT_TRUE(p.setFloat("whole", 120.f));
        EXPECT_TRUE(p.setInt("window_mode", -2));
        EXPECT_TRUE(p.setBool("subtitles", true));
        EXPECT_TRUE(p.setString("hand", "left"));
        EXPECT_TRUE(p.setString("tricky", tricky));
        EXPECT_TRUE(p.setString("empty", ""));
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(cfg / "preferences.cfg.tmp"));
    const std::string text = readFile(cfg / "preferences.cfg");
    EXPECT_NE(text.find("\nmusic_volume=0.8\n"), std::string::npos) << text;  // readable by a person

    Log log;
    Preferences p;
    ASSERT_TRUE(p.open(cfg, log));
    EXPECT_EQ(p.getFloat("music_volume"), 0.8f);
    EXPECT_EQ(p.getFloat("tiny"), 1e-45f);
    EXPECT_EQ(p.getFloat("whole"), 120.f);
    EXPECT_EQ(p.getInt("window_mode"), -2);
    EXPECT_EQ(p.getFloat("window_mode"), -2.f);  // an integer text is a fine float
    EXPECT_TRUE(p.getBool("subtitles"));
    EXPECT_EQ(p.getString("hand"), "left");
    EXPECT_EQ(p.getString("tricky"), tricky);
    EXPECT_TRUE(p.hasKey("empty"));
    EXPECT_EQ(p.getString("empty", "x"), "");
    EXPECT_EQ(p.getInt("absent", 7), 7);
    EXPECT_TRUE(p.deleteKey("hand"));
    EXPECT_TRUE(log.lines().empty());

    Preferences again;
    ASSERT_TRUE(again.open(cfg, log));
    EXPECT_FALSE(again.hasKey("hand"));
}

TEST(PreferencesTest, HandEditedFileIsRead) {
    TempDir dir;
    writeFile(dir / "preferences.cfg", "# my settings\r\n\r\nmusic_volume=0.5\r\nhand=right\r\nhand=left\n");
    Log log;
    Preferences p;
    ASSERT_TRUE(p.open(dir.path(), log));
    EXPECT_EQ(p.getFloat("music_volume"), 0.5f);
    EXPECT_EQ(p.getString("hand"), "left");  // the last line for a key wins
    EXPECT_TRUE(log.lines().empty());
}

TEST(PreferencesTest, UnparsableValuesReadAsDefault) {
    TempDir dir;
    writeFile(dir / "preferences.cfg", "volume=loud\nmode=1.5\nbig=99999999999\nsubtitles=yes\nnan=nan\n");
    Log log;
    Preferences p;
    ASSERT_TRUE(p.open(dir.path(), log));
    EXPECT_EQ(p.getFloat("volume", 0.25f), 0.25f);
    EXPECT_TRUE(log.contains("\"volume\" is \"loud\", not a finite number"));
    EXPECT_EQ(p.getInt("mode", 3), 3);
    EXPECT_TRUE(log.contains("\"mode\" is \"1.5\", not an integer"));
    EXPECT_EQ(p.getInt("big", 3), 3);
    EXPECT_TRUE(p.getBool("subtitles", true));
    EXPECT_TRUE(log.contains("\"subtitles\" is \"yes\", not true or false"));
    EXPECT_EQ(p.getFloat("nan", 1.f), 1.f);
    EXPECT_EQ(p.getString("volume"), "loud");  // the text itself is still there
}

TEST(PreferencesTest, DamagedFileGivesDefaultsAndSurvivesUntilNextSave) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        const char* problem;
    } cases[] = {
        {"music_volume=0.5\njust some words\n", "line 2 has no \"=\""},
        {"bad key=1\n", "line 1 has not a valid key"},
        {"=1\n", "line 1 has not a valid key"},
        {"a=1\nb=ends in \\\n", "line 2 has a broken \"\\\" escape"},
        {"a=\\t\n", "line 1 has a broken \"\\\" escape"},
        {"a=1\nb=\0\x01\x02\n"s, "line 2 has binary data"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string& original = c.text;
        writeFile(dir / "preferences.cfg", original);
        Log log;
        Preferences p;
        EXPECT_FALSE(p.open(dir.path(), log)) << c.text;
        EXPECT_TRUE(log.contains(c.problem)) << (log.lines().empty() ? "(no line)" : log.lines().back());
        EXPECT_TRUE(log.contains("using defaults"));
        EXPECT_FALSE(p.hasKey("a"));
        EXPECT_EQ(p.getFloat("music_volume", 1.f), 1.f);  // nothing half-read from before the bad line
        EXPECT_EQ(readFile(dir / "preferences.cfg"), original);

        EXPECT_TRUE(p.setFloat("music_volume", 0.3f));
        EXPECT_EQ(readFile(dir / "preferences.cfg.bad"), original);
        EXPECT_TRUE(log.contains("kept as"));
        Preferences reopened;
        EXPECT_TRUE(reopened.open(dir.path(), log));
        EXPECT_EQ(reopened.getFloat("music_volume"), 0.3f);
    }
}

TEST(PreferencesTest, RefusedKeysValuesAndUnwritableDirectory) {
    TempDir dir;
    Log log;
    Preferences p;
    ASSERT_TRUE(p.open(dir.path(), log));
    EXPECT_FALSE(p.setInt("two words", 1));
    EXPECT_FALSE(p.setInt("", 1));
    EXPECT_FALSE(p.setInt("a=b", 1));
    EXPECT_TRUE(log.contains("is not a valid key"));
    EXPECT_FALSE(p.setFloat("volume", std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(p.setString("name", std::string("a\0b", 3)));
    EXPECT_FALSE(p.hasKey("volume"));
    EXPECT_FALSE(p.hasKey("name"));

    std::ofstream(dir / "blocker") << "a file, not a directory";
    Log log2;
    Preferences blocked;
    EXPECT_TRUE(blocked.open(dir / "blocker" / "quellix", log2));  // nothing to read is not an error
    EXPECT_FALSE(blocked.setFloat("music_volume", 0.5f));
    EXPECT_TRUE(log2.contains("cannot save"));
    EXPECT_EQ(blocked.getFloat("music_volume"), 0.5f);  // still applies for this run
}

}  // namespace
