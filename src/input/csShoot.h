#pragma once
// The gun of mouse, keyboard and gamepad play. It holds two color slots, the current
// color and the next one, fed from the cycle yellow, blue, red; the player shoots,
// switches to the next color (the current one is discarded) or mixes the two into a
// secondary. Colors change 0.2 s after the action that changes them.
//
// A shot aims along a ray (TapShoot: from the main camera through the pointer; AimShoot:
// from the gun along its forward axis, up to 500 units). What the ray hits is clicked
// through the pointer input (csClick::gunClick), so spheres, buttons and jewels resolve
// the hit themselves exactly as they do for the headset's trigger, with the rate limit
// and the level's click block; the gun then plays its part: a shot at a sphere turns the
// model, raises dShoot, shows the muzzle smoke and a laser bolt and advances the colors; a
// shot at a power-up pickup activates it. While a shot is in progress (0.3 s) no other
// shot is taken; switches and mixes are never blocked.
//
// Inputs: left button released (unless the press was a swipe), "Shoot" pressed (held, and
// with Input::pad.repeat on, again every kHeldFireInterval after the repeat delay); "Switch"
// pressed, the right button, the wheel, a click on the shoot button (dColorChange), a
// swipe up; "Mix" pressed, Space, a swipe down; swipes left and right turn the camera rig
// (mobile_fps_camera on the same object); "Pull" held pulls the chain (dHoldButton).
//
// In the tutorial the colors come by themselves: switches and mixes do nothing, and a
// sphere the tutorial refuses leaves the colors as they are.
//
// An armed pickup charge (PowerUP) shows the current color black. The shot that empties
// it carries the charge into the sphere's hit (the chain charge of the same effect), and
// the color underneath the charge for levels that do not read charges.
//
// Timing: all input in Update; the color changes run as routines.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace quellix::platform {
class MeshRenderer;
class UIImage;
}  // namespace quellix::platform

namespace quellix {

using platform::Color;
using platform::GameObject;
using platform::Handle;
using platform::Vec2;

class csShoot : public platform::Component {
public:
    static inline Color Shoot_Color{1.f, 1.f, 0.f, 1.f};  // the current color (yellow at the start)
    static inline Color Next_Color{0.f, 0.f, 1.f, 1.f};   // the next color (blue)
    // In the tutorial the colors come by themselves: switches and mixes do nothing, and a
// sphere the tutorial refuses leaves the colors as they are.
//
// An armed pickup charge: "explosion", "shock" or "color"; empty when none.
    static inline std::string PowerUP;

    int Color_id = 0;
    bool shoot = false;  // a shot at a sphere is in progress
    // A held Shoot, with held buttons repeating, fires at this steady pace: one shot's
    // time (0.2 s to the hit, 0.1 s after).
    static constexpr float kHeldFireInterval = 0.3f;
    platform::Quat look{1.f, 0.f, 0.f, 0.f};
    Color mixColor{0.f, 0.f, 0.f, 1.f};

    bool useGestures = true;
    bool TapShoot = true, AimShoot = false;

    Handle<platform::UIImage> preveiwColor, preveiw_NextColor, preveiw_MixColor;
    Handle<platform::MeshRenderer> Shoot_Mat, Next_Mat;
    Handle<GameObject> trShotSmoke, trMixSmoke, GunGrp, retical_obj;

    // Swipe state, in window pixels.
    Vec2 startPos{0.f}, curentPos{0.f}, direction{0.f};
    bool haveStart = false, directionChosen = true;
    bool mouse_whele_state = false;

    // The color a shot fires: the current color, or while a charge shows black, the
    // color that was current when it was armed.
    static Color Fire_Color();

    Color Pick_color();
    // No moves are left in a level whose spheres cost one: a click on a sphere is no shot.
    static bool outOfMoves();
    void Shoot(GameObject* target);
    void Click(GameObject* target);
    void MixColor();
    void Switch();

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void onColorChange();
    void shotInput();
    void Gestures();
    bool swipeMade() const;
    float swipeThreshold() const;
    void shoot_effect();
    platform::Routine crtShoot(Handle<GameObject> target, bool advance);
    platform::Routine crtMix();
    platform::Routine crtSwitch();

    bool advanceOnShot_ = true;
    float heldFor_ = 0.f;     // how long Shoot has been held
    float sinceFire_ = 1e9f;  // since the last shot taken
    static inline Color colorUnderCharge_{1.f, 1.f, 0.f, 1.f};
};

}  // namespace quellix
