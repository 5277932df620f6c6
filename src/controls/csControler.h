#pragma once
// The hand controller in the scene: this object follows the controller's rotation, a
// model of the controller is shown beside the player's head on the side of the dominant
// hand, and a pointer dot sits where the controller's ray meets the scene, tinted with
// the gun's color. Without a connected controller both are hidden and
// isMissingController tells the menu to show its notice.
//
// A controller tracked in position (6 degrees of freedom) carries this object and the
// model with it, rotation and place; a rotation-only one keeps them at their fixed place
// beside the head. A beam of light runs from the controller to the pointer, fading
// along its length, in the gun's color. Every accepted click gives a short vibration,
// spheres the shot destroys a stronger one.
//
// While a full-view ad suspends the game, the model keeps following the hand but the dot
// and the beam are hidden: the ad draws its own on itself. They come back with the game.
//
// With mouseAim (desktop play) the pointer dot follows the ray from `cam` through the
// mouse instead, by the same distance rule, and the controller model stays hidden.
//
// Timing: the hand is detected in Update; the pose, the ray and the pointer follow in
// LateUpdate, after every other per-frame update (so the pointer input's ray of the next
// frame starts from this frame's pose).
#include <string>

#include "model/LevelShared.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix::platform {
class Camera;
class LineRenderer;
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
    bool laser = true;                      // draw the beam
    Handle<platform::LineRenderer> beam;    // made on Awake when laser is on
    float clickPulse = 0.25f, destroyPulse = 0.8f;  // vibration strengths, 0..1
    bool mouseAim = false;

    // Distance from this object to the pointer in the last frame.
    float pointerDistance() const { return pointerDistance_; }

    void onClick(GameObject* clicked, platform::Color color, const std::string& powerUp);
    void onSphereDestroyed(GameObject* sphere);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void placeBeam(bool on);

    void mousePointer();
    // The pointer's distance along a ray from `from`: to what it hits, kept between 2 and
    // 24.5 units, or 9.5 when it hits nothing.
    float rayDistance(const Vec3& from, const Vec3& dir, Vec3& end);
    float pointerDistance_ = 9.5f;
    Vec3 restPosition_{0.f};  // the fixed place beside the head, from the scene
};

}  // namespace quellix
