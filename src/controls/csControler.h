#pragma once
// The hand controller in the scene: this object follows the controller's rotation, a
// model of the controller is shown beside the player's head on the side of the dominant
// hand, and a pointer dot sits where the controller's ray meets the scene, tinted with
// the gun's color. Without a connected controller both are hidden and
// isMissingController tells the menu to show its notice.
//
// Timing: the hand is detected in Update; the pose, the ray and the pointer follow in
// LateUpdate, after every other per-frame update (so the pointer input's ray of the next
// frame starts from this frame's pose).
#include "model/LevelShared.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix::platform {
class Camera;
class UIImage;
class UIText;
}  // namespace quellix::platform

namespace quellix {

using platform::GameObject;
using platform::Handle;
using platform::Vec3;

class csControler : public platform::Component {
public:
    Handle<GameObject> Pointer;
    Vec3 point{0.f};
    Handle<platform::UIImage> rimg;  // taken from Pointer when the controller wakes
    Vec3 pointer_vec{0.f};
    Handle<GameObject> joystick_obj;
    bool afect_color = true;
    Vec3 mouse_pos{0.f};
    static inline Vec3 navigation_VR_vec{0.f};
    Vec3 navigation_VR_vec2{0.f};
    static inline Vec3 navigation_Mouse_vec{0.f};
    float Tilt_value = 0.f;
    Vec3 screen_pos{0.f};
    Handle<platform::Camera> cam;
    int HandSetup = 0;  // 1 right hand, -1 left hand, 0 no controller
    Handle<platform::UIText> info;
    static inline bool& isMissingController = LevelShared::isMissingController;

    // Distance from this object to the pointer in the last frame.
    float pointerDistance() const { return pointerDistance_; }

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    float pointerDistance_ = 9.5f;
};

}  // namespace quellix
