#pragma once
// Generated pictures of the menu: the level-type and hazard icons of the map's entries
// and info cards, and the surfaces of the backdrop planets. Registered once per run
// under "menu/…" names; registering again is skipped.
namespace quellix::platform {
class RenderWorld;
}

namespace quellix {

class MenuArt {
public:
    // Icons: "menu/icon_track", "menu/icon_shoot", "menu/icon_mine", "menu/icon_bonus",
    // "menu/icon_portal", "menu/icon_rocket", "menu/icon_cage", "menu/icon_tglcage",
    // "menu/icon_jelly", "menu/icon_ring", "menu/icon_ringcage", "menu/icon_lock",
    // "menu/icon_gem", "menu/icon_power", "menu/icon_star".
    // Surfaces: "menu/planet_giant" (banded), "menu/planet_moon" (cratered grey).
    static void registerAll(platform::RenderWorld& world);
};

}  // namespace quellix
