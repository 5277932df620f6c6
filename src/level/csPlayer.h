#pragma once
// The player's ship in a level. It idles (or, in the meteor belt, drives on through the
// asteroids), fires a pair of shots at a sphere that set off a power-up, and in a mine
// level follows the route the mine level gives it every frame, from mine to mine.
//
// In the level types where the ship travels (mine level, meteor belt) the player's view
// rides on the ship: `view` (the rig that holds the camera and the controller) becomes
// the ship's child at `viewOffset` in the first frame, so what the player sees and points
// at goes along.
//
// Timing: the clips are chosen in Update; the route step runs in LateUpdate, after the
// mine level has set the frame's route in its Update, so the ship steers for the route of
// this frame (what the pointer aims from is where the ship stood at the frame's start).
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix::platform {
class Animation;
}

namespace quellix {

using platform::GameObject;
using platform::Handle;

class csPlayer : public platform::Component {
public:
    Handle<platform::Animation> anm;
    static inline platform::Vec3 rout_pos{0.f};
    static inline platform::Quat rout_rot{1.f, 0.f, 0.f, 0.f};
    platform::Quat qlook{1.f, 0.f, 0.f, 0.f};
    float t_dist = 0.f;
    bool atPlace = false;

    // Scene wiring: the rig that carries the camera and the controller, and where it sits
    // on the ship while it rides along.
    Handle<GameObject> view;
    platform::Vec3 viewOffset{0.f, 3.2f, -2.5f};

    static void setRoute(const platform::Vec3& pos, const platform::Quat& rot);

    void onPoweup_Used(platform::Vec3 hit_point);

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    bool routeMode() const;
    void attachView();

    bool viewChecked_ = false;
};

}  // namespace quellix
