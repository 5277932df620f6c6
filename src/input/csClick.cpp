/*
 * Update reopens the shot gate on a timer, takes input from either the controller or the mouse
 * while clicks pass, and eases the shown color towards the one a click carries. Both input paths
 * cast a ray and raise events with the object it hits. The gate (canShoot, canClick), PowerUP and
 * Shoot_Color are static, so the desktop gun and the other desktop controls work with the same
 * state. Taking a shot closes the gate and zeroes ShootTime; only the timer in Update opens it
 * again.
 */
#include "input/csClick.h"

#include <limits>

#include "input/csShoot.h"
#include "model/_Color.h"
#include "model/events.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"
#include "platform/scene/UIImage.h"

namespace quellix {

void csClick::OnEnable() {
    whileEnabled(events::dColorChange.connect<&csClick::ColorChange>(this));
    whileEnabled(events::dBall_hit.connect<&csClick::ColorChangeOnHit>(this));
    whileEnabled(LevelShared::dPowerUp.connect<&csClick::PowerUp>(this));
    whileEnabled(LevelShared::dPauseSphere.connect<&csClick::Paused>(this));
    whileEnabled(LevelShared::dResume.connect<&csClick::Resumed>(this));
}

void csClick::Start() {
    isPaused = false;
    canShoot = true;
    canClick = true;
    cShoot = Pick_color();
}

Color csClick::Pick_color() {
    // The id moves before it is read: from its initial 1, the call in Start gives color 2, the
    // next gives 3, and then 4 wraps to 1.
    Color_id += 1;
    const LevelType type = LevelShared::levelType();
    if (type == LevelType::Track || type == LevelType::Shooting || type == LevelType::Mine) {
        if (Color_id > 3) Color_id = 1;
        return _Color::GetByID(Color_id);
    }
    return _Color::Bela;
}

void csClick::Update() {
    const float dt = engine().time().deltaTime();
    // Published before this frame's easing, so readers of Shoot_Color get the shown color as it
    // stood at the end of the last Update.
    Shoot_Color = cp_Shoot;
    if (gun) cShoot = csShoot::Shoot_Color;

    ShootTime += dt;
    // The timer also runs while the gate is open, which is why each shot must zero it: left at
    // 0.12 s, it would reopen the gate after about 0.005 s instead of 0.125 s.
    if (ShootTime > ShootInterval) {
        canShoot = true;
        ShootTime = 0.f;
    }

    // Presses and releases made while the gate is shut are dropped, not kept for later.
    if (canClick && canShoot) {
        if (Headset_Control) controllerEvents();
        else mouseEvents();
    }

    cp_Shoot = platform::Lerp(cp_Shoot, cShoot, dt * 9.f);
    if (rimg_Shoot) rimg_Shoot->setColor(cp_Shoot);
}

bool csClick::castController(platform::RaycastHit& hit) {
    if (!Controler_obj) return false;
    const platform::Transform& t = Controler_obj->transform();
    return engine().physics().raycast(platform::Ray{t.position(), t.forward()}, rayLength, hit);
}

void csClick::controllerEvents() {
    const auto& vr = engine().input().vr;
    // The touchpad events need no target, so they are raised before the cast and whatever it hits.
    if (vr.touchpadHeld) events::dHoldButton.raise();
    if (vr.touchpadPressed) events::dColorChange.raise();

    platform::RaycastHit hit;
    const bool hitSomething = castController(hit);
    if (hitSomething && useHover) events::dHover.raise(hit.gameObject);
    if (hitSomething && useHold && vr.triggerHeld) events::dHold.raise(hit.gameObject);
    if (vr.triggerPressed) {
        // Even a shot into nothing spends the rate limit.
        canShoot = false;
        ShootTime = 0.f;
        if (hitSomething) events::dClick.raise(hit.gameObject, cShoot, PowerUP);
    }
}

void csClick::mouseEvents() {
    const auto& d = engine().input().desktop;
    if (!cam) return;
    const platform::Ray ray = cam->screenPointToRay(d.mousePosition, d.viewportSize);
    platform::RaycastHit hit;
    const bool hitSomething = engine().physics().raycast(ray, std::numeric_limits<float>::infinity(), hit);
    const std::size_t left = static_cast<std::size_t>(platform::MouseButton::Left);
    // The mouse ray has no length limit: rayLength bounds only the hover here, while hold and
    // click reach an object at any distance.
    if (hitSomething && useHover && hit.distance <= rayLength) events::dHover.raise(hit.gameObject);
    // A gamepad's fire buttons hold like the left button.
    const bool held = d.buttonHeld[left] || d.virtualHeld("Fire1");
    if (hitSomething && useHold && held) events::dHold.raise(hit.gameObject);
    if (d.buttonReleased[left] && !gun) {
        canShoot = false;
        ShootTime = 0.f;
        if (hitSomething) events::dClick.raise(hit.gameObject, cShoot, PowerUP);
    }
}

// A null hit still returns true and spends the rate limit; only the click event is left out.
bool csClick::gunClick(GameObject* hit, const Color& color) {
    if (!canClick || !canShoot) return false;
    canShoot = false;
    ShootTime = 0.f;
    if (hit) events::dClick.raise(hit, color, PowerUP);
    return true;
}

void csClick::advanceColor() {
    engine().log().write("ColorChange()");
    cShoot = Pick_color();
    // A running warning clip is not cut off, though the color has already advanced. The rewind
    // makes the default clip start over when colors change in quick succession.
    if (anmShoot && !anmShoot->isPlaying("ShotsWarning")) {
        const std::string clip = anmShoot->defaultClip;
        if (!clip.empty()) {
            anmShoot->rewind(clip);
            anmShoot->play(clip);
        }
    }
}

void csClick::ColorChange() {
    // In the tutorial the gun changes color by itself after every hit; a desktop gun
    // changes its own.
    if (LevelShared::Tutorial || gun) return;
    advanceColor();
}

// Counterpart of ColorChange: without a gun, just one of the two handlers advances the color, this
// one in the tutorial and the other elsewhere. With a gun, neither does.
void csClick::ColorChangeOnHit(GameObject* /*_ball*/, Color /*_color*/) {
    if (LevelShared::Tutorial && !gun) advanceColor();
}

void csClick::PowerUp(const std::string& type) {
    PowerUP = type;
    if (anmShoot) anmShoot->play("powerup_ui");
}

void csClick::Paused() { isPaused = true; }
void csClick::Resumed() { isPaused = false; }

}  // namespace quellix
