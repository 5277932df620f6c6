#pragma once
// The level scene: the player's rig and ship, the level controller with every object it
// is wired to, the HUD and the dialogs, the enemy Lord and its route.
namespace quellix::platform {
class Engine;
}

namespace quellix {

class GameSceneContent {
public:
    // true: the controller ray aims (headset, scripts, the built-in player);
    // false: the mouse aims through the camera (desktop play).
    static inline bool headsetControl = true;

    static void build(platform::Engine& engine);
    static void registerTemplates(platform::Engine& engine);
};

}  // namespace quellix
