// The built-in level table: what the 190 texts are made of, and the check that every
// menu start runs over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "menu/LevelTable.h"
#include "model/Level.h"
#include "platform/core/Log.h"

using quellix::Level;
using quellix::LevelTable;
using quellix::platform::Log;

namespace {

// In ascending order. Each bonus entry closes a block of levels: 6 follows entries 0 to 5, and 189
// is the last entry of the table.
constexpr int kBonusIndexes[] = {6, 16, 36, 57, 79, 103, 123, 146, 166, 189};

// The ten blocks between the bonus entries: their level types in index order, the
// colors of their track and mine levels and the intervals of their shooting levels.
struct Block {
    // Both ends are included, so a block holds last - first + 1 entries.
    int first, last;
    // One digit for each entry, the level type of entry first + position. In "313121" entry 0 is a
    // mine level, entry 1 a track level and entry 4 a shooting level.
    const char* types;
    int trackColors, mineColors;
    // One value for each '2' in types, in the same order.
    std::vector<float> intervals;
};
// In the second block, "113113121" has its only '2' at position 7, so the interval 1.5 belongs to
// entry 7 + 7 = 14. Together the blocks cover 180 entries; the ten bonus entries make up the rest.
const std::vector<Block> kBlocks = {
    {0, 5, "313121", 3, 3, {2.0f}},
    {7, 15, "113113121", 3, 3, {1.5f}},
    {17, 35, "1121311312113113121", 3, 3, {1.5f, 1.75f, 1.25f}},
    {37, 56, "11311213121131312131", 4, 3, {1.5f, 1.5f, 1.5f}},
    {58, 78, "113113121131121121311", 3, 4, {1.4f, 1.5f, 1.3f}},
    {80, 102, "11312131213112131211311", 4, 4, {1.5f, 1.2f, 1.5f, 1.1f}},
    {104, 122, "1131121312131121311", 5, 5, {1.5f, 1.0f, 1.5f}},
    {124, 145, "1131131211311312113121", 5, 5, {1.0f, 1.0f, 1.5f}},
    {147, 165, "1131213112131121311", 6, 6, {1.5f, 1.0f, 1.5f}},
    {167, 188, "1121311211311312131311", 6, 6, {1.5f, 1.0f, 1.0f}},
};

// The mine layouts, in order of first use, with the index of that first use.
const std::vector<std::pair<std::string, int>> kLayouts = {
    {"3@0,10#2@0,7#4@0,15", 2},   {"5@0,13#4@0,10#8@0,15", 9},  {"3@0,19#7@0,12#5@0,25", 12},
    {"4@0,10#4@0,9#6@0,15", 21},  {"2@0,13#3@0,18#7@0,15", 24}, {"1@0,8#2@0,25#8@0,12", 29},
    {"3@0,10#1@0,7#9@0,15", 32},  {"2@0,10#5@0,25#9@0,5", 39},  {"8@0,10#6@0,15#3@0,15", 44},
    {"7@0,19#7@0,8#2@0,21", 49},  {"5@0,12#9@0,14#5@0,10", 51}, {"6@0,8#8@0,17#1@0,21", 55},
    {"9@0,7#5@0,19#4@0,25", 82},
};

// Keyed by table index and compared character by character, so key order and spacing count too,
// such as the space after the brace in the bonus text.
const std::map<int, std::string> kTellingEntries = {
    {0, R"({"Level_type":3,"Color_Range":3,"Amo":7,"planet":"mars","MineLevel":"3@3,1,2,1,3#6@2,1,1,4,2#9@1,5,4,2,1,1,5,6,4,5,3"})"},
    {1, R"({"Level_type":1,"Color_Range":3,"Path_ID":2,"use_Gate":true,"Gate_All":45,"useJelly":true,"planet":"neptun"})"},
    {2, R"({"Level_type":3,"Color_Range":3,"Amo":15,"planet":"mars","MineLevel":"3@0,10#2@0,7#4@0,15"})"},
    {4, R"({"Level_type":2,"Color_Range":3,"Amo":45,"ShtLvl_interval":2.0,"planet":"mars"})"},
    {5, R"({"Level_type":1,"Color_Range":3,"Path_ID":4,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,"Rocket_Amount":15,"planet":"jupiter"})"},
    {6, R"({ "Level_type":4})"},
    {7, R"({"Level_type":1,"Color_Range":3,"Path_ID":5,"RingA_Place":11,"RingA_clr":3,"RingA_cage":0,"RingB_Place":15,"RingB_clr":2,"RingB_cage":0,"planet":"mars"})"},
};

// Keys that the level record can read but the built-in table may not use are absent, for example
// Level_Number and the keys of rings C to E. An entry that begins to use another key fails until
// it is added here.
const std::set<std::string> kAllowedKeys = {
    "Level_type",  "Color_Range", "Path_ID",       "Amo",         "ShtLvl_interval", "use_Gate",
    "Gate_All",    "useCage",     "use_Rocket",    "Rocket_Time", "Rocket_Color",    "Rocket_Amount",
    "useJelly",    "useToggleCage", "RingA_Place", "RingA_clr",   "RingA_cage",      "RingB_Place",
    "RingB_clr",   "RingB_cage",  "planet",        "MineLevel",
};

// Keeps empty pieces, so the result always has one more element than there are separators: "a##b"
// split at '#' gives "a", "" and "b", and an empty text gives one empty piece. The size checks
// below depend on this.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    out.push_back(cur);
    return out;
}

// Fills a table for each test and reads its texts into records, index for index. Tests that
// replace an entry in the table do not change its record, so records go on describing the built-in
// text.
struct LevelTableTest : ::testing::Test {
    LevelTable table;
    Log log;
    // A deque grows without moving the records it already holds, so Level need not be copied or
    // moved.
    std::deque<Level> records;  // every entry, read as the level scene reads it

    void SetUp() override {
        table.fill();
        for (const std::string& text : table.level_list) {
            Level& l = records.emplace_back();
            // A failed assertion in SetUp keeps the test body from running, so no test works with
            // records that are shorter than the table.
            ASSERT_TRUE(l.read(text, log)) << text;
        }
    }
    // The index is not checked and must lie within the table, 0 to 189.
    int type(int i) const { return records[static_cast<std::size_t>(i)].Level_type; }
};

// ---------------------------------------------------------------------------------------
// Composition

TEST_F(LevelTableTest, HoldsOneHundredNinetyEntriesOfWhichOneHundredSixtyNineDistinct) {
    ASSERT_EQ(table.level_list.size(), 190u);
    // 21 texts repeat an earlier one: nine are the bonus text, which stands ten times, and the
    // other twelve are ordinary levels.
    EXPECT_EQ(std::set<std::string>(table.level_list.begin(), table.level_list.end()).size(), 169u);
    std::map<int, int> perType;
    for (const Level& l : records) ++perType[l.Level_type];
    // Track, shooting, mine and bonus levels add up to the whole table: 113 + 27 + 40 + 10 = 190.
    EXPECT_EQ(perType, (std::map<int, int>{{1, 113}, {2, 27}, {3, 40}, {4, 10}}));
    // The built-in listing and a filled table are the same texts.
    ASSERT_EQ(LevelTable::builtin().size(), 190u);
    for (std::size_t i = 0; i < 190; ++i) EXPECT_EQ(LevelTable::builtin()[i], table.level_list[i]);
}

TEST_F(LevelTableTest, BonusEntriesStandWhereTheyDivideTheTable) {
    std::set<int> bonus(std::begin(kBonusIndexes), std::end(kBonusIndexes));
    for (int i = 0; i < 190; ++i) {
        // Tested from both sides: the listed places hold exactly the bonus text, and no other
        // entry has its type.
        if (bonus.count(i))
            EXPECT_EQ(table.level_list[static_cast<std::size_t>(i)], "{ \"Level_type\":4}") << i;
        else
            EXPECT_NE(type(i), 4) << i;
    }
}

TEST_F(LevelTableTest, BlocksFollowTheirTypeSequencesColorsAndIntervals) {
    for (const Block& b : kBlocks) {
        // Guards the indexing into types below and catches a wrongly typed block before its
        // entries are compared.
        ASSERT_EQ(static_cast<int>(std::string(b.types).size()), b.last - b.first + 1);
        // Gathered while walking the block and compared as a whole afterwards, so a missing,
        // additional or swapped shooting level fails as well as a wrong interval.
        std::vector<float> intervals;
        for (int i = b.first; i <= b.last; ++i) {
            const Level& l = records[static_cast<std::size_t>(i)];
            SCOPED_TRACE("entry " + std::to_string(i));
            ASSERT_EQ(l.Level_type, b.types[i - b.first] - '0');
            if (l.Level_type == 1) {
                // Entries 10 and 15 have four colors although the other track levels of their
                // block have three.
                const bool fourColors = i == 10 || i == 15;
                EXPECT_EQ(l.Color_Range, fourColors ? 4 : b.trackColors);
            } else if (l.Level_type == 3) {
                EXPECT_EQ(l.Color_Range, b.mineColors);
            } else if (l.Level_type == 2) {
                intervals.push_back(l.ShtLvl_interval);
            }
        }
        EXPECT_EQ(intervals, b.intervals) << "block from " << b.first;
    }
}

TEST_F(LevelTableTest, TellingEntriesStandAsWritten) {
    for (const auto& [i, text] : kTellingEntries) EXPECT_EQ(table.level_list[static_cast<std::size_t>(i)], text) << i;
}

TEST_F(LevelTableTest, TextsUseOnlyTheTableKeysAndBeginWithTheLevelType) {
    for (std::size_t i = 0; i < 190; ++i) {
        const std::string& text = table.level_list[i];
        // Bonus texts begin with a brace and a space, so they would fail the prefix check that
        // follows.
        if (type(static_cast<int>(i)) == 4) continue;
        ASSERT_TRUE(text.starts_with("{\"Level_type\":")) << i;
        // Parsed a second time as plain JSON because the record only shows the fields it knows; a
        // misspelled key would otherwise go unnoticed.
        const auto j = nlohmann::ordered_json::parse(text);
        ASSERT_TRUE(j.is_object());
        for (const auto& [key, value] : j.items()) {
            EXPECT_TRUE(kAllowedKeys.count(key)) << i << ": " << key;
            // The texts are flat: even the mine layout is one string with separators of its own,
            // not an array.
            EXPECT_FALSE(value.is_object() || value.is_array()) << i << ": " << key;
        }
        // No text sets Level_Number, so the record must still have its default.
        EXPECT_EQ(records[i].Level_Number, 0);
        EXPECT_TRUE(LevelTable::validPlanet(records[i].planet)) << i;
    }
}

TEST_F(LevelTableTest, ShootingLevelsHaveThreeColorsFortyFiveMovesAndAnIntervalUpToTwoSeconds) {
    for (std::size_t i = 0; i < 190; ++i) {
        const Level& l = records[i];
        if (l.Level_type != 2) continue;
        EXPECT_EQ(l.Color_Range, 3) << i;
        EXPECT_EQ(l.Amo, 45) << i;
        EXPECT_GE(l.ShtLvl_interval, 1.0f) << i;
        EXPECT_LE(l.ShtLvl_interval, 2.0f) << i;
        // 1 is the record's default here. Track levels lie between 2 and 7, so a shooting level
        // that named a track would stand out.
        EXPECT_EQ(l.Path_ID, 1) << i;  // no track given
    }
}

TEST_F(LevelTableTest, MineLevelsUseThirteenLayoutsThatRecurFromSixtyOn) {
    std::map<std::string, int> firstUse;
    // Starts after the tutorial, whose paths list single colors instead of a count and which is
    // looked at separately below.
    for (std::size_t i = 1; i < 190; ++i) {
        const Level& l = records[i];
        if (l.Level_type != 3) continue;
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(l.Amo, 15);
        // A layout such as "3@0,10#2@0,7#4@0,15" splits into three paths, and "3@0,10" into the
        // digit 3, the marker 0 and the count 10.
        const auto paths = split(l.MineLevel, '#');
        ASSERT_EQ(paths.size(), 3u);
        for (const std::string& p : paths) {
            const auto at = split(p, '@');
            ASSERT_EQ(at.size(), 2u);
            // A single character is required before it is compared with '1' and '9'; a longer
            // number would otherwise be judged by its first digit alone.
            ASSERT_EQ(at[0].size(), 1u);
            EXPECT_GE(at[0][0], '1');
            EXPECT_LE(at[0][0], '9');
            const auto seq = split(at[1], ',');
            ASSERT_EQ(seq.size(), 2u);
            EXPECT_EQ(seq[0], "0");
            const int count = std::stoi(seq[1]);
            EXPECT_GE(count, 5);
            EXPECT_LE(count, 25);
        }
        // emplace leaves an existing key alone, so a layout that recurs keeps the index of its
        // first use.
        firstUse.emplace(l.MineLevel, static_cast<int>(i));
    }
    // The map is ordered by text, so its pairs are copied out and sorted by index to match the
    // order of kLayouts.
    std::vector<std::pair<std::string, int>> inOrder(firstUse.begin(), firstUse.end());
    std::sort(inOrder.begin(), inOrder.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(inOrder, kLayouts);

    const Level& tutorial = records[0];
    EXPECT_EQ(tutorial.Level_type, 3);
    EXPECT_EQ(tutorial.Amo, 7);
    // A path that begins with "0," gives a count, as in the other mine levels. The tutorial's
    // "3@3,1,2,1,3" names its colors instead.
    for (const std::string& p : split(tutorial.MineLevel, '#'))
        EXPECT_NE(split(p, '@').at(1).substr(0, 2), "0,") << "the tutorial's paths carry their colors";
}

TEST_F(LevelTableTest, TrackLevelsHaveOneOfFourGoalSetsAndTwelveHaveNoHazard) {
    // The first four tallies exclude one another and add up to the track levels: 22 + 25 + 38 + 28
    // = 113. noHazard is counted across all of them.
    int gate = 0, rocket = 0, rings = 0, rocketAndRings = 0, noHazard = 0;
    for (std::size_t i = 0; i < 190; ++i) {
        const Level& l = records[i];
        if (l.Level_type != 1) continue;
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_GE(l.Path_ID, 2);
        EXPECT_LE(l.Path_ID, 7);
        // One ring is enough to count here; the block for rings then demands both places, 11 and
        // 15, so a level with just one of them fails.
        const bool hasRings = l.RingA_Place != 0 || l.RingB_Place != 0;
        if (l.use_Gate) {
            EXPECT_EQ(l.Gate_All, 45);
            // A gate stands alone as a goal, while a rocket and rings may occur together.
            EXPECT_FALSE(l.use_Rocket || hasRings);
            ++gate;
        }
        if (l.use_Rocket) {
            EXPECT_FLOAT_EQ(l.Rocket_Time, 120.f);
            EXPECT_EQ(l.Rocket_Amount, 15);
            EXPECT_GE(l.Rocket_Color, 1);
            EXPECT_LE(l.Rocket_Color, 3);
        }
        if (hasRings) {
            EXPECT_EQ(l.RingA_Place, 11);
            EXPECT_EQ(l.RingB_Place, 15);
            for (int c : {l.RingA_clr, l.RingB_clr}) {
                EXPECT_GE(c, 1);
                EXPECT_LE(c, 3);
            }
            for (int c : {l.RingA_cage, l.RingB_cage}) EXPECT_TRUE(c == 0 || c == 1);
        }
        if (l.use_Rocket && !hasRings) ++rocket;
        if (hasRings && !l.use_Rocket) ++rings;
        if (hasRings && l.use_Rocket) ++rocketAndRings;
        // Each track level needs at least one goal, since without one it could not be won.
        EXPECT_TRUE(l.use_Gate || l.use_Rocket || hasRings);
        if (!l.useCage && !l.useToggleCage && !l.useJelly) ++noHazard;
        EXPECT_FALSE(l.useMeteor);
    }
    EXPECT_EQ(gate, 22);
    EXPECT_EQ(rocket, 25);
    EXPECT_EQ(rings, 38);
    EXPECT_EQ(rocketAndRings, 28);
    EXPECT_EQ(noHazard, 12);
}

TEST_F(LevelTableTest, PrintListsOneTextPerLineInIndexOrder) {
    std::ostringstream out;
    LevelTable::print(out);
    std::istringstream in(out.str());
    std::vector<std::string> lines;
    // getline gives no further line after the final newline, so the count matches the table
    // exactly. A text with a line break in it would come back as two lines and fail.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, table.level_list);
}

// ---------------------------------------------------------------------------------------
// The check

TEST_F(LevelTableTest, BuiltInTableChecksCorrect) {
    Log out;
    // Not filled beforehand: LEVELS has to build the table itself before checking it.
    LevelTable fresh;
    // The return value tells whether there was an error, so false is the good result, as it is for
    // check().
    EXPECT_FALSE(fresh.LEVELS(out));
    EXPECT_FALSE(fresh.have_level_error);
    EXPECT_EQ(fresh.level_list.size(), 190u);
    // For a correct table the verdict is the only line; entry texts are logged only from the first
    // error on.
    ASSERT_EQ(out.lines().size(), 1u) << out.lines().front();
    EXPECT_EQ(out.lines().back(), "LEVELS CORECT");
    // A second start builds the same table again, not twice the table.
    fresh.LEVELS(out);
    EXPECT_EQ(fresh.level_list.size(), 190u);
}

TEST_F(LevelTableTest, GetLevelJsonGivesEntriesAndEmptyTextOutsideTheTable) {
    Log out;
    EXPECT_EQ(table.GetLevelJson(0, out), kTellingEntries.at(0));
    EXPECT_EQ(out.lines().back(), "TOTAL LEVELS: 190");
    EXPECT_EQ(table.GetLevelJson(189, out), "{ \"Level_type\":4}");
    EXPECT_EQ(table.GetLevelJson(190, out), "");
    EXPECT_EQ(table.GetLevelJson(-1, out), "");
    // Each of the four calls logs the total, including the two with an index outside the table.
    EXPECT_EQ(out.count("TOTAL LEVELS: 190"), 4u);
}

// One entry replaced by a text that breaks rules: the findings the check logs for it.
struct BadEntry {
    const char* name;
    const char* text;
    // Listed in the order in which the check logs them, since the lists are compared element by
    // element.
    std::vector<std::string> findings;  // without the index
    // Decides what checkText must answer: NotLevelText when set, otherwise Fail with the same
    // findings as the table check.
    bool unplayable = false;             // the level scene refuses it too
};

// Read together with the passing texts further down, the rows mark the edges of the rules: a gate
// or rocket amount of 10 is no goal while 11 is, and eight mine paths are too many while seven are
// allowed. One faulty path may log two findings, as "2@7" does.
const BadEntry kBadEntries[] = {
    {"track beyond 7", R"({"Level_type":1,"Path_ID":8,"use_Gate":true,"Gate_All":45,"planet":"mars"})", {"Path_ID error! "}, true},
    {"track 0", R"({"Level_type":1,"Path_ID":0,"use_Gate":true,"Gate_All":45,"planet":"mars"})", {"Path_ID error! "}, true},
    {"two colors", R"({"Level_type":2,"Color_Range":2,"planet":"mars"})", {"Color_Range error! "}},
    {"seven colors", R"({"Level_type":3,"Color_Range":7,"MineLevel":"1@0,5#2@0,5#3@0,5","planet":"sun"})", {"Color_Range error! "}, true},
    {"ring A too close", R"({"Level_type":1,"Path_ID":3,"RingA_Place":9,"RingA_clr":1,"planet":"moon"})", {"RingA_Place error! "}},
    {"rings B to E too far", R"({"Level_type":1,"Path_ID":3,"RingB_Place":16,"RingB_clr":1,"RingC_Place":16,"RingC_clr":2,"RingD_Place":40,"RingD_clr":3,"RingE_Place":99,"RingE_clr":4,"planet":"moon"})",
     {"RingB_Place error! ", "RingC_Place error! ", "RingD_Place error! ", "RingE_Place error! "}},
    {"gate of 10 is no goal", R"({"Level_type":1,"Path_ID":3,"use_Gate":true,"Gate_All":10,"planet":"moon"})", {"Target error! "}},
    {"gate not used", R"({"Level_type":1,"Path_ID":3,"Gate_All":45,"planet":"moon"})", {"Target error! "}},
    {"rocket of 10 is no goal", R"({"Level_type":1,"Path_ID":3,"use_Rocket":true,"Rocket_Amount":10,"planet":"moon"})", {"Target error! "}},
    {"rocket not used", R"({"Level_type":1,"Path_ID":3,"Rocket_Amount":15,"planet":"moon"})", {"Target error! "}},
    {"the record's default layout", R"({"Level_type":3,"planet":"mars"})", {"Path_count error! "}},
    {"eight paths", R"({"Level_type":3,"MineLevel":"1@0,5#1@0,5#1@0,5#1@0,5#1@0,5#1@0,5#1@0,5#1@0,5","planet":"mars"})", {"Path_count error! "}},
    {"a path without @", R"({"Level_type":3,"MineLevel":"3#2@0,7#4@0,15","planet":"mars"})", {"Paths_data error! "}, true},
    {"a path with two @", R"({"Level_type":3,"MineLevel":"3@0@1,2#2@0,7#4@0,15","planet":"mars"})", {"Paths_data error! "}, true},
    {"an empty path", R"({"Level_type":3,"MineLevel":"3@0,10##4@0,15","planet":"mars"})", {"Paths_data error! "}},
    {"a path of one item", R"({"Level_type":3,"MineLevel":"3@0,10#2@7#4@0,15","planet":"mars"})", {"Path_sequence error! ", "Paths_data error! "}},
    {"paths broken every way", R"({"Level_type":3,"MineLevel":"3#2@","planet":"mars"})",
     {"Path_count error! ", "Paths_data error! ", "Path_sequence error! ", "Paths_data error! "}, true},
    {"capital planet", R"({"Level_type":2,"planet":"Mars"})", {"planet error! "}},
    {"no planet", R"({"Level_type":2})", {"planet error! "}},
    {"everything at once", R"({"Level_type":1,"Path_ID":9,"Color_Range":1,"RingA_clr":2,"planet":"pluto"})",
     {"Path_ID error! ", "Color_Range error! ", "RingA_Place error! ", "Target error! ", "planet error! "}, true},
};

// Findings end in a space, so appending the index gives the logged form, for example "planet
// error! 12".
std::vector<std::string> withIndex(const std::vector<std::string>& findings, int index) {
    std::vector<std::string> out;
    for (const auto& f : findings) out.push_back(f + std::to_string(index));
    return out;
}

// Picks the findings out of the log. The verdict "LEVELS HAVE ERROR!!!" is in capitals and does
// not match, nor do the entry texts that are logged with them.
std::vector<std::string> findingLines(const Log& log) {
    std::vector<std::string> out;
    for (const auto& line : log.lines())
        if (line.find(" error! ") != std::string::npos) out.push_back(line);
    return out;
}

TEST_F(LevelTableTest, EachBrokenRuleIsReportedWithTheEntryIndex) {
    // A place that the check really looks at: entry 0 and the bonus entries are skipped.
    constexpr int kAt = 12;
    for (const BadEntry& c : kBadEntries) {
        SCOPED_TRACE(c.name);
        // Refilled for each row, so that only this row's text can cause findings.
        table.fill();
        table.level_list[kAt] = c.text;
        Log out;
        EXPECT_TRUE(table.check(out));
        EXPECT_TRUE(table.have_level_error);
        EXPECT_EQ(findingLines(out), withIndex(c.findings, kAt));
        EXPECT_EQ(out.lines().back(), "LEVELS HAVE ERROR!!!");

        // The designers' tool says the same of the text on its own; what the level
        // scene would refuse to play it calls no level text at all.
        Log single;
        // The table check still reports findings for a text that can't be played, while checkText
        // turns it down before looking at the rules.
        if (c.unplayable) {
            EXPECT_EQ(LevelTable::checkText(c.text, single, kAt), LevelTable::TextCheck::NotLevelText);
            EXPECT_TRUE(single.contains("Not a level text: "));
        } else {
            EXPECT_EQ(LevelTable::checkText(c.text, single, kAt), LevelTable::TextCheck::Fail);
            EXPECT_EQ(findingLines(single), withIndex(c.findings, kAt));
        }
    }
}

TEST_F(LevelTableTest, AnUnreadableEntryFailsAsTheEmptyRecordItLeaves) {
    // The record keeps its defaults: a track level with no goal and no planet.
    table.level_list[12] = R"({"Level_type":1,"Path_ID":3,)";
    Log out;
    EXPECT_TRUE(table.check(out));
    EXPECT_TRUE(out.contains("JSON text refused"));
    // Only the goal and the planet are reported, which shows that the record's default track and
    // color range satisfy the rules.
    EXPECT_EQ(findingLines(out), (std::vector<std::string>{"Target error! 12", "planet error! 12"}));
}

TEST_F(LevelTableTest, TextsThatBendButKeepTheRulesPass) {
    // Unlike kBadEntries, these may look odd but must give no finding. A ring's distance is only
    // judged when the ring has a color, so RingB_Place 40 passes here while 16 with a color is an
    // error above.
    const char* passing[] = {
        R"({"Level_type":1,"Path_ID":3,"RingD_Place":12,"planet":"moon"})",              // ring D is a goal
        R"({"Level_type":1,"Path_ID":3,"use_Gate":true,"Gate_All":11,"RingB_Place":40,"planet":"moon"})",  // colorless ring
        R"({"Level_type":1,"Path_ID":7,"Color_Range":6,"use_Rocket":true,"Rocket_Amount":11,"planet":"venus"})",
        R"({"Level_type":3,"MineLevel":"1@0,5#1@0,5#1@0,5#1@0,5#1@0,5#1@0,5#1@0,5","planet":"mars"})",  // seven paths
        R"({"Level_type":4,"Path_ID":99,"planet":"nowhere"})",  // bonus levels are not checked
        R"({"Level_type":2,"planet":"uranus"})",
    };
    for (const char* text : passing) {
        table.fill();
        // Index 30 is neither the tutorial nor a bonus entry, so the text is really checked.
        table.level_list[30] = text;
        Log out;
        EXPECT_FALSE(table.check(out)) << text;
        EXPECT_EQ(out.lines().back(), "LEVELS CORECT");
        EXPECT_EQ(LevelTable::checkText(text, out), LevelTable::TextCheck::Pass) << text;
    }
}

TEST_F(LevelTableTest, AfterTheFirstErrorEveryLaterCheckedEntryIsLogged) {
    table.level_list[100] = R"({"Level_type":2,"planet":"Mars"})";
    Log out;
    table.check(out);
    std::vector<std::string> logged;
    // Entry texts start with a brace; the findings and the verdict do not.
    for (const auto& line : out.lines())
        if (line.starts_with("{")) logged.push_back(line);
    // 100 itself and every later entry but the bonus ones (which the check skips).
    std::vector<std::string> expected;
    // Entries 100 to 189 are 90, of which five are bonus entries, so 85 texts are expected.
    for (std::size_t i = 100; i < 190; ++i)
        if (records[i].Level_type != 4 || i == 100) expected.push_back(table.level_list[i]);
    EXPECT_EQ(logged, expected);
    // The later entries are logged although nothing is wrong with them; only entry 100 has a
    // finding.
    EXPECT_EQ(findingLines(out), (std::vector<std::string>{"planet error! 100"}));
}

TEST_F(LevelTableTest, TheTutorialIsNeverChecked) {
    // At a checked index this text would be reported for its track, its missing goal and its
    // planet.
    table.level_list[0] = R"({"Level_type":1,"Path_ID":99,"planet":"Mars"})";
    Log out;
    EXPECT_FALSE(table.check(out));
    EXPECT_EQ(out.lines().back(), "LEVELS CORECT");
}

TEST_F(LevelTableTest, CheckTextTellsTextsThatAreNoLevelsApart) {
    // NotLevelText is for text that is no JSON object, or whose level type is not a number from 1
    // to 4. A readable level that breaks a rule gives Fail instead, as the empty object does
    // through its defaults.
    const struct {
        const char* text;
        LevelTable::TextCheck want;
    } cases[] = {
        {"", LevelTable::TextCheck::NotLevelText},
        {"hello", LevelTable::TextCheck::NotLevelText},
        {"[1,2]", LevelTable::TextCheck::NotLevelText},
        {R"({"Level_type":"1"})", LevelTable::TextCheck::NotLevelText},
        {R"({"Level_type":0,"planet":"mars"})", LevelTable::TextCheck::NotLevelText},
        {R"({"Level_type":5,"planet":"mars"})", LevelTable::TextCheck::NotLevelText},
        {"{ \"Level_type\":4}", LevelTable::TextCheck::Pass},
        {"{ \"Level_type\":4}\n", LevelTable::TextCheck::Pass},
        {"{}", LevelTable::TextCheck::Fail},  // a track level with no goal and no planet
    };
    for (const auto& c : cases) {
        Log out;
        EXPECT_EQ(LevelTable::checkText(c.text, out), c.want) << c.text;
        // A refusal must leave a line in the log, so that the user learns why the text was turned
        // down.
        if (c.want == LevelTable::TextCheck::NotLevelText) {
            EXPECT_FALSE(out.lines().empty()) << c.text;
        }
    }
    // Each built-in text must also pass on its own. Entry 0 is left out, just as the table's check
    // leaves it out.
    for (std::size_t i = 1; i < 190; ++i) {
        Log out;
        EXPECT_EQ(LevelTable::checkText(table.level_list[i], out, static_cast<int>(i)), LevelTable::TextCheck::Pass) << i;
    }
}

}  // namespace
