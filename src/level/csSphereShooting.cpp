/*
 * Drives one sphere flying at the player in the shooting level. Awake picks a fixed aim point;
 * Update then animates glow and size, moves the sphere, and calls Destroy for damage when it
 * arrives. A click goes from dClick to HitColor, which recolors the sphere or puts it, with others
 * if the charge says so, into the spawner's destroy_list and runs DestroyBall. DestroyBall calls
 * back into the shell and explosion methods here, so the two classes share both sphere lists.
 */
#include "level/csSphereShooting.h"

#include <algorithm>

#include "input/csClick.h"
#include "level/csShooting.h"
#include "model/_Color.h"
#include "model/events.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"

namespace quellix {

using platform::Vec3;

void csSphereShooting::Awake() {
    sphere_scale = 0.f;
    RB = gameObject().getComponent<platform::Rigidbody>();
    collider_ = gameObject().getComponent<platform::SphereCollider>();
    static const Vec3 kOffsets[4] = {{0.f, 0.5f, 0.f}, {0.f, -0.5f, 0.f}, {0.5f, 0.f, 0.f}, {-0.5f, 0.f, 0.f}};
    const int k = engine().random().Range(0, 4);
    const GameObject* cam = engine().findByTag("MainCamera");
    // The aim point is half a unit above, below, right or left of the camera along the world axes.
    // It is taken once, so the sphere does not follow a camera that moves later.
    target = (cam ? cam->transform().position() : Vec3(0.f)) + kOffsets[k];
    if (glm::distance(target, transform().position()) > 1e-6f) transform().lookAt(target);
}

void csSphereShooting::OnEnable() { whileEnabled(events::dClick.connect<&csSphereShooting::dClick>(this)); }

void csSphereShooting::Update() {
    const float dt = engine().time().deltaTime();
    if (platform::MeshRenderer* r = mrndSphere.get()) {
        r->material().setColor(ball_color);
        if (useEmision) {
            // The glow swings between two targets. Lerp only creeps toward its target, so the turn
            // happens 0.05 short of it, at 1.95 and 0.05; waiting for exactly 2 or 0 could take
            // forever.
            if (state == 0) {
                t_emision = 2.f;
                if (emission >= 1.95f) state = 1;
            }
            if (state == 1) {
                t_emision = 0.f;
                if (emission <= 0.05f) state = 0;
            }
        }
        emission = platform::Lerp(emission, t_emision, dt * 3.f);
        // The added 0.5 keeps the ball faintly lit at the bottom of the swing; the factor runs
        // from about 0.5 to 2.5.
        const float glow = emission + 0.5f;
        r->material().setEmission(Color(ball_color.r * glow, ball_color.g * glow, ball_color.b * glow, ball_color.a));
    }

    // Taken from this object's own scale; the eased sphere_scale below changes only the visible
    // ball.
    radius = transform().localScale().x;
    sphere_scale = platform::Lerp(sphere_scale, target_sphere_scale, dt * 9.f);
    if (GameObject* g = geoSphere.get()) g->transform().setLocalScale(sphere_scale);

    // Each frame covers a share of the remaining distance, so the sphere slows as it nears: with
    // speed * dt at 0.01, it moves 1 unit from 100 away but 0.1 from 10. Arrival is therefore a
    // distance of 3, not contact.
    transform().setPosition(platform::Lerp(transform().position(), target, speed * dt));
    dist = glm::distance(transform().position(), target);
    if (dist < 3.f) Destroy();
}

// The end of a sphere that got through: it leaves the spawner's list and costs the player 100
// damage. Both the distance check and the end trigger can call it, and the pending test keeps the
// damage from being dealt twice.
void csSphereShooting::Destroy() {
    if (gameObject().destroyPending()) return;
    if (csShooting* s = shooting.get()) {
        auto& list = s->shooted_spheres;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const Handle<csSphereShooting>& h) { return !h || h.get() == this; }),
                   list.end());
    }
    LevelShared::dTakeDamage.raise(100, true);
    engine().destroy(&gameObject());
}

void csSphereShooting::OnTriggerEnter(platform::Collider& other) {
    const std::string& name = other.gameObject().name();
    if (name == "portal") {
        Apear();
    } else if (name == "end" && !destroy_init) {
        destroy_init = true;
        Destroy();
    }
}

// sphere_scale starts at 0 in Awake, so raising the target here makes the ball grow in over the
// following frames.
void csSphereShooting::Apear() {
    target_sphere_scale = 0.5f;
    if (collider_) collider_->setEnabled(true);
    if (platform::MeshRenderer* r = mrndSphere.get()) r->setEnabled(true);
    isApeared = true;
}

