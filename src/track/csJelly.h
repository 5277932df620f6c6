#pragma once
// Space jelly clinging to one sphere of the chain: a run that contains the jellied sphere
// destroys the jelly instead of the sphere.
//
// It lives in the track layer because the chain's destruction calls JellyDestroy and the
// track cannot reach the level layer. What is here is the state and the operations that
// destruction needs; the flight, the clinging and the spreading are added by the hazard's
// own work.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Handle.h"

namespace quellix {

using platform::GameObject;
using platform::Handle;

class csJelly : public platform::Component {
public:
    Handle<GameObject> target;
    Handle<GameObject> InstSphere_front, InstSphere_back;
    bool pending_JellyInstance = false;
    // Only one jelly spreads per hit, whichever gets there first.
    static inline bool instance_added = false;
    Handle<GameObject> jelly_geo;
    float dist = 0.f;

    // The jelly is broken by a run; the caller removes its object.
    void JellyDestroy();
    void JellyAttach();
};

}  // namespace quellix
