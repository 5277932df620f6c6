// The campaign map as shipped: its size, that every design builds a level text the level
// scene can read, the shape of the campaign, and what a bad design file gets.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "content/MapDesign.h"
#include "menu/LevelTable.h"
#include "menu/csLevel_ui.h"
#include "model/Level.h"
#include "platform/core/Engine.h"

namespace quellix::testing {
namespace {

// The design of every map level, built the way the menu builds it (no store: every level
// reads as not completed).
struct BuiltMap {
    // Must outlive the pointers in entries: the components they point to sit on objects this
    // engine created, so entries is usable only as long as the BuiltMap itself.
    platform::Engine engine;
    std::vector<csLevel_ui*> entries;

    // Numbers run on across clusters instead of restarting: with 25 levels in each, the second
    // cluster begins at Level_26.
    explicit BuiltMap(const MapDesign& map) {
        int number = 1;
        for (const MapDesign::Cluster& c : map.clusters)
            for (const MapDesign::Level& l : c.levels) {
                platform::GameObject* o = engine.createObject("Level_" + std::to_string(number));
                auto* e = o->addComponent<csLevel_ui>();
                // Settings and number go in before build(), which turns the component's fields
                // into its _level; a value set afterwards would not reach the level text.
                l.applyTo(*e);
                e->Level_No = number++;
                e->build();
                entries.push_back(e);
            }
    }
};

// Follows std::getline: an empty string gives no parts, a trailing separator adds no empty part,
// and two separators in a row give an empty part between them. "3@0,10" split at '@' gives "3" and
// "0,10".
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, sep)) out.push_back(part);
    return out;
}

TEST(MapDesign, ShippedMapHasEightClustersOfTwentyFiveWithoutProblems) {
    platform::Log log;
    MapDesign map;
    ASSERT_TRUE(map.load(MapDesign::defaultDir(), log));
    // A lower bound is enough here, because 200 levels in total at 25 per cluster leave room for
    // exactly eight clusters.
    ASSERT_GE(map.clusters.size(), 8u);
    EXPECT_EQ(map.levelCount(), 200);
    for (const MapDesign::Cluster& c : map.clusters) {
        EXPECT_EQ(c.levels.size(), 25u) << c.name;
        EXPECT_EQ(c.problems, 0) << c.name;
        EXPECT_FALSE(c.name.empty());
    }
    // The streamed front() is evaluated only when the expectation fails, so it is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST(MapDesign, EveryEntryBuildsALevelTextTheLevelSceneReads) {
    platform::Log log;
    BuiltMap built(MapDesign::shipped(log));
    ASSERT_EQ(built.entries.size(), 200u);
    for (csLevel_ui* e : built.entries) {
        SCOPED_TRACE(e->Level_No);
        // The checks below look at a second Level read back from the written text, not at the one
        // build() filled, so a value lost in writing or reading shows up too.
        const std::string text = e->_level->write();
        Level fresh;
        platform::Log readLog;
        ASSERT_TRUE(fresh.read(text, readLog)) << text;
        EXPECT_EQ(fresh.Level_Number, e->Level_No);
        EXPECT_FALSE(fresh.Passed);
        EXPECT_GE(fresh.Level_type, 1);
        EXPECT_LE(fresh.Level_type, 3);
        EXPECT_GE(fresh.Color_Range, 3);
        EXPECT_LE(fresh.Color_Range, 6);
        EXPECT_TRUE(LevelTable::validPlanet(fresh.planet)) << fresh.planet;
        if (fresh.Level_type == 1) {
            EXPECT_GE(fresh.Path_ID, 1);
            EXPECT_LE(fresh.Path_ID, 7);
            // A track level needs at least one goal to be winnable: a gate, a rocket or a ring. A
            // ring place of 0 counts as no ring.
            const bool goal = fresh.use_Gate || fresh.use_Rocket || fresh.RingA_Place || fresh.RingB_Place ||
                              fresh.RingC_Place || fresh.RingD_Place || fresh.RingE_Place;
            EXPECT_TRUE(goal) << text;
            EXPECT_EQ(fresh.Amo, 35);
        }
        if (fresh.Level_type == 3) {
            // Mines are joined by '#', each written as a number, '@' and a comma-separated list.
            // "3@0,10#5@0,5" gives two mines, the first with number 3 and the values 0 and 10.
            const auto mines = split(fresh.MineLevel, '#');
            EXPECT_GE(mines.size(), 3u);
            EXPECT_LE(mines.size(), 7u);
            for (const std::string& m : mines) {
                const auto parts = split(m, '@');
                // Has to stop the test on failure, since parts[1] is read below; "3@" would split
                // into one part only.
                ASSERT_EQ(parts.size(), 2u) << m;
                EXPECT_GE(std::stoi(parts[0]), 1);
                EXPECT_LE(std::stoi(parts[0]), 9);
                EXPECT_GE(split(parts[1], ',').size(), 2u);
            }
            EXPECT_EQ(fresh.Amo, 25);
        }
    }
}