void csSphereShooting::Disapear() {
    target_sphere_scale = 0.f;
    if (collider_) collider_->setEnabled(true);
    if (platform::MeshRenderer* r = mrndSphere.get()) r->setEnabled(false);
}

// range is exclusive: 3 draws ids 1 to 3 and 6 draws ids 1 to 6. With a larger range, a draw past
// the sixth color leaves the ball as it was.
void csSphereShooting::PickColor(int range) {
    const int k = engine().random().Range(0, range);
    if (k >= 0 && k < 6) ball_color = _Color::GetByID(k + 1);
}

void csSphereShooting::dClick(GameObject* _clicked, Color _color, const std::string& /*PowerupOn*/) {
    // The click event reaches all enabled flying spheres, so each must drop the clicks meant for
    // another.
    if (csClick::isPaused || _clicked != &gameObject()) return;
    // Raised before HitColor, so listeners hear of the hit before the sphere changes color or is
    // destroyed.
    events::dBall_hit.raise(_clicked, _color);
    HitColor(_clicked, _color, csClick::PowerUP);
}

void csSphereShooting::appendToBatch(csSphereShooting* s) {
    csShooting* sh = shooting.get();
    if (!sh) return;
    auto& batch = sh->destroy_list;
    // A sphere listed twice would lose two shell layers, or explode and score twice, in one batch.
    if (std::none_of(batch.begin(), batch.end(), [s](const Handle<csSphereShooting>& h) { return h.get() == s; }))
        batch.emplace_back(s);
}

void csSphereShooting::HitColor(GameObject* sphere, Color hitColor, const std::string& powerup) {
    engine().log().write("HitColor!!!");
    if (sphere != &gameObject()) return;
    const bool differs = !(hitColor == ball_color);
    if (differs && powerup.empty()) {
        const Color m = _Color::MixColors(ball_color, hitColor);
        // Crna as the result means the two colors do not mix; the sphere then keeps its color and
        // the shot has no effect on it. A successful mix ends here too and destroys nothing.
        if (!(m == _Color::Crna)) {
            ball_color = m;
            engine().instantiate("shock", transform().position(), platform::kIdentity, &gameObject());
        }
        return;
    }
    csShooting* sh = shooting.get();
    if (differs && powerup == "color") {
        if (!sh) return;
        const Color mine = ball_color;
        // Collects first and resolves afterwards, because DestroyBall erases from shooted_spheres
        // and would invalidate this loop. Four listed spheres of the color, all without shells,
        // give 4 * 10 points and a bonus of 40.
        for (const auto& h : sh->shooted_spheres)
            if (csSphereShooting* s = h.get(); s && s->ball_color == mine) appendToBatch(s);
        sh->DestroyBall();
        return;
    }
    // What remains is a matching color, or an explosion or shock charge on a different one; either
    // way the batch is this one sphere.
    if (differs && powerup != "explosion" && powerup != "shock") return;
    appendToBatch(this);
    if (sh) sh->DestroyBall();
}

void csSphereShooting::ColorExplode() {
    const Vec3 at = transform().position();
    if (!PP_Explosion.empty()) {
        // The effect and the sound are made without this object as parent, since DestroyBall
        // destroys the sphere right after this call.
        if (GameObject* fx = engine().instantiate(PP_Explosion, at)) {
            if (auto* ps = fx->getComponentInChildren<platform::ParticleSystem>()) ps->startColor = ball_color;
        }
    }
    engine().instantiate("audio_ball_hit", at);
}

void csSphereShooting::Add_Shell(const std::string& shell_type) {
    shell_template = "shell/" + shell_type;
    // A second shell replaces the reference; the earlier one stays where it is.
    shell_instance = engine().instantiate(shell_template, transform().position(), transform().rotation(), &gameObject());
    if (GameObject* s = shell_instance.get()) s->transform().setLocalPosition(Vec3(0.f));
}

void csSphereShooting::Add_Soap_Shell() {
    Add_Shell("soap_shell");
    // DestroyBall looks at this flag and not at the shell object, so the shell absorbs a hit even
    // if its template produced nothing.
    soap_shell = true;
}

void csSphereShooting::Add_Wood_Shell() {
    Add_Shell("wood_shell");
    wood_shell = true;
}

void csSphereShooting::Add_Metal_Shell() {
    Add_Shell("metal_shell");
    metal_shell = true;
}

void csSphereShooting::shellOff(bool& flag) {
    flag = false;
    if (GameObject* s = shell_instance.get()) engine().destroy(s);
}

void csSphereShooting::soap_ShellExplosion() { shellOff(soap_shell); }
void csSphereShooting::wood_ShellExplosion() { shellOff(wood_shell); }
void csSphereShooting::metal_ShellExplosion() { shellOff(metal_shell); }

}  // namespace quellix
