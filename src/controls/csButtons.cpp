/*
 * Turns clicks on dialog buttons into game events and scene loads. While enabled, the handler
 * hears every click, logs the object's name and runs the one branch that matches it; other names
 * are only logged. The branches for a lost level share countLoss, and those that go back to scene
 * 0 for good share leaveToMenu.
 */
#include "controls/csButtons.h"

#include "model/LevelShared.h"
#include "model/events.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"

namespace quellix {

void csButtons::OnEnable() { whileEnabled(events::dClick.connect<&csButtons::dClick>(this)); }

void csButtons::dClick(platform::GameObject* _clicked, platform::Color, const std::string&) {
    if (!_clicked) return;
    const std::string& name = _clicked->name();
    engine().log().write(name);

    if (name == "btn_Menu") {
        leaveToMenu();
    } else if (name == "btn_MissionComplete") {
        LevelShared::dBtn_MisionComplete.raise();
    } else if (name == "btn_ExitMissionFailed") {
        // The loss is stored and announced before the scene load is requested.
        countLoss();
        leaveToMenu();
    } else if (name == "btn_MissionFailed") {
        countLoss();
        LevelShared::dBtn_Show_Ad.raise();
        LevelShared::StarsColected = -1;
        const platform::SettingsStore* store = engine().settings();
        // Without a store the power counts as 0, so the retry leads to scene 0. The power is only
        // read here, not spent.
        const int power = store ? store->getInt("power") : 0;
        if (power <= 0) {
            engine().scenes().load(0);
        } else {
            engine().scenes().load("GameScene");
        }
    } else if (name == "btn_Restart") {
        // From the pause screen: the level afresh, as a retry is (it gives no stars and
        // takes a power like any start).
        LevelShared::dBtn_Show_Ad.raise();
        LevelShared::StarsColected = -1;
        const platform::SettingsStore* store = engine().settings();
        // infinite_power skips the store altogether; otherwise a missing store or a power of 0 or
        // less leads to scene 0.
        if (!LevelShared::infinite_power && (!store || store->getInt("power") <= 0)) engine().scenes().load(0);
        else engine().scenes().load("GameScene");
    } else if (name == "btn_PayJewelry") {
        // The out-of-moves panel decided when it opened whether the player can pay.
        if (!LevelShared::noJewelry) LevelShared::dBtn_ExtraMoves_Jewelry.raise();
    } else if (name == "btn_Shoot") {
        events::dColorChange.raise();
    } else if (name == "btn_CloseExtraAmo") {
        LevelShared::dNoShoots.raise();
    } else if (name == "btn_WatchAd") {
        LevelShared::dBtn_ExtraMoves_Ad.raise();
    } else if (name == "btn_Resume") {
        events::dResumeGame.raise();
        LevelShared::dResume.raise();
    }
}

// loses keeps the count from before this loss: with 4 stored it becomes 4 and the store gets 5.
// The event is raised even without a store, and after the write, so its handlers can read the new
// count.
void csButtons::countLoss() {
    platform::SettingsStore* store = engine().settings();
    loses = store ? store->getInt("loses") : 0;
    if (store) store->setInt("loses", loses + 1);
    LevelShared::dBtn_MisionFail.raise();
}

void csButtons::leaveToMenu() {
    LevelShared::dBtn_Show_Ad.raise();
    LevelShared::StarsColected = -1;
    engine().scenes().load(0);
}

}  // namespace quellix