TEST(MapDesign, CampaignClimbsFromThreeColorsToEverything) {
    platform::Log log;
    const MapDesign& map = MapDesign::shipped(log);
    ASSERT_EQ(map.clusters.size(), 8u);
    const auto& first = map.clusters.front().levels;
    EXPECT_EQ(first[0].Level_Type, 1);
    EXPECT_EQ(first[0].Color_Range, 3);
    EXPECT_FALSE(first[0].useJelly || first[0].useCage || first[0].useTglCage);
    for (const auto& l : first) EXPECT_EQ(l.Color_Range, 3);

    int maxColors = 0;
    bool jelly = false, cage = false, tgl = false, caged = false, combined = false;
    for (const auto& c : map.clusters) {
        std::set<int> types;
        // Both restart with each cluster, so a run that crosses a cluster border is not counted as
        // one. No level type is 0, so the first level starts a run of 1.
        int run = 0, last = 0;
        for (const auto& l : c.levels) {
            types.insert(l.Level_Type);
            run = l.Level_Type == last ? run + 1 : 1;
            last = l.Level_Type;
            // Allows three track levels in a row but only two of the other types. Types
            // 1,1,1,2,2,3 give runs 1,2,3,1,2,1 and pass; a fourth 1 would make the run 4, which
            // is not below 4.
            EXPECT_LT(run, 3 + (l.Level_Type == 1 ? 1 : 0)) << c.name << ": too many of one kind in a row";
            maxColors = std::max(maxColors, l.Color_Range);
            jelly = jelly || l.useJelly;
            cage = cage || l.useCage;
            tgl = tgl || l.useTglCage;
            // Each comparison adds 0 or 1. Rings count once however many there are, so a rocket
            // with two rings makes 2 and is combined, while three rings alone make 1 and are not.
            int goals = (l._gate != csLevel_ui::Gate::None) + (l._rocket != csLevel_ui::Rocket::None);
            bool rings = false;
            for (auto r : l.rings) {
                caged = caged || r == csLevel_ui::Ring::Caged;
                rings = rings || r != csLevel_ui::Ring::None;
            }
            combined = combined || goals + rings >= 2;
        }
        EXPECT_EQ(types, (std::set<int>{1, 2, 3})) << c.name << " interleaves track, shooting and mine levels";
    }
    EXPECT_EQ(maxColors, 6);
    EXPECT_TRUE(jelly && cage && tgl && caged && combined);
    // The last cluster's colors never fall below the first's.
    for (const auto& l : map.clusters.back().levels)
        if (l.Level_Type != 2) {
            // Types 1 and 3 must use six colors throughout, the campaign's maximum checked above;
            // type 2 levels are exempt.
            EXPECT_EQ(l.Color_Range, 6);
        }
}

