#pragma once
// The look of a level around the chain: the backdrop planets (PlanetContent), the warp
// "Worp_drive", and the HUD icons nobody else paints — "bolt" (the shock charge), "bomb"
// (the bomb charge), "hud/burst" (the color-shock charge) and "hud/ball" (the gun's
// color). The menu departs through the same warp.
//
// "Worp_drive": streaks of light rushing along the object's forward out of a hollow
// tunnel, from a glow at its origin, with the warp's whoosh. Made 90 units ahead of the
// ship and turned to face it, the streaks rush past the player. It warps for a little
// over two seconds (what a departure needs before the scene changes, and what an
// arrival needs while the ship glides in), its clip "worp_drive_out" (played when it is
// made) flares the glow and fades it out, and it removes itself once its streaks and
// sound are done.
namespace quellix::platform {
class Engine;
class RenderWorld;
}  // namespace quellix::platform

namespace quellix {

class LevelLookContent {
public:
    static void registerAll(platform::Engine& engine);
    // Only "Worp_drive", for a scene that needs the warp without the level's looks.
    static void registerWarp(platform::Engine& engine);

    // How long the warp emits streaks, in seconds.
    static constexpr float kWarpSeconds = 2.3f;
    static constexpr int kWarpFrames = 10;  // pictures of the warp's mouth (fx/warp_0..)

    // Paints the HUD icons above unless they are registered already.
    static void registerHudIcons(platform::RenderWorld& world);
};

}  // namespace quellix
