#pragma once
// One upgradable item: shows its upgrade level as a bar and the price of the next level.
// Its level is kept under "pow_lvl_" + id; nothing in the game raises it yet.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace quellix::platform {
class UIRect;
class UIText;
}  // namespace quellix::platform

namespace quellix {

class csInventoryItem : public platform::Component {
public:
    int id = 0;
    int lvl = 1;  // 1 to 10
    int cost = 25;
    bool isMax = false;
    platform::Handle<platform::UIRect> bar_mask;
    platform::Handle<platform::UIText> txtCost;

    // The price of the next level, by current level 1 to 10.
    static constexpr int kCosts[10] = {25, 50, 100, 250, 500, 1000, 2500, 5000, 7500, 1000};

    void SaveData();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace quellix
