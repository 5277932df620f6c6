#pragma once
// The templates of the other level types: "ShootingLevel" (its spawn points), "MineLevel",
// the mines "mines/Mine_<n>" for every shape file assets/mines/Mine_<n>.json (n from 1
// upward, stopping at the first number without a file), "MeteorBeltLevel" with its star
// field and drifting asteroids, and the bodies and effects around them: "Meteor",
// "asteroid_belt" and "power_hit_fx".
#include <string>

namespace quellix::platform {
class Engine;
}

namespace quellix {

class LevelTypeContent {
public:
    // Reads the mine shapes from `mineDir` (default: the asset folder's mines/); a shape
    // file that cannot be read is one log line and no template.
    static void registerAll(platform::Engine& engine, const std::string& mineDir = "");

    // Where the shooting level's spheres are launched from, in front of the player's ship
    // (which stands at (0, -3.2, 2.5)): far enough for a sphere flying 2.5 units per
    // second to take about twelve seconds, near enough to see its color at once.
    static constexpr int kSpawnPoints = 5;
    static const float kSpawn[kSpawnPoints][3];
};

}  // namespace quellix
