#pragma once
// The level info panel: opens when a level entry is chosen, names the level and shows a
// card for its level type and for each of its goals and hazards; closes half a second
// after the menu asks it to, unless another level is chosen in between.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace quellix::platform {
class UIText;
}

namespace quellix {

using platform::GameObject;
using platform::Handle;

class csLevel_Info : public platform::Component {
public:
    Handle<GameObject> info;  // the panel, with clips "open_level_info" and "close_level_info"
    Handle<platform::UIText> txtLevel;
    std::vector<Handle<GameObject>> Stars;  // the chosen level's best rating
    Handle<GameObject> Card_Mine, Card_Shoot, Card_Portal, Card_Jelly, Card_Cage, Card_ToggleCage, Card_Rocket,
        Card_Ring, Card_RingCage;

    static inline bool LevelInfo_open = false;

    // --- handlers ------------------------------------------------------------------------
    void onLevelSelected(GameObject* _level);
    void onCloseInfo();

protected:
    void OnEnable() override;

private:
    platform::Routine crt_close_info();
    platform::RoutineId closing_ = 0;
};

}  // namespace quellix
