#pragma once
// A rock of an asteroid belt: it orbits the belt's centre about the centre's up axis
// (the other way round unless rotationClockwise) and spins about an axis of its own.
// Set up by BeltSpawner. Runs once per physics step.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix {

class BeltObject : public platform::Component {
public:
    float orbitSpeed = 0.f;     // degrees a second about the centre
    float rotationSpeed = 0.f;  // degrees a second about rotationDirection
    platform::Vec3 rotationDirection{0.f, 1.f, 0.f};
    bool rotationClockwise = false;
    platform::Handle<platform::GameObject> parent;  // the centre

    void SetupBeltObject(float orbit, float spin, platform::GameObject* centre, bool clockwise,
                         const platform::Vec3& spinAxis);

protected:
    void FixedUpdate() override;

private:
    platform::Vec3 spinAxis_{0.f, 1.f, 0.f};
};

}  // namespace quellix
