#pragma once
// How a rating of stars is shown, the same wherever it appears: the level's HUD, the
// mission-complete window, the map's level entries and the level info panel. A row holds
// three places; a rating of N lights the first N, left to right, and the rest stay as
// faint places, so that two stars always read as "two of three" and never as a pattern
// that has to be learnt.
//
// The best rating of each map level is kept in the progress store under storeKey(number),
// written when the level is left through its mission-complete window.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace quellix {

class StarRow {
public:
    static constexpr int kPlaces = 3;

    // Whether place i (0 = leftmost) of a row is lit for a rating; ratings outside 0..3
    // (the level controller's -1 for "nothing to credit") light none or all.
    static bool lit(int stars, int place);
    // Shows the lit star of each place exactly when that place is lit; missing objects
    // are skipped.
    static void show(const std::vector<platform::Handle<platform::GameObject>>& litStars, int stars);
    // The store key of a map level's best rating ("stars_" + number).
    static std::string storeKey(int levelNumber);
};

}  // namespace quellix
