#pragma once
// The rules a level definition must keep, in one place for everything that reads or
// writes one: the level table's check, the map design reader and the level scene.
#include <string>
#include <string_view>

#include "model/LevelType.h"

namespace quellix::platform {
class TemplateRegistry;
}

namespace quellix {

class Level;

class LevelRules {
public:
    // A closed range of whole numbers.
    struct Range {
        int lo, hi;
        constexpr bool contains(int v) const { return v >= lo && v <= hi; }
    };

    // The numbers "Level_type" may carry.
    static constexpr Range kLevelTypes{1, 4};
    // How many of the six sphere colors a level uses.
    static constexpr Range kColorRange{3, 6};
    // The track shapes the game ships (assets/paths/Path_1 … Path_7); the content tests
    // hold this to what TrackContent actually registers.
    static constexpr Range kPathIds{1, 7};
    // Planet names a level may carry, in the order the checks list them.
    static constexpr std::string_view kPlanets[] = {"jupiter", "mars",   "mercury", "moon", "neptun",
                                                    "saturn",  "sun",    "uranus",  "venus"};

    // Mine models the game ships (mines/Mine_1 … Mine_9) and the spheres each one's
    // track holds; the content tests hold both to the registered templates.
    static constexpr Range kMineModels{1, 9};
    static constexpr int kMineSpheres = 28;
    // The mines stand 75 units apart in a row ahead of the start: past 40 the first is
    // beyond the camera's 3000-unit view, and the level could not be shown.
    static constexpr int kMaxMines = 40;
    // Moves, and each count a goal may ask for. Far above any real level, and small
    // enough that the star thresholds (twenty times the goal's size) stay exact.
    static constexpr Range kMoves{0, 1000};
    static constexpr Range kGoalCount{0, 1000};

    // Why a level with this definition cannot be played, naming the key; empty when it
    // can. The level scene refuses such a text as it refuses an unreadable one, and the
    // level check reports it as no level text. What needs the registered templates (a
    // track or mine model that the content lacks) the level scene checks as well.
    static std::string unplayable(const Level& level);
    // Whether a mine description's model text names a shipped mine model, and which.
    static bool mineModel(std::string_view model, int& number);

    // The kind a "Level_type" number names; None for a number outside kLevelTypes.
    static LevelType typeOf(int levelType);
    // Track, shooting and mine levels are checked; the bonus flight has nothing to check.
    static bool isChecked(LevelType type);
    static bool validPlanet(std::string_view planet);

    // The template name of track shape `pathId`: "paths/Path_<pathId>".
    static std::string pathTemplate(int pathId);
    // The same name when `templates` holds it; empty otherwise, so a level can never ask
    // for a track that was not registered.
    static std::string pathTemplate(const platform::TemplateRegistry& templates, int pathId);
    // How many track shapes `templates` holds, counting Path_1, Path_2 … up to the first
    // gap.
    static int pathCount(const platform::TemplateRegistry& templates);
};

}  // namespace quellix
