#pragma once
// One level entry of the map: it carries the design of one level, builds that design
// into a level record when the menu starts, grows while the pointer rests on it, and on
// a click makes its design the next level to play (the whole record as text in
// LevelManager::lvl_json) and asks the info panel to show it.
//
// Timing: the design is built in Start, so the random goal colors are drawn anew at
// every menu visit. The scale eases toward its goal in Update.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix::platform {
class UIImage;
class UIText;
}  // namespace quellix::platform

namespace quellix {

class Level;
using platform::GameObject;
using platform::Handle;
using platform::Vec3;

class csLevel_ui : public platform::Component {
public:
    enum class Shooting_Level { None, L1, L2, L3, L4, L5, L6, L7 };
    enum class Gate { None, L1, L2, L3, L4, L5 };
    enum class Rocket { None, L1, L2, L3, L4, L5 };
    enum class Ring { None, Simple, Caged };

    bool isHovered = false;
    std::vector<Handle<GameObject>> ColorRange_ar;  // color pips, the first Color_Range shown
    std::vector<std::string> types_ar;              // type icons (texture names), index Level_Type - 1
    std::string Danger_Portal, Danger_Rocket, Danger_Cage, Danger_TglCage, Danger_Jelly, Danger_Ring,
        Danger_RingCage;
    Handle<platform::UIText> txt_Level;
    Handle<platform::UIImage> rimg_Level_Type;
    std::vector<std::string> Danger_Texture_list;      // the icons this entry shows, in order
    std::vector<Handle<platform::UIImage>> Danger_list;  // the icon slots
    Handle<Level> _level;
    bool Passed = false;
    // The best rating won on this level (0 to 3, from the progress store) and its row.
    int Stars_Best = 0;
    std::vector<Handle<GameObject>> Stars;

    // --- the design ------------------------------------------------------------------
    int Level_No = 1;
    int Level_Type = 1;
    int Color_Range = 3;
    int Path_ID = 3;
    Shooting_Level _shoot_level = Shooting_Level::None;
    Gate _gate = Gate::None;
    Rocket _rocket = Rocket::None;
    Ring _ring_A = Ring::None, _ring_B = Ring::None, _ring_C = Ring::None, _ring_D = Ring::None,
         _ring_E = Ring::None;
    bool useJelly = false, useCage = false, useTglCage = false;
    std::vector<std::string> MineLevel_list;  // one mine per text, "3@0,10"
    std::string MineLevel;                    // prefix of the layout, normally empty
    std::vector<std::string> Planets_list{"",     "jupiter", "mars",   "mercury", "moon",
                                          "neptun", "saturn", "sun", "uranus",  "venus"};
    int Planet = 0;

    Vec3 target_scale{0.1f};
    Vec3 home_scale{0.1f};
    Vec3 hover_scale{0.25f};

    // Tints of the type icon: completed, not completed.
    static inline const platform::Color kPassedTint{0.2f, 1.f, 0.35f, 1.f};
    static inline const platform::Color kOpenTint{1.f, 0.2f, 0.85f, 1.f};
    // The fixed places of rings A to E on the track.
    static constexpr int kRingPlaces[5] = {7, 10, 13, 15, 18};

    // Builds the level record from the design (the Start step; public for tools that
    // build a design without running a frame). Adds the record on the first call only.
    void build();
    // The index of a planet name in Planets_list, or -1.
    int planetIndex(const std::string& name) const;
    const Ring& ring(int i) const;
    Ring& ring(int i);
    bool anyRing(Ring kind) const;

    // --- handlers ------------------------------------------------------------------------
    void onHover(GameObject* _hovered);
    void onClick(GameObject* _clicked, platform::Color _color, const std::string& PowerupOn);

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    // Where the entry rests; while it grows it comes forward by up to kHoverLift toward
    // the viewer, so the grown entry lies over its neighbours rather than under the next row.
    Vec3 home_position{0.f};
    static constexpr float kHoverLift = 1.5f;
};

}  // namespace quellix
