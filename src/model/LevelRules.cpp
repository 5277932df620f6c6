/*
 * Decides whether a level definition can be played and translates its numbers into level kinds,
 * mine models and track template names. unplayable() is the main check: it goes from rules that
 * hold for every level to those of one kind, and stops at the first broken one with a message. It
 * relies on MineLayout to take a mine text apart. The template functions ask a registry what
 * really exists, which the number ranges alone cannot tell.
 */
#include "model/LevelRules.h"

#include <algorithm>
#include <iterator>

#include "model/Level.h"
#include "model/MineLayout.h"
#include "platform/core/TemplateRegistry.h"

namespace quellix {

// The range is tested before the cast, so an unknown number such as 5 becomes None and never an
// enum value without a name.
LevelType LevelRules::typeOf(int levelType) {
    return kLevelTypes.contains(levelType) ? static_cast<LevelType>(levelType) : LevelType::None;
}

bool LevelRules::isChecked(LevelType type) {
    return type == LevelType::Track || type == LevelType::Shooting || type == LevelType::Mine;
}

// An exact, case-sensitive match: "mars" passes, "Mars" does not.
bool LevelRules::validPlanet(std::string_view planet) {
    return std::find(std::begin(kPlanets), std::end(kPlanets), planet) != std::end(kPlanets);
}

namespace {

// Builds for example "Amo 1200 is outside 0 to 1000".
std::string outside(std::string_view key, int value, LevelRules::Range r) {
    return std::string(key) + " " + std::to_string(value) + " is outside " + std::to_string(r.lo) + " to " +
           std::to_string(r.hi);
}

}  // namespace

// Only the first problem is reported, so a text with several needs checking again after each
// correction. Path_ID matters only to track levels and MineLevel only to mine levels; values left
// in them by other kinds are not looked at.
std::string LevelRules::unplayable(const Level& l) {
    if (typeOf(l.Level_type) == LevelType::None)
        return "Level_type " + std::to_string(l.Level_type) + " is none of 1, 2, 3, 4";
    // Spheres are drawn from the colors 1 to Color_Range: beyond the six there is none.
    constexpr Range kColors{1, 6};
    // Wider than kColorRange, which starts at 3: a level with 1 or 2 colors passes here.
    if (!kColors.contains(l.Color_Range)) return outside("Color_Range", l.Color_Range, kColors);
    if (!kMoves.contains(l.Amo)) return outside("Amo", l.Amo, kMoves);
    if (!kGoalCount.contains(l.ExtraAmo)) return outside("ExtraAmo", l.ExtraAmo, kGoalCount);
    // Each count is checked even when its feature is off, Rocket_Amount without use_Rocket for
    // example. With all of them at most 1000, process() reaches at most 7000 balls and a third
    // star at 140,000, far from any overflow.
    const struct {
        std::string_view key;
        int value;
    } counts[] = {{"Gate_All", l.Gate_All},       {"Gate_Red", l.Gate_Red},       {"Gate_Yellow", l.Gate_Yellow},
                  {"Gate_Blue", l.Gate_Blue},     {"Gate_Violet", l.Gate_Violet}, {"Gate_Orange", l.Gate_Orange},
                  {"Gate_Green", l.Gate_Green},   {"Rocket_Amount", l.Rocket_Amount}};
    for (const auto& c : counts)
        if (!kGoalCount.contains(c.value)) return outside(c.key, c.value, kGoalCount);

    const LevelType type = typeOf(l.Level_type);
    if (type == LevelType::Track && !kPathIds.contains(l.Path_ID))
        return "Path_ID " + std::to_string(l.Path_ID) + " names no track (there are " + std::to_string(kPathIds.lo) +
               " to " + std::to_string(kPathIds.hi) + ")";
    if (type == LevelType::Mine) {
        // Counted from the separators, before any mine is parsed: 40 "#" signs mean 41 mines and
        // are refused.
        const std::size_t mines = MineLayout::count(l.MineLevel);
        if (mines > static_cast<std::size_t>(kMaxMines))
            return "MineLevel has " + std::to_string(mines) + " mines; at most " + std::to_string(kMaxMines) +
                   " can be shown";
        // The mines are made in order and the making stops at a broken one: without a
        // first mine there is nothing to play.
        const std::string first = l.MineLevel.substr(0, l.MineLevel.find('#'));
        // Without a "#" the first mine is the whole text. Later mines are not parsed here, so
        // "1@1#x" passes this check.
        MineLayout::Mine mine;
        std::string error;
        if (!MineLayout::parse(first, mine, error)) return "MineLevel's first mine \"" + first + "\": " + error;
        int model = 0;
        if (!mineModel(mine.model, model))
            return "MineLevel's first mine names no mine model \"" + mine.model + "\" (there are " +
                   std::to_string(kMineModels.lo) + " to " + std::to_string(kMineModels.hi) + ")";
        // Reached only after a successful parse, since parse() leaves the mine unfilled on
        // failure. 28 spheres still fit, 29 do not.
        if (mine.spheres() > kMineSpheres)
            return "MineLevel's first mine has " + std::to_string(mine.spheres()) + " spheres; a mine holds " +
                   std::to_string(kMineSpheres);
    }
    return {};
}

// number is written only on a match; after false it keeps what the caller put there.
bool LevelRules::mineModel(std::string_view model, int& number) {
    // As written: the template is "mines/Mine_" and the text, so "03" names none.
    for (int n = kMineModels.lo; n <= kMineModels.hi; ++n)
        if (model == std::to_string(n)) {
            number = n;
            return true;
        }
    return false;
}

std::string LevelRules::pathTemplate(int pathId) { return "paths/Path_" + std::to_string(pathId); }

std::string LevelRules::pathTemplate(const platform::TemplateRegistry& templates, int pathId) {
    std::string name = pathTemplate(pathId);
    return templates.has(name) ? name : std::string();
}

int LevelRules::pathCount(const platform::TemplateRegistry& templates) {
    // n is the last shape confirmed, so the probe is always for n + 1: with Path_1, Path_2 and
    // Path_4 registered the answer is 2, and with no Path_1 it is 0.
    int n = 0;
    while (templates.has(pathTemplate(n + 1))) ++n;
    return n;
}

}  // namespace quellix
