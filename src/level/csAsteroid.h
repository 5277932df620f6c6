#pragma once
// A drifting asteroid of the backdrops: a physics body pushed steadily towards where the
// player was when it appeared, growing in from nothing, and removed 50 units behind the
// player. It has no game effect.
//
// Timing: the push and the growth run in FixedUpdate, once per physics step.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix::platform {
class Rigidbody;
}

namespace quellix {

class csAsteroid : public platform::Component {
public:
    platform::Handle<platform::Rigidbody> RB;
    platform::Vec3 force_dir{0.f};
    float t_scale = 1.f;
    float force = 0.f;

protected:
    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace quellix
