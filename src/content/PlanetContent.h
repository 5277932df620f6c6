#pragma once
// The backdrop planets of the levels: "planets/mars", "planets/moon", "planets/venus",
// "planets/jupiter", "planets/saturn", "planets/uranus", "planets/neptun",
// "planets/mercury" and "planets/sun". Each is one big body far behind the track
// (400–700 units along +z, off to a side of the view), lit by the scene's key light, with
// a thin atmosphere rim, a generated surface and a slow spin; saturn and uranus carry
// rings, the sun burns unlit inside a corona.
//
// Surfaces are painted the first time their planet is made, so a run that never shows a
// planet never pays for it; they are registered as "planets/<name>" textures (the
// jupiter and moon surfaces are the menu's, "menu/planet_giant" and "menu/planet_moon").
#include <string>
#include <vector>

namespace quellix::platform {
class Engine;
class GameObject;
class RenderWorld;
}  // namespace quellix::platform

namespace quellix {

class PlanetContent {
public:
    static void registerAll(platform::Engine& engine);

    // The planet names a level may give, in the order above.
    static const std::vector<std::string>& names();
    // The name of the surface texture of a planet, painted now if it is not yet; "" for
    // a name that is not a planet.
    static std::string paintSurface(platform::RenderWorld& world, const std::string& planet);
    // The ring system of "saturn" or "uranus" as a child of parent, flat in the parent's
    // xz plane with the given outer radius (the inner edge at 0.55 of it); null for a
    // planet without rings.
    static platform::GameObject* addRings(platform::Engine& engine, platform::GameObject* parent, const std::string& planet,
                                          float outerRadius);
};

}  // namespace quellix
