/*
 * Turns a rating into lit places and builds the store key; an object past the third is switched
 * off, because the clamp stops at three.
 */
#include "model/StarRow.h"

#include <algorithm>

namespace quellix {

bool StarRow::lit(int stars, int place) { return place >= 0 && place < std::clamp(stars, 0, kPlaces); }

void StarRow::show(const std::vector<platform::Handle<platform::GameObject>>& litStars, int stars) {
    for (std::size_t i = 0; i < litStars.size(); ++i)
        if (litStars[i]) litStars[i]->setActive(lit(stars, static_cast<int>(i)));
}

std::string StarRow::storeKey(int levelNumber) { return "stars_" + std::to_string(levelNumber); }

}  // namespace quellix
