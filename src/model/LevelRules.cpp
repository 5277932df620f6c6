#include "model/LevelRules.h"

#include <algorithm>
#include <iterator>

#include "platform/core/TemplateRegistry.h"

namespace quellix {

LevelType LevelRules::typeOf(int levelType) {
    return kLevelTypes.contains(levelType) ? static_cast<LevelType>(levelType) : LevelType::None;
}

bool LevelRules::isChecked(LevelType type) {
    return type == LevelType::Track || type == LevelType::Shooting || type == LevelType::Mine;
}

bool LevelRules::validPlanet(std::string_view planet) {
    return std::find(std::begin(kPlanets), std::end(kPlanets), planet) != std::end(kPlanets);
}

std::string LevelRules::pathTemplate(int pathId) { return "paths/Path_" + std::to_string(pathId); }

std::string LevelRules::pathTemplate(const platform::TemplateRegistry& templates, int pathId) {
    std::string name = pathTemplate(pathId);
    return templates.has(name) ? name : std::string();
}

int LevelRules::pathCount(const platform::TemplateRegistry& templates) {
    int n = 0;
    while (templates.has(pathTemplate(n + 1))) ++n;
    return n;
}

}  // namespace quellix
