#pragma once
// Spins its object about an axis of its own at a steady rate, in degrees a second; with
// useRandom each object draws its own rate and direction (a factor from -1 to 1) when it
// is made, so a group of props does not turn in step.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix {

class csLocalRotation : public platform::Component {
public:
    platform::Handle<platform::GameObject> sphere;  // kept for the scenes that set it; not used
    float rotate_speed = 90.f;
    bool useRandom = false;
    float rand_val = 1.f;
    platform::Vec3 axis{1.f, 0.f, 0.f};

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace quellix
