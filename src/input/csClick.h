#pragma once
// The pointer input of a level scene: casts the controller's ray once a frame and turns
// trigger and touchpad into hover, hold, click and color-change events carrying the
// object the ray hits; a click also carries the gun's color and the armed power-up name.
// It owns the gun color of the main game (a cycle through the three primaries advanced
// by the touchpad) and limits the rate of fire to one shot per ShootInterval.
//
// Controller mode casts from Controler_obj along its forward axis; mouse mode (when
// Headset_Control is off) casts from `cam` through the mouse position, so a desktop
// player clicks with the left button (the click is its release).
//
// With a desktop gun wired (`gun`), the gun owns the color: the color a click carries and
// the displayed color follow the gun's, the touchpad's color cycle is left alone, and
// clicks come from the gun's shots (gunClick) instead of the button's release, under the
// same rate limit and the same block by the level.
//
// Timing: everything happens in Update. The controller object's rotation is set by the
// controller pointer after all Updates, so the ray of a frame follows the pose of the
// frame before.
#include <string>

#include "model/LevelShared.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/physics/Physics.h"

namespace quellix::platform {
class Camera;
class UIImage;
class Animation;
}  // namespace quellix::platform

namespace quellix {
class csShoot;
}

namespace quellix {

using platform::Color;
using platform::GameObject;
using platform::Handle;

class csClick : public platform::Component {
public:
    Color cShoot{1.f, 1.f, 1.f, 1.f};    // the color a click carries
    Color cp_Shoot{1.f, 1.f, 1.f, 1.f};  // the displayed gun color, following cShoot
    int Color_id = 1;
    float ShootTime = 0.f;
    float ShootInterval = 0.125f;
    bool Headset_Control = true;
    Handle<GameObject> Controler_obj;
    Handle<platform::Camera> cam;
    bool useHover = true, useHold = true;
    Handle<platform::UIImage> rimg_Shoot;
    Handle<platform::Animation> anmShoot;  // clips "ShotsWarning", "powerup_ui" and a default
    float rayLength = 1000.f;
    Handle<csShoot> gun;  // the desktop gun, when one shoots in this scene

    static inline bool canShoot = true;
    static inline bool canClick = true;
    // Shared with the spheres, which ignore clicks while the level is paused.
    static inline bool& isPaused = LevelShared::isPaused;
    static inline std::string PowerUP;
    static inline Color Shoot_Color{1.f, 1.f, 1.f, 1.f};

    Color Pick_color();
    // A shot of the desktop gun at `hit` (null when it hit nothing): raises the click with
    // `color` when clicks pass now, and spends the rate limit. false when the click was
    // not taken (the level blocks clicks, or the last shot is too recent).
    bool gunClick(GameObject* hit, const Color& color);

    // --- handlers -----------------------------------------------------------------------
    void ColorChange();
    void ColorChangeOnHit(GameObject* _ball, Color _color);
    void PowerUp(const std::string& type);
    void Paused();
    void Resumed();

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void controllerEvents();
    void mouseEvents();
    void advanceColor();
    bool castController(platform::RaycastHit& hit);
};

}  // namespace quellix
