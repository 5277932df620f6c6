#pragma once
// The built-in level table: 190 level texts compiled into the program, in index order.
// Entry 0 is the tutorial, the only entry the menu ever sends to the level scene; the
// others are the reference set of designs that every menu start reads and checks, so a
// text that drifts from the rules the level scene relies on shows up in the log at once.
//
// The menu controller owns one table per visit of the menu scene and calls LEVELS() in
// its start sequence; `level_list` and `have_level_error` are then the controller's
// table and check outcome. The check only logs: it never stops the menu, never changes
// the table, and a failing entry can still be requested.
//
// Check lines are the finding's message followed by the entry's index, e.g.
// "Target error! 12"; once any entry has failed, every later entry's text is logged too.
// The check ends with "LEVELS CORECT" or "LEVELS HAVE ERROR!!!".
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quellix::platform {
class Log;
}

namespace quellix {

class Level;

class LevelTable {
public:
    static constexpr int kEntries = 190;
    // The meteor-belt bonus text, exactly as the table (and the bonus button) use it.
    static constexpr std::string_view kBonusText = "{ \"Level_type\":4}";

    std::vector<std::string> level_list;
    bool have_level_error = false;

    // fill() then check(): what the menu start runs. Returns have_level_error.
    bool LEVELS(platform::Log& log);
    // Makes level_list the 190 built-in texts, in index order (replacing what it held).
    void fill();
    // Checks every entry but the tutorial, logging each finding and the outcome line.
    // Sets and returns have_level_error.
    bool check(platform::Log& log);

    // Logs "TOTAL LEVELS: " and the entry count; the entry, or the empty text for an
    // index outside the table (negative ones included).
    std::string GetLevelJson(int lvl, platform::Log& log) const;

    // The built-in texts, without building a table.
    static std::span<const std::string_view> builtin();
    // One text per line, in index order (the level designers' listing).
    static void print(std::ostream& out);

    // Checking a single text by the table's rules, for the level designers' tool.
    enum class TextCheck {
        Pass,          // no rule broken (bonus texts pass without checks, as in the table)
        Fail,          // at least one finding, each logged as the table check logs it
        NotLevelText,  // not a level text at all: unreadable, or no level type 1 to 4
    };
    // Findings carry `index` as the table's lines carry the entry index.
    static TextCheck checkText(std::string_view text, platform::Log& log, int index = 0);

    // The rules for one read record; logs each finding with `index`. True when it
    // passes. Types other than 1, 2 and 3 are not checked and pass.
    static bool checkEntry(const Level& level, int index, platform::Log& log);
    static bool validPlanet(std::string_view planet);
};

}  // namespace quellix
