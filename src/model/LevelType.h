#pragma once
// The kinds of level, with the numbers the level texts carry in "Level_type".
namespace quellix {

enum class LevelType : int {
    None = 0,        // no level definition (the menu), or a number no kind has
    Track = 1,       // spheres roll along a track towards the Lord
    Shooting = 2,    // spheres fly at the player
    Mine = 3,        // mines hold their spheres in place
    MeteorBelt = 4,  // the bonus flight through the belt
};

}  // namespace quellix
