#pragma once
// The look of the player's ship in a level: a sleek fuselage with a glass canopy, swept
// wings with cannons at their tips, canted tail fins and two engines that glow and leave
// a trail when the ship flies (the arrival and the warp-out). The ship's nose points
// along +z.
//
// The parts the ship's clips move keep their names and rest poses: "hull" at the ship's
// origin (everything but the canopy rides on it, so a recoil moves the whole frame) and
// "cockpit" at (0, 0.35, 0.4).
namespace quellix::platform {
class Engine;
class GameObject;
}  // namespace quellix::platform

namespace quellix {

class PlayerShipContent {
public:
    // Adds the ship's parts under `ship`.
    static void build(platform::Engine& engine, platform::GameObject* ship);
};

}  // namespace quellix