TEST(MapDesign, BadSettingsAreReportedAndKeepTheirPlace) {
    platform::Log log;
    MapDesign::Cluster c;
    const char* text = R"({"name": "Test", "levels": [
        {"Level_Type": 1, "Path_ID": 9, "_gate": "L2", "Planet": "Mars"},
        {"Level_Type": 3, "MineLevel_list": ["3@0,10", "12@0,5"], "Planet": "moon"},
        {"Level_Type": 1, "_gate": "L6", "_ring_B": "Locked", "colour": 3},
        {"Level_Type": 2, "_shoot_level": "L7", "Planet": "sun"}
    ]})";
    ASSERT_TRUE(MapDesign::parseCluster(text, "test.json", c, log));
    ASSERT_EQ(c.levels.size(), 4u) << "no level is dropped, so the numbering stays";
    // Counts levels with a problem, not messages: levels 1, 2 and 3 have faults, and level 1 alone
    // logs two.
    EXPECT_EQ(c.problems, 3);
    EXPECT_EQ(c.levels[0].Path_ID, 3) << "a refused value keeps the entry's default";
    EXPECT_EQ(c.levels[0]._gate, csLevel_ui::Gate::L2);
    EXPECT_TRUE(c.levels[0].planet.empty());
    // One bad mine refuses the whole list: "3@0,10" is dropped along with "12@0,5", whose number
    // is above 9.
    EXPECT_TRUE(c.levels[1].MineLevel_list.empty());
    EXPECT_EQ(c.levels[3]._shoot_level, csLevel_ui::Shooting_Level::L7);
    // Messages count levels from 1, so "level 1" is c.levels[0].
    EXPECT_TRUE(log.contains("Map design test.json level 1: \"Path_ID\" must be a whole number from 1 to 7"));
    EXPECT_TRUE(log.contains("level 1: \"Planet\""));
    EXPECT_TRUE(log.contains("level 2: \"MineLevel_list\""));
    EXPECT_TRUE(log.contains("level 3: \"colour\" is not a level setting"));
    // Follows from the refused values: neither the gate "L6" nor the ring "Locked" is taken, which
    // leaves this track level with no goal.
    EXPECT_TRUE(log.contains("level 3: \"Level_Type\" is a track level without a goal"));
    // An unusual cluster size is only logged; parsing still succeeds.
    EXPECT_TRUE(log.contains("has 4 levels"));

    // Empty text, a root that is not an object, levels that are not a list, and a missing closing
    // brace. Each must fail with exactly one line, so every round gets its own log.
    for (const char* broken : {"", "[1,2]", "{\"levels\": 3}", "{\"name\": \"x\""}) {
        platform::Log l2;
        EXPECT_FALSE(MapDesign::parseCluster(broken, "broken.json", c, l2)) << broken;
        EXPECT_EQ(l2.lines().size(), 1u) << broken;
    }
}

TEST(MapDesign, EntryBuildFollowsItsSettings) {
    platform::Engine engine;
    auto* e = engine.createObject("Level")->addComponent<csLevel_ui>();
    e->Level_Type = 1;
    e->Color_Range = 4;
    e->_gate = csLevel_ui::Gate::L3;
    e->_ring_B = csLevel_ui::Ring::Caged;
    e->useJelly = true;
    e->Danger_Portal = "portal";
    e->Danger_Jelly = "jelly";
    e->Danger_RingCage = "ringcage";
    e->Planet = 10;
    e->build();
    const Level& l = *e->_level;
    EXPECT_TRUE(l.use_Gate);
    EXPECT_EQ(l.Gate_All, 50);
    EXPECT_EQ(l.RingB_Place, 10);
    EXPECT_EQ(l.RingB_cage, 1);
    // The ring's color is checked as a range only; its upper end is the Color_Range of 4 set
    // above.
    EXPECT_GE(l.RingB_clr, 1);
    EXPECT_LE(l.RingB_clr, 4);
    EXPECT_EQ(l.RingA_Place, 0);
    EXPECT_FALSE(l.use_Rocket);
    // The amount is filled in even without a rocket, so use_Rocket is what tells whether the level
    // has one.
    EXPECT_EQ(l.Rocket_Amount, 7);
    // The comparison includes the order: portal, jelly, then ring cage.
    EXPECT_EQ(e->Danger_Texture_list, (std::vector<std::string>{"portal", "jelly", "ringcage"}));
    EXPECT_TRUE(l.planet.empty()) << "planet index 10 is past the list";
}

}  // namespace
}  // namespace quellix::testing
