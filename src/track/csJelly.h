#pragma once
// Space jelly clinging to one sphere of the chain: a run that contains the jellied sphere
// destroys the jelly instead of the sphere.
//
// It lives in the track layer because the chain's destruction calls JellyDestroy and the
// track cannot reach the level layer.
//
// The level makes a jelly far ahead; in Start it picks a sphere of the chain (never the
// first or the last), or gives up when there is none or that sphere is in jelly already.
// A jelly made by spreading comes with its sphere. Every frame, after everything else
// has moved (LateUpdate), it first settles a pending spread, then flies at its sphere or
// sits on it and marks it. It goes when its sphere goes.
//
// Spreading: a player's hit on a sphere free of jelly makes every jelly pending; half a
// second later (held while the chain is still pulling spheres in) the first jelly whose
// frame comes makes one new jelly on a free neighbour of its sphere, front first. A
// sphere exploding from a destruction that broke a jelly cancels every pending spread.
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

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

    static constexpr float kSpeed = 100.f;  // units per second towards its sphere
    static constexpr float kContact = 1.f;  // closer than this it sits on the sphere
    static constexpr float kSpreadDelay = 0.5f;

    // The jelly is broken by a run; the caller removes its object.
    void JellyDestroy();
    void JellyAttach();

    // --- handlers -----------------------------------------------------------------------
    void BallHit(GameObject* _ball, platform::Color _color);
    void BallDestroyed(GameObject* _ball);

protected:
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

private:
    // Makes a jelly on the sphere unless it is gone, out of the chain or in jelly.
    bool spreadTo(const Handle<GameObject>& sphere);

    float inst_pending_time = 0.f;
    bool attached = false;
};

}  // namespace quellix
