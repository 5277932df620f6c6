#pragma once
// The desktop gun: its model in the lower right of the view (two color balls, a muzzle
// and the clips "Shoot" and "Mix"), the HUD's previews of the current, next and mixed
// colors, and the templates it makes when it fires and mixes ("shoot_smoke",
// "mix_steam", "laser_bolt").
namespace quellix::platform {
class Engine;
class GameObject;
}  // namespace quellix::platform

namespace quellix {

class csShoot;

class GunContent {
public:
    static void registerTemplates(platform::Engine& engine);
    // Puts the gun on the camera object (with the camera rig that turns the view) and its
    // previews on the HUD.
    static csShoot* build(platform::Engine& engine, platform::GameObject* camera, platform::GameObject* hud);
    // The pull charge on the shoot button (both kinds of play): four streams of sparks
    // drawn into the button and a hum, once the hold has lasted a quarter of a second.
    static void buildPullCharge(platform::Engine& engine, platform::GameObject* shootButton);
};

}  // namespace quellix
