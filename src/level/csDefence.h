#pragma once
// The player's defence: an emitter on the ship that keeps turned at the action (a set
// look target, else the middle of the track field ahead), and a portal effect that opens
// when play starts.
//
// Timing: the turn runs every frame in Update.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix {

using platform::GameObject;
using platform::Handle;

class csDefence : public platform::Component {
public:
    Handle<GameObject> defance_origin;
    Handle<GameObject> look_target;  // optional
    Handle<GameObject> PortalEffect;

    static constexpr platform::Vec3 kDefaultLook{0.f, 0.f, 35.f};

    void onStartLevel();

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace quellix
