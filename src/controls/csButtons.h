#pragma once
// Turns clicks on the level scene's dialog buttons into game events and scene changes.
// One per level scene. Dispatch goes by the clicked object's name, so a button needs
// only a collider and its name ("btn_Menu", "btn_MissionFailed", ...); the references
// below are scene wiring that no operation reads.
//
// Persisted keys: "loses" (read and incremented when a failed level is left or retried)
// and "power" (read for a retry). Without a settings store reads give their defaults and
// writes are skipped.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace quellix {

class csButtons : public platform::Component {
public:
    platform::Handle<platform::GameObject> btn_CloseExtraAmo, btn_MissionComplete, btn_ExitMissionFailed,
        btn_MissionFailed, btn_PayJewelry, btn_WatchAd;
    int loses = 0;  // the loss count last read

    // Handler of events::dClick (attached while enabled).
    void dClick(platform::GameObject* _clicked, platform::Color _color, const std::string& PowerupOn);

protected:
    void OnEnable() override;

private:
    void countLoss();
    void leaveToMenu();
};

}  // namespace quellix
