#pragma once
// Keeps the charge that chain reactions load into the next shot, shows each reaction's
// count where it happened, and shows which charge is loaded. One per level scene.
//
// The charge itself lives in LevelShared::POWERUP, below the track, because the sphere
// that is clicked takes it over and empties it (the hit resolution applies it); here it
// is only loaded, replaced, and emptied once a charged shot has been used.
#include <string>

#include "model/LevelShared.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix {

class csPowerup_manager : public platform::Component {
public:
    // The loaded charge: "", "Powerup_Shock", "Powerup_Explosion" or "Powerup_ColorShock".
    static inline std::string& POWERUP = LevelShared::POWERUP;

    Handle<GameObject> Ship;            // the charge animation starts 5 units in front of it
    Handle<GameObject> ColorIndicator;  // the gun's color; hidden while a charge is loaded
    Handle<GameObject> Shock, Bomb, ColorShock;

    // Handlers (attached while enabled).
    void onCainReaction(int cain_hit, platform::Vec3 Position);
    void onPoweup_Used(platform::Vec3 hit_point);

protected:
    // A charge loaded in an earlier level is still loaded: its indicator shows it.
    void Start() override;
    void OnEnable() override;

private:
    void showChainCounter(int cain_hit, const platform::Vec3& at);
    void loadCharge(const char* charge, const Handle<GameObject>& indicator);
    void showIndicator(const Handle<GameObject>& indicator);
};

}  // namespace quellix
