#pragma once
// A laser bolt: a short-lived streak that flies from the gun's muzzle towards the point
// it was fired at. Purely a look; the hit was resolved when the shot was taken.
//
// Whoever makes it sets target and laser_color before its first frame. Start paints the
// bolt, turns it to the target and schedules its end 0.25 s later; it then moves 100
// units a second along its own forward axis, after the other updates of the frame.
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix::platform {
class MeshRenderer;
}

namespace quellix {

class csBulet : public platform::Component {
public:
    platform::Vec3 target{0.f};
    platform::Color laser_color{1.f, 1.f, 1.f, 1.f};
    platform::Handle<platform::MeshRenderer> laser_geo;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    platform::Routine crtEnd();
};

}  // namespace quellix
