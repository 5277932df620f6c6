#pragma once
// The menu scene ("Menu", build index 0) as an editor would have laid it out: the
// player's rig with camera and hand controller, the menu controller with its panels,
// dialogs, fade and music, the level map built from the campaign's design files, the
// level info panel, the star chest, the menu ship, the logo badge, the narrator with its
// subtitles, and a backdrop of two planets.
//
// Space: the player looks along +z from the origin. Counters and offers float in a row
// at the top (z 50), the clusters of the map stand further out (z 70), a selected
// cluster's level entries pop up in a 5 x 5 grid in front of them (z 45) with the info
// panel to their right, and dialogs and the chest come closest (z 30 to 36).
//
// Object names the game and its tools address: the buttons ("Play", "Tutorial",
// "btn_PlayLevel", "btn_CloseLevelInfo", "btn_Cluster_Back", "StarChest", "OpenChest",
// "ClaimChest", "BonusLevel", "AD_Reward", "btn_Recharge", "btn_CloseNoPower",
// "btn_Close_NoLevel_Info", "btn_QuitApp", "btn_QuitMenu", all tagged "btn"), the
// clusters "Cluster_1" … and the level entries "Level_1" …, the hand controller
// "Controller" and the menu controller "MainMenu".
#include <string>
#include <vector>

namespace quellix::platform {
class Engine;
}

namespace quellix {

class MenuSceneContent {
public:
    // Headset mode (the hand controller's ray) or screen mode (the mouse); the
    // application sets it before the menu is loaded.
    static inline bool headsetControl = true;

    // Sounds, pictures and the templates the menu makes by name: "Computer" (the
    // narrator with its subtitles; parent it to the view camera; "LevelComputer" is the
    // same voice for the level's view, without its eye), "Worp_drive" (the
    // level's warp), "audio_jingle".
    static void registerAll(platform::Engine& engine);
    // Builds the scene's objects (the scene builder of "Menu").
    static void build(platform::Engine& engine);

    // The narrator's lines, chapter by chapter, as spoken (assets/sounds/voice/computer.txt).
    static const std::vector<std::string>& narratorLines();
};

}  // namespace quellix
