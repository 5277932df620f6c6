#pragma once
// On the desktop, where a warning comes from when the player cannot see it: while a
// track warns (csDangerWarning) and its end lies outside the view, an arrow at the edge
// of the HUD points towards that end, flashing with each beep. Of several such tracks it
// points to the one whose chain is nearest its end; with every warning end in view, or
// none warning, it is hidden.
//
// Timing: LateUpdate, after the warnings' Update and the camera's moves.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix::platform {
class Camera;
}

namespace quellix {

class csDangerWarning;

class csDangerArrow : public platform::Component {
public:
    platform::Handle<platform::Camera> cam;
    // The arrow: a UI image drawn pointing along its +x, on a panel facing the camera.
    platform::Handle<platform::GameObject> arrow;
    // How far from the panel's centre the arrow runs, in panel units.
    platform::Vec2 halfExtent{900.f, 470.f};
    // How far inside the view's edge a point still counts as out of sight (a fraction of
    // the half view): an end just at the border is as good as hidden.
    float edgeMargin = 0.06f;

    bool visible() const;
    // The direction the arrow points in, on screen (x right, y up, unit length).
    platform::Vec2 direction() const { return dir_; }
    csDangerWarning* target() const { return target_; }

    // Whether `world` is in the camera's view at this aspect; when it is not, `dir` is the
    // on-screen direction from the view's centre towards it.
    static bool inView(const platform::Camera& cam, const platform::Vec3& world, float aspect, float margin,
                       platform::Vec2& dir);

protected:
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void onBeep(csDangerWarning* track, float strength);

    csDangerWarning* target_ = nullptr;
    platform::Vec2 dir_{0.f};
    float flash_ = 0.f;
};

}  // namespace quellix
