/*
 * Reads the item's level from the settings store at start, then derives the bar, the price and the
 * maximum mark from it in each Update. SaveData writes the level back under the same key.
 */
#include "menu/csInventoryItem.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"

namespace quellix {

void csInventoryItem::Start() {
    const platform::SettingsStore* store = engine().settings();
    lvl = store ? store->getInt("pow_lvl_" + std::to_string(id), 1) : 1;
}

void csInventoryItem::Update() {
    // Each level adds 40 units of width: level 3 gives 120, level 10 gives 400.
    if (bar_mask) bar_mask->setSize(platform::Vec2(static_cast<float>(lvl) * 40.f, 80.f));
    if (lvl >= 1 && lvl <= 10) cost = kCosts[lvl - 1];
    if (txtCost) txtCost->setText(std::to_string(cost));
    if (lvl >= 10) {
        lvl = 10;
        isMax = true;
        if (txtCost) txtCost->setText("MAX");
    }
}

void csInventoryItem::SaveData() {
    if (platform::SettingsStore* store = engine().settings()) store->setInt("pow_lvl_" + std::to_string(id), lvl);
    else engine().log().write("csInventoryItem: no settings store; the item level is not saved");
}

}  // namespace quellix
