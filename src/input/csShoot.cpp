#include "input/csShoot.h"

#include <cmath>
#include <limits>
#include <vector>

#include "input/csBulet.h"
#include "input/csClick.h"
#include "input/csGun.h"
#include "input/mobile_fps_camera.h"
#include "model/LevelShared.h"
#include "model/_Color.h"
#include "model/events.h"
#include "platform/core/PadRepeat.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/UIImage.h"

namespace quellix {

using platform::Vec3;

namespace {

constexpr std::size_t kLeft = static_cast<std::size_t>(platform::MouseButton::Left);
constexpr std::size_t kRight = static_cast<std::size_t>(platform::MouseButton::Right);
constexpr int kSpace = ' ';

// The chain charge a pickup charge of the gun stands for.
const char* chainCharge(const std::string& pickup) {
    if (pickup == "explosion") return "Powerup_Explosion";
    if (pickup == "shock") return "Powerup_Shock";
    if (pickup == "color") return "Powerup_ColorShock";
    return "";
}

void tintParticles(GameObject* fx, const Color& c) {
    if (!fx) return;
    std::vector<platform::ParticleSystem*> systems;
    fx->getComponentsInChildren(systems);
    for (auto* ps : systems) ps->startColor = Color(c.r, c.g, c.b, ps->startColor.a);
}

}  // namespace

Color csShoot::Fire_Color() { return PowerUP.empty() ? Shoot_Color : colorUnderCharge_; }

void csShoot::OnEnable() { whileEnabled(events::dColorChange.connect<&csShoot::onColorChange>(this)); }

void csShoot::Start() {
    Color_id = 0;
    Shoot_Color = Pick_color();
    Next_Color = Pick_color();
    colorUnderCharge_ = Shoot_Color;
    shoot = false;
    look = transform().rotation();
    if (retical_obj) retical_obj->setActive(AimShoot);
}

Color csShoot::Pick_color() {
    const int v = Color_id;
    if (v == 0) {
        Color_id = 1;
        return _Color::Zolta;
    }
    if (v == 1) {
        Color_id = 2;
        return _Color::Plava;
    }
    Color_id = 0;
    return _Color::Crvena;
}

void csShoot::Update() {
    const float dt = engine().time().deltaTime();
    const auto& d = engine().input().desktop;

    shotInput();

    if (preveiwColor) preveiwColor->setColor(Shoot_Color);
    csGun::paintBall(Shoot_Mat.get(), Shoot_Color);
    if (preveiw_NextColor) preveiw_NextColor->setColor(Next_Color);
    csGun::paintBall(Next_Mat.get(), Next_Color);

    if (useGestures) Gestures();

    if (!PowerUP.empty()) {
        if (Shoot_Color != _Color::Crna) colorUnderCharge_ = Shoot_Color;
        Shoot_Color = _Color::Crna;
    }

    if (preveiw_MixColor) preveiw_MixColor->setColor(_Color::MixColors(Shoot_Color, Next_Color));

    if (d.scroll != 0.f) mouse_whele_state = true;
    if (d.virtualPressed("Mix") || d.keyPressed(kSpace)) MixColor();
    if (d.virtualPressed("Switch") || d.buttonPressed[kRight] || mouse_whele_state) Switch();

    // Holding the pull button does what holding the touchpad does in the headset, under
    // the same rule: not while the level blocks clicks or the gun is between shots.
    if (d.virtualHeld("Pull") && csClick::canClick && csClick::canShoot) events::dHoldButton.raise();

    // The arrows belong to the pause and settings screens while they are up.
    auto* rig = LevelShared::isPaused || LevelShared::settingsOpen ? nullptr : gameObject().getComponent<mobile_fps_camera>();
    if (rig) {
        if (d.keyPressed(platform::DesktopState::kKeyLeft)) rig->LookLeft();
        if (d.keyPressed(platform::DesktopState::kKeyRight)) rig->LookRight();
    }

    if (!shoot) look = platform::LookRotation(transform().rotation() * Vec3(-1.f, 0.5f, 1.25f));
    if (GunGrp) {
        platform::Transform& g = GunGrp->transform();
        g.setRotation(platform::Slerp(g.rotation(), look, dt * 9.f));
    }

    if (d.scroll == 0.f) mouse_whele_state = false;
}

void csShoot::shotInput() {
    const auto& d = engine().input().desktop;
    // A press that became a swipe is a gesture, not a shot.
    const bool released = d.buttonReleased[kLeft] && !(useGestures && swipeMade());
    // With held buttons repeating, a held Shoot fires again at the gun's own pace, after
    // the delay any held button waits before it repeats.
    const float dt = engine().time().deltaTime();
    const bool held = d.virtualHeld("Shoot");
    heldFor_ = held ? heldFor_ + dt : 0.f;
    sinceFire_ += dt;
    const bool again = held && engine().input().pad.repeat && heldFor_ >= static_cast<float>(platform::PadRepeat::kDelay) &&
                       sinceFire_ >= kHeldFireInterval;
    if (!(released || d.virtualPressed("Shoot") || again) || shoot) return;
    sinceFire_ = 0.f;

    platform::RaycastHit hit;
    bool hitSomething = false;
    if (AimShoot) {
        if (retical_obj) retical_obj->setActive(true);
        hitSomething = engine().physics().raycast(platform::Ray{transform().position(), transform().forward()}, 500.f, hit);
    } else if (const platform::Camera* cam = engine().renderWorld().mainCamera()) {
        if (retical_obj) retical_obj->setActive(false);
        const platform::Ray ray = cam->screenPointToRay(d.mousePosition, d.viewportSize);
        hitSomething = engine().physics().raycast(ray, std::numeric_limits<float>::infinity(), hit);
    }
    GameObject* target = hitSomething ? hit.gameObject : nullptr;
    // A sphere drawn on the HUD is a picture, not something to shoot at.
    if (target && target->tag() == "ball" && target->layer() == platform::kUILayer) return;

    // Charges of the gun go into the hit of a chain sphere as the chain's own charge.
    // With no moves left a sphere takes no hit (a click on it asks the level for more
    // moves instead): the gun fires nothing and keeps its colors and its charge.
    const bool noShot = target && target->tag() == "ball" && outOfMoves();
    const bool charged = !noShot && target && target->tag() == "ball" && !PowerUP.empty() && *chainCharge(PowerUP) != '\0' &&
                         (LevelShared::levelType() == LevelType::Track || LevelShared::levelType() == LevelType::Mine);
    const std::string chainBefore = LevelShared::POWERUP;
    if (charged) LevelShared::POWERUP = chainCharge(PowerUP);

    csClick* click = engine().findComponent<csClick>();
    const int shotsBefore = LevelShared::ShootCount;
    if (click && !click->gunClick(target, Fire_Color())) {
        if (charged) LevelShared::POWERUP = chainBefore;  // the shot was not taken
        return;
    }
    if (charged) PowerUP.clear();
    if (!target) return;
    engine().log().writeParts("Hit ", target->name());
    if (noShot) return;
    // The tutorial asks for its spheres in an order made for the color cycle: a sphere
    // it refused (no shot counted) leaves the colors as they are.
    advanceOnShot_ = !LevelShared::Tutorial || LevelShared::ShootCount != shotsBefore;
    if (target->tag() == "ball") Shoot(target);
    else Click(target);
    advanceOnShot_ = true;
}

bool csShoot::outOfMoves() {
    const LevelType type = LevelShared::levelType();
    return LevelShared::ShootLeft <= 0 &&
           (type == LevelType::Track || type == LevelType::Mine || type == LevelType::Shooting);
}

void csShoot::Shoot(GameObject* target) {
    if (!target || target->layer() == platform::kUILayer) return;
    // A sphere that ignores clicks (the level is paused) was not shot at.
    if (LevelShared::isPaused) return;
    shoot = true;
    Vec3 from = transform().position();
    if (const platform::Camera* cam = engine().renderWorld().mainCamera()) from = cam->transform().position();
    const Vec3 to = target->transform().position();
    if (glm::length(to - from) > 1e-5f) look = platform::LookRotation(to - from);
    LevelShared::dShoot.raise();

    // The bolt leaves the muzzle for the target at once; the smoke follows the clip.
    const Vec3 muzzle = trShotSmoke ? trShotSmoke->transform().position() : from;
    if (GameObject* bolt = engine().instantiate("laser_bolt", muzzle))
        if (auto* b = bolt->getComponent<csBulet>()) {
            b->target = to;
            b->laser_color = Fire_Color();
        }
    startRoutine(crtShoot(target, advanceOnShot_));
}

platform::Routine csShoot::crtShoot(Handle<GameObject> target, bool advance) {
    co_await platform::wait(0.2f);
    if (target && !target->destroyPending() && target->tag() == "ball") {
        if (!PowerUP.empty()) PowerUP.clear();
        shoot_effect();
    }
    if (advance) {
        Shoot_Color = Next_Color;
        Next_Color = Pick_color();
    }
    co_await platform::wait(0.1f);
    shoot = false;
}

void csShoot::shoot_effect() {
    if (!trShotSmoke) return;
    const platform::Transform& at = trShotSmoke->transform();
    GameObject* fx = engine().instantiate("shoot_smoke", at.position(), at.rotation(), GunGrp.get());
    if (!fx) return;
    fx->transform().setLocalRotation(platform::kIdentity);
    fx->transform().setLocalPosition(Vec3(0.f, 0.f, 3.f));
    fx->transform().setLocalScale(5.f);
    tintParticles(fx, Fire_Color());
}

void csShoot::Click(GameObject* target) {
    if (!target) return;
    const std::string& tag = target->tag();
    if (tag == "btn") {
        LevelShared::dBtn.raise(target->name());
    } else if (tag == "power") {
        LevelShared::dPickupShot.raise(target);
        engine().destroy(target);
    } else if (tag == "jewelry") {
        engine().destroy(target);
    }
}

void csShoot::MixColor() {
    // The tutorial's colors come by themselves, shot after shot.
    if (LevelShared::Tutorial) return;
    const Color m = _Color::MixColors(Shoot_Color, Next_Color);
    if (m == _Color::Crna) return;
    startRoutine(crtMix());
    LevelShared::dMix.raise();
}

platform::Routine csShoot::crtMix() {
    mixColor = _Color::MixColors(Shoot_Color, Next_Color);
    if (trMixSmoke) {
        const platform::Transform& at = trMixSmoke->transform();
        tintParticles(engine().instantiate("mix_steam", at.position(), at.rotation()), mixColor);
    }
    co_await platform::wait(0.2f);
    Shoot_Color = mixColor;
    Next_Color = Pick_color();
}

void csShoot::Switch() {
    if (LevelShared::Tutorial) return;
    startRoutine(crtSwitch());
}

void csShoot::onColorChange() { Switch(); }

platform::Routine csShoot::crtSwitch() {
    co_await platform::wait(0.2f);
    PowerUP.clear();
    Shoot_Color = Next_Color;
    Next_Color = Pick_color();
}

float csShoot::swipeThreshold() const {
    const int width = static_cast<int>(engine().input().desktop.viewportSize.x);
    return static_cast<float>(width / 10) * 0.1f;
}

bool csShoot::swipeMade() const { return glm::length(direction) > swipeThreshold(); }

void csShoot::Gestures() {
    const auto& d = engine().input().desktop;
    if (d.buttonHeld[kLeft]) {
        if (!haveStart) {
            startPos = d.mousePosition;
            haveStart = true;
            directionChosen = false;
        }
        curentPos = d.mousePosition;
        direction = curentPos - startPos;
        return;
    }
    if (haveStart && !directionChosen && swipeMade()) {
        // Window pixels grow downwards; a swipe up is a negative change of y.
        const float dx = direction.x, dy = -direction.y;
        if (std::fabs(dx) > std::fabs(dy)) {
            // The arrows belong to the pause and settings screens while they are up.
    auto* rig = LevelShared::isPaused || LevelShared::settingsOpen ? nullptr : gameObject().getComponent<mobile_fps_camera>();
    if (rig) {
                if (dx > 0.f) rig->LookRight();
                else rig->LookLeft();
            }
        } else if (std::fabs(dx) < std::fabs(dy)) {
            if (dy > 0.f) Switch();
            else MixColor();
        }
    }
    startPos = curentPos = direction = Vec2(0.f);
    haveStart = false;
    directionChosen = true;
}

}  // namespace quellix
