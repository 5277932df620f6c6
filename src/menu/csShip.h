#pragma once
// The ship of the menu scene: it waits at home, flies to the cluster the player selects
// and back when the cluster is left, and when a level starts it is given a far target
// and accelerates off toward it.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix {

using platform::GameObject;
using platform::Handle;
using platform::Quat;
using platform::Vec3;

class csShip : public platform::Component {
public:
    Vec3 ship_home{0.f};
    Handle<GameObject> target_cluster;
    Quat look_rot{1.f, 0.f, 0.f, 0.f};
    bool hasCluster = false;
    Vec3 ship_target{0.f};
    Vec3 target_offset{0.f, 21.f, 21.f};
    bool forcet_target = false;
    Vec3 look_dir = platform::kForward;
    float acc = 15.f;

    // --- handlers ------------------------------------------------------------------------
    void onCluster(GameObject* _cluster);
    void onDeselect();
    void onSet_Ship_target(Vec3 _vector);

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
};

}  // namespace quellix
