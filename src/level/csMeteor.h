#pragma once
// A meteor strike: it picks a sphere of the level (never the first or the last one found)
// when it is made, flies at it at 75 units per second and, on arrival, hits it and its two
// chain neighbours with the target's color, using no move. It disappears without effect
// when its target is gone, or at once when the target sits in a cage.
//
// Timing: the flight runs in LateUpdate, after every per-frame update, so it sees where
// the target was placed this frame.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix {

using platform::GameObject;
using platform::Handle;

class csMeteor : public platform::Component {
public:
    bool useMeteor = false;
    Handle<GameObject> target;
    platform::Vec3 target_dir{0.f};
    float dist = 0.f;
    platform::Quat rot{1.f, 0.f, 0.f, 0.f};

    static constexpr float kSpeed = 75.f;

    void MeteorHit();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void strike();
};

}  // namespace quellix
