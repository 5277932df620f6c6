#pragma once
// The general-purpose camera rig. On the desktop it keeps a look direction and turns its
// object (the view) smoothly towards it; the gun's sideways swipes turn the look by 25
// degrees. SingleVR asks for single-view rendering, in which the camera follows the
// tracked centre eye's rotation itself (the headset backend puts the main camera there
// every frame), so the rig then leaves the view alone, as it does until it is first
// turned.
//
// Timing: the turn runs in LateUpdate, after the gun has asked for it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace quellix {

class mobile_fps_camera : public platform::Component {
public:
    float turnStep = 25.f;    // degrees per LookLeft / LookRight
    float followSpeed = 6.f;  // how fast the view follows its look direction
    // Degrees to the left of where the view looked when the rig started (negative: right).
    float lookAngle = 0.f;
    bool SingleVR = false;

    void LookLeft();
    void LookRight();
    // Turns the view back to where it looked when the rig started.
    void LookAhead();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    platform::Quat rest_{1.f, 0.f, 0.f, 0.f};
    bool turned_ = false;
};

}  // namespace quellix
