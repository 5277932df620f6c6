/*
 * Runs one sphere through its life: it appears on the track, follows its target place, takes hits
 * and explodes. FixedUpdate drives it according to the level type. A click enters at dClick, which
 * passes it to HitColor; outcomeOf decides the result without changing the game, and the same
 * decision serves clickOutcome. On a track the spheres to be destroyed gather in the path's
 * destroy_list before DestroyBalls is called. Sphere_List runs from rear to front and index must
 * match it, so insertions and removals made here are followed by SortIndexes.
 */
#include "track/csSphere.h"

#include <algorithm>
#include <cmath>

#include "effects/csPullwave.h"
#include "effects/csShock.h"
#include "model/ColorGlyph.h"
#include "model/GameSettings.h"
#include "model/LevelShared.h"
#include "model/_Color.h"
#include "model/events.h"
#include "platform/scene/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "track/curve_path.h"

namespace quellix {

using platform::Vec3;

namespace {

bool contains(const std::vector<csSphere*>& list, const csSphere* s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}
}  // namespace

// --- colors and looks ---------------------------------------------------------------------

void csSphere::SelectColor(int id) {
    // An id outside 1 to 6 leaves the present color standing.
    if (id >= 1 && id <= 6) ball_color = _Color::GetByID(id);
}

void csSphere::PickColor(int range) { SelectColor(engine().random().Range(0, range) + 1); }

void csSphere::Disapear() {
    target_sphere_scale = 0.f;
    if (collider_) collider_->setEnabled(true);
    if (mrndGraphic) mrndGraphic->setEnabled(false);
}

// How far out on the sphere its color-vision marks reach, as a share of its radius.
constexpr float kGlyphScale = 0.7f;

void csSphere::BallColor() {
    const bool glyphs = GameSettings::current.colorGlyphs;
    // This is called in every physics step on a track, so the material is touched only when the
    // color or the marks setting has changed.
    if (!mrndGraphic || (ball_color == shownColor_ && glyphs == shownGlyphs_)) return;
    shownColor_ = ball_color;
    shownGlyphs_ = glyphs;
    auto& m = mrndGraphic->material();
    m.setColor(ball_color);
    // With color-vision marks on, the sphere wears its color's marks (none for white).
    const std::string glyph = glyphs ? ColorGlyph::sphereTexture(ball_color) : std::string();
    m.setTexture("_MainTex", glyph);
    m.setFloat("_FacingMap", glyph.empty() ? 0.f : kGlyphScale);
    // A third of the base color glows, so every color reads against space.
    m.setEmission(Color(ball_color.r / 3.f, ball_color.g / 3.f, ball_color.b / 3.f, 1.f));
}

void csSphere::setLookScale(float s) {
    // Without a look shownScale_ is not updated either, so the scale is still applied once the
    // look exists.
    if (!geoGraphic || s == shownScale_) return;
    shownScale_ = s;
    geoGraphic->transform().setLocalScale(s);
}

void csSphere::setInTrack(bool on) {
    inTrack_ = on;
    // A sphere waiting to explode is no longer a target for the pointer.
    if (!on && collider_) collider_->setEnabled(false);
}

// --- lifecycle ----------------------------------------------------------------------------

void csSphere::Awake() { collider_ = gameObject().getComponent<platform::Collider>(); }

void csSphere::OnEnable() {
    whileEnabled(events::dClick.connect<&csSphere::dClick>(this));
    whileEnabled(LevelShared::dPauseSphere.connect<&csSphere::actPauseSphere>(this));
    whileEnabled(LevelShared::dResume.connect<&csSphere::actResume>(this));
    whileEnabled(LevelShared::dPauseTempSphere.connect<&csSphere::actPauseTempSphere>(this));
}

void csSphere::OnDestroy() {
    // However the sphere went (an explosion called directly, its object destroyed), it
    // must not stay behind in its track's list.
    if (curve_path* p = path.get())
        if (p->RemoveSphere(this)) p->SortIndexes();
}

void csSphere::Start() {
    sphere_scale = target_sphere_scale = 0.f;
    const Vec3 at = transform().position();
    const platform::Quat rot = transform().rotation();
    GameObject* look = nullptr;
    if (LevelShared::levelType() == LevelType::MeteorBelt) {
        const int k = engine().random().Range(1, 6);
        look = engine().instantiate("asteroid_" + std::to_string(k), at, rot, &gameObject());
    } else {
        look = engine().instantiate("SphereGeo", at, rot, &gameObject());
        // The look starts at size zero and grows through setLookScale. An asteroid keeps the size
        // it was made with, since FixedUpdate does nothing in a MeteorBelt level.
        if (look) look->transform().setLocalScale(0.f);
    }
    if (look) {
        geoGraphic = look;
        mrndGraphic = look->getComponentInChildren<platform::MeshRenderer>();
        // Hidden before the look existed: it stays hidden until the sphere appears.
        if (mrndGraphic && !isApeared && target_sphere_scale == 0.f && LevelShared::levelType() != LevelType::MeteorBelt)
            mrndGraphic->setEnabled(false);
    }
    // The rolling sound travels with the rear sphere of a chain; flying spheres and
    // asteroids belong to no chain, and each would otherwise start a looping voice.
    if (index == 0 && path && !shooting_sphere) {
        if (GameObject* rolling = engine().instantiate("audio_Rolling", at, platform::kIdentity, &gameObject()))
            if (auto* src = rolling->getComponentInChildren<platform::AudioSource>()) src->play();
    }
}

// --- the physics step -----------------------------------------------------------------------

void csSphere::refreshPause() {
    // A level pause is left for actResume to end. A short pause of 0.25 s begun at time 10 ends in
    // the first later frame whose time has reached 10.25, with 1e-6 of slack for rounding.
    if (!PauseSphere || levelPaused_) return;
    const auto& t = engine().time();
    // A short pause ends in the first frame after it began whose time has reached its end,
    // before that frame's physics steps see it.
    if (t.frameCount() > tempPauseFrame_ && t.time() + 1e-6 >= tempPauseUntil_) PauseSphere = false;
}

void csSphere::FixedUpdate() {
    // Settled first, so that a pause that has run out does not cost this step its movement.
    // BallColor comes last and runs during a pause too, so a freshly mixed color shows even while
    // the sphere stands still.
    refreshPause();
    const LevelType type = LevelShared::levelType();
    if (type == LevelType::Track || type == LevelType::Mine) {
        actPathSphere();
        BallColor();
    } else if (type == LevelType::Shooting) {
        actShootingSphere();
        BallColor();
    }
}

void csSphere::getNeighbors() {
    const curve_path* p = path.get();
    if (!p) return;
    const auto& list = p->Sphere_List;
    const int count = static_cast<int>(list.size());
    // The distances are taken between the places where the spheres are shown, t_position, so 12.0
    // here and 10.2 behind give a _back_distance of 1.8. An end of the chain leaves the fields of
    // its missing neighbour untouched, which is why the aiming code tests index as well as the
    // handle.
    if (index > 0 && index < count) {
        csSphere* b = list[static_cast<std::size_t>(index - 1)];
        if (_back.get() != b) _back = b;
        _back_distance = t_position - b->t_position;
    }
    if (index >= 0 && index < count - 1) {
        csSphere* f = list[static_cast<std::size_t>(index + 1)];
        if (_front.get() != f) _front = f;
        _front_distance = f->t_position - t_position;
    }
}

// The sphere is shown at t_position, which eases towards its target place, position. Neighbours
// are refreshed before anything else because the aiming and the chain reaction below read them.
void csSphere::actPathSphere() {
    curve_path* p = path.get();
    // Out of the chain (collected for destruction) the sphere only waits for its explosion.
    if (!p || !inTrack_) return;
    const float dt = engine().time().deltaTime();

    getNeighbors();

    // Reaching the end does damage and must end the step at once: DestroySphere has taken the
    // sphere off the track and its object is being destroyed. Mine levels skip this test.
    if (LevelShared::levelType() != LevelType::Mine && position >= p->path_length) {
        DestroySphere(!(LevelShared::noShots || LevelShared::Fast_Forward));
        if (!LevelShared::noShots) LevelShared::dTakeDamage.raise(100, true);
        else LevelShared::dTakeDamage.raise(1000, false);
        return;
    }

    // A sphere whose position is still zero or less stays hidden, and isApeared lets the reveal
    // happen only once.
    if (position > 0.f && !isApeared) {
        target_sphere_scale = 2.f;
        if (collider_) collider_->setEnabled(true);
        if (mrndGraphic) mrndGraphic->setEnabled(true);
        isApeared = true;
    }

    // Each step closes a fixed share of the remaining gap. With a step of 0.02 s that share is
    // 0.06, so a sphere growing from 0 towards 2 goes to 0.12 and then to 0.2328.
    sphere_scale = platform::Lerp(sphere_scale, target_sphere_scale, dt * 3.f);
    setLookScale(sphere_scale);

    const Vec3 here = transform().position();
    // Both cases give a direction towards the rear. The rear sphere has nobody behind it, so it
    // uses the line from its front neighbour to itself.
    Vec3 dir(0.f);
    if (index != 0 && _back) dir = _back->transform().position() - here;
    else if (index == 0 && _front) dir = here - _front->transform().position();
    // Along a straight stretch the direction to the neighbour stays put from step to
    // step; the rotation is only worked out again when it has really turned.
    if (dir != Vec3(0.f)) {
        // The comparison is with the direction last used, not with that of the previous step, so a
        // slow drift adds up until it counts. The limit is relative: a squared ratio of 1e-8 is a
        // change of one ten-thousandth of the distance, or 0.0002 for a neighbour 2 units away.
        const Vec3 turn = dir - aimDir_;
        if (glm::dot(turn, turn) > 1e-8f * glm::dot(dir, dir)) {
            aimDir_ = dir;
            sphere_aim = platform::LookRotation(dir);
        }
    }

    // A pulled sphere has caught up with the one behind it. The flags are cleared on the whole
    // chain before the hit, so one contact is counted once; if the colors differ, the pull simply
    // ends here.
    if (atraction_ball && _back_distance <= radius * 1.1f) {
        for (csSphere* s : p->Sphere_List) s->cainBreak = s->Atraction = s->atraction_ball = false;
        if (_back && _back->ball_color == ball_color) {
            // A player's click on a track sets ChainHits back to 0, so the reactions that follow
            // one shot count 1, 2, 3 and so on.
            ++LevelShared::ChainHits;
            engine().log().writeParts("COLOR CHAIN ", LevelShared::ChainHits, " ", LevelShared::ChainIndex);
            events::dCainReaction.raise(LevelShared::ChainHits, here);
            // A hit in the sphere's own color resolves as the destruction of its run, unless the
            // sphere carries a power-up, which then goes off instead.
            HitColor(&gameObject(), ball_color);
            // The hit may have taken this sphere out of the chain, and then it must not be moved
            // any further.
            if (!inTrack_) return;
        }
    }

    // atraction_effect makes this happen once for a pull, and not while the sphere is paused. The
    // score and the short pause follow even when the wave object could not be made.
    if (atraction_ball && !atraction_effect && !PauseSphere) {
        if (GameObject* fx = engine().instantiate("pull_wave", here, transform().rotation())) {
            fx->transform().setLocalScale(1.75f);
            if (auto* wave = fx->getComponent<csPullwave>()) {
                wave->target_a = &gameObject();
                if (_back) wave->target_b = &_back->gameObject();
            }
        }
        atraction_effect = true;
        LevelShared::ChainIndex = index;
        LevelShared::ChainColor = ball_color;
        LevelShared::dAddScore.raise(25, LevelShared::kBonusPoint, &transform());
        LevelShared::dPauseTempSphere.raise(0.25f);
    }

    // Growing, aiming and the chain reaction above go on during a pause; only the movement and the
    // turning below stop.
    if (PauseSphere) return;

    t_position = platform::Lerp(t_position, position, dt * 3.f);
    p->PlaceObject(&gameObject(), t_position);

    static const platform::Quat kQuarterTurn = platform::AngleAxisDegrees(-90.f, platform::kUp);
    // The quarter turn is multiplied on the right, so it acts in the aimed sphere's own frame and
    // not around the world's up axis.
    target_rotation = sphere_aim * kQuarterTurn;
    // A quaternion and its negative are the same rotation, so the test below takes the absolute
    // value of the dot product; otherwise a sphere already in place could look half a turn away.
    const platform::Quat now = transform().rotation();
    // Once the sphere has turned into its place (within a tenth of a degree, where the
    // rounding of unit quaternions starts) there is nothing left to interpolate.
    if (std::fabs(glm::dot(now, target_rotation)) < 1.f - 1e-6f)
        transform().setRotation(platform::Slerp(now, target_rotation, dt * 5.f));
    else if (now != target_rotation)
        transform().setRotation(target_rotation);
}

// A flying sphere heads straight for the player at 2.5 units per second and strikes at 3 units.
// Started 28 units away from a player who stands still, it needs (28 - 3) / 2.5 = 10 s. Without a
// player it still grows, but it does not move.
void csSphere::actShootingSphere() {
    const GameObject* player = LevelShared::static_Player.get();
    const float dt = engine().time().deltaTime();
    sphere_scale = platform::Lerp(sphere_scale, 1.f, dt * 3.f);
    setLookScale(sphere_scale);
    if (!player) return;
    const Vec3 target = player->transform().position();
    transform().setPosition(platform::MoveTowards(transform().position(), target, 2.5f * dt));
    if (glm::distance(transform().position(), target) <= 3.f) {
        DestroySphere(!(LevelShared::noShots || LevelShared::Fast_Forward));
        LevelShared::dTakeDamage.raise(100, true);
    }
}

// --- destruction ----------------------------------------------------------------------------

void csSphere::DestroySphere(bool explosion) {
    // Flying spheres belong to no track and skip the wave count. For the others RemoveSphere has
    // to come before the count is read, since it is the removal of the last sphere that completes
    // the wave.
    if (!shooting_sphere) {
        if (curve_path* p = path.get()) {
            const bool was = p->RemoveSphere(this);
            p->SortIndexes();
            // Only the removal that empties the track finishes its wave, and only once.
            if (was && p->ball_count <= 0 && !p->isClear) {
                p->isClear = true;
                ++LevelShared::completed_waves;
            }
        }
    }
    Explode(explosion);
}

void csSphere::Explode(bool explosion) {
    // Several paths can lead here for one sphere, such as a timed explosion and a direct one, and
    // exploded_ lets only the first raise the events and play the effects.
    if (exploded_) return;
    exploded_ = true;
    if (collider_) collider_->setEnabled(false);
    GameObject& self = gameObject();
    if (explosion) {
        const Vec3 at = transform().position();
        if (!PP_Explosion.empty()) {
            if (GameObject* fx = engine().instantiate(PP_Explosion, at)) {
                std::vector<platform::ParticleSystem*> systems;
                fx->getComponentsInChildren(systems);
                for (auto* ps : systems) ps->startColor = ball_color;
            }
        }
        engine().instantiate("audio_ball_hit", at);
        LevelShared::dSphereDestroyed.raise(&self);
    }
    // Raised for a quiet removal as well, unlike dSphereDestroyed above, which needs an explosion.
    // Both come before the destroy call, so that handlers still receive a usable object.
    events::dBall_Destroyed.raise(&self, ball_color);
    engine().destroy(&self);
}

// ExplodeTimed goes straight to Explode and leaves the list and the wave count alone, while
// DestroyTimed goes through DestroySphere and updates both.
void csSphere::ExplodeTimed(float time) { startRoutine(crtExplosion(time)); }
void csSphere::DestroyTimed(float time) { startRoutine(crt_DestroyTimed(time)); }

platform::Routine csSphere::crtExplosion(float time) {
    co_await platform::wait(time);
    Explode(true);
}

platform::Routine csSphere::crt_DestroyTimed(float time) {
    co_await platform::wait(time);
    DestroySphere(true);
}

void csSphere::ShutDown() {
    if (curve_path* p = path.get()) p->t_speed = 0.f;
    // The delay grows with the index, so the explosions run from the rear to the front: index 0
    // goes after 1.5 s and index 10 after 2.5 s.
    DestroyTimed(1.5f + 0.1f * static_cast<float>(index));
}

std::vector<csSphere*> csSphere::SameNearSpheres() const {
    std::vector<csSphere*> out;
    const curve_path* p = path.get();
    if (!p) return out;
    // The distance is measured in a straight line, not along the track, so a sphere on a
    // neighbouring bend can count. This sphere finds itself too, at distance 0, as long as it is
    // in the list.
    const Vec3 here = transform().position();
    for (csSphere* s : p->Sphere_List)
        if (s->ball_color == ball_color && glm::distance(s->transform().position(), here) <= 2.5f) out.push_back(s);
    return out;
}

// Spreads from sphere to sphere by calling itself on each match that is not yet in shockList. The
// entry must be added before the inner call, or two neighbours would call each other without end.
// Raising sock_time by 0.1 s before each arc makes the arcs follow one another.
void csSphere::ShockSameNear() {
    cainBreak = true;
    for (csSphere* s : SameNearSpheres()) {
        const bool shocked = std::any_of(shockList.begin(), shockList.end(),
                                         [s](const Handle<csSphere>& h) { return h.get() == s; });
        if (shocked) continue;
        shockList.emplace_back(s);
        sock_time += 0.1f;
        startRoutine(crt_shock_long(sock_time, &s->gameObject()));
        s->ShockSameNear();
    }
}

platform::Routine csSphere::crt_shock_long(float delay, Handle<GameObject> target) {
    co_await platform::wait(delay);
    // The target may have been destroyed during the wait, so the handle is tested only now.
    if (!target) co_return;
    if (GameObject* fx = engine().instantiate("shock_long", transform().position()))
        if (auto* shock = fx->getComponent<csShock>()) shock->target = target;
}

// --- pauses ----------------------------------------------------------------------------------

void csSphere::actPauseSphere() {
    // levelPaused_ keeps refreshPause from releasing the sphere when a short pause runs out during
    // the level pause.
    levelPaused_ = true;
    PauseSphere = true;
}

void csSphere::actResume() {
    levelPaused_ = false;
    // A short pause that is still running keeps holding.
    const auto& t = engine().time();
    // This is the opposite of the test in refreshPause, and the two must stay in step. With a
    // short pause lasting until 10.25, a resume at 10.1 keeps the sphere held and one at 11 frees
    // it.
    PauseSphere = t.frameCount() <= tempPauseFrame_ || t.time() + 1e-6 < tempPauseUntil_;
}

void csSphere::actPauseTempSphere(float pause_time) {
    const auto& t = engine().time();
    // Overlapping short pauses hold until the last of them ends.
    tempPauseUntil_ = std::max(tempPauseUntil_, t.time() + static_cast<double>(pause_time));
    // With the frame noted, refreshPause cannot end the pause in the frame that began it, however
    // short the pause is.
    tempPauseFrame_ = t.frameCount();
    PauseSphere = true;
}

// --- hit resolution ---------------------------------------------------------------------------

void csSphere::dClick(GameObject* _clicked, Color _color, const std::string& /*PowerupOn*/) {
    if (LevelShared::isPaused || _clicked != &gameObject()) return;
    // A sphere already collected for destruction is no longer part of the game.
    if (!inTrack_ || exploded_) return;
    auto& log = engine().log();

    // In the tutorial the spheres must be clicked in the order of ClickOrder, and Click_me_id
    // moves on only when the right one is hit. Once the list is used up, only an armed
    // Powerup_Explosion passes. A click turned away here returns before POWERUP is cleared, so the
    // power-up stays armed.
    if (LevelShared::Tutorial) {
        log.writeParts("Guide hit / ", inPowerup);
        auto& order = csSphere::ClickOrder;
        if (csSphere::Click_me_id < static_cast<int>(order.size())) {
            if (order[static_cast<std::size_t>(csSphere::Click_me_id)].get() != this) {
                log.write("not me");
                return;
            }
            ++csSphere::Click_me_id;
            log.write("its me");
        } else if (LevelShared::POWERUP == "Powerup_Explosion") {
            log.write("posledna");
        } else {
            return;
        }
    }

    const LevelType type = LevelShared::levelType();
    if ((type == LevelType::Track || type == LevelType::Mine) && LevelShared::ShootLeft > 0) {
        // The sphere must be armed before HitColor, because hitOnTrack reads the power-up from
        // inPowerup. With nothing armed this empties the field.
        inPowerup = LevelShared::POWERUP;
        LevelShared::ChainHits = 0;
        // Raised before the hit is resolved, so listeners such as csJelly::BallHit still see the
        // sphere as it was when clicked.
        events::dBall_hit.raise(_clicked, _color);
        LevelShared::ShootCount += 1;
        HitColor(_clicked, _color);
    } else if (type == LevelType::Shooting && LevelShared::ShootLeft > 0) {
        events::dBall_hit.raise(_clicked, _color);
        LevelShared::ShootCount += 1;
        HitColor(_clicked, _color);
    } else if (type == LevelType::MeteorBelt) {
        HitColor(_clicked, _color);
    }
    LevelShared::POWERUP.clear();
}

// Answers what dClick would do without doing it: no counter moves and nothing is armed. A gate
// changed in one of the two must be changed in the other, or the pointer will promise a different
// result from the shot.
HitOutcome csSphere::clickOutcome(Color color) const {
    // The gates of dClick, in its order.
    if (LevelShared::isPaused || !inTrack_ || exploded_) return {};
    if (LevelShared::Tutorial) {
        const auto& order = csSphere::ClickOrder;
        if (csSphere::Click_me_id < static_cast<int>(order.size())) {
            if (order[static_cast<std::size_t>(csSphere::Click_me_id)].get() != this) return {};
        } else if (LevelShared::POWERUP != "Powerup_Explosion") {
            return {};
        }
    }
    const LevelType type = LevelShared::levelType();
    if ((type == LevelType::Track || type == LevelType::Mine) && LevelShared::ShootLeft > 0)
        return outcomeOf(color, LevelShared::POWERUP);  // the click arms the sphere first
    if (type == LevelType::Shooting && LevelShared::ShootLeft > 0) return outcomeOf(color, inPowerup);
    if (type == LevelType::MeteorBelt) return outcomeOf(color, inPowerup);
    return {};
}

// The power-up is a parameter because clickOutcome asks before the click has stored it in
// inPowerup. On a track the order of the tests is the order of precedence: a power-up beats a
// matching color, a match beats a mix, and a miss inserts a sphere only if AddBallOnMiss is set.
// _Color::Crna stands for colors that do not mix.
HitOutcome csSphere::outcomeOf(Color hitColor, const std::string& powerup) const {
    HitOutcome o;
    switch (LevelShared::levelType()) {
        case LevelType::Track:
        case LevelType::Mine: {
            const curve_path* p = path.get();
            if (!p || !inTrack_) return o;
            if (!powerup.empty()) {
                o.kind = HitOutcome::Kind::Charge;
                o.charge = powerup;
            } else if (hitColor == ball_color) {
                // The pointer asks every frame: reuse one buffer (main thread only).
                static std::vector<csSphere*> run;
                run.clear();
                // Spheres already waiting in destroy_list are left out, so the count shown covers
                // only what this hit would add.
                runOf(hitColor, p->destroy_list, run);
                o.kind = HitOutcome::Kind::Destroy;
                o.count = static_cast<int>(run.size());
            } else if (const Color m = _Color::MixColors(ball_color, hitColor); m != _Color::Crna) {
                o.kind = HitOutcome::Kind::Mix;
                o.color = m;
            } else if (AddBallOnMiss) {
                o.kind = HitOutcome::Kind::Insert;
                o.color = hitColor;
            }
            return o;
        }
        case LevelType::Shooting:
            if (hitColor == ball_color) {
                o.kind = HitOutcome::Kind::Destroy;
                o.count = 1;
            } else {
                // A failed mix turns a flying sphere black: it can no longer be matched.
                o.kind = HitOutcome::Kind::Mix;
                o.color = _Color::MixColors(ball_color, hitColor);
            }
            return o;
        case LevelType::MeteorBelt:
            o.kind = HitOutcome::Kind::Destroy;
            o.count = 1;
            return o;
        default: return o;
    }
}

void csSphere::HitColor(GameObject* sphere, Color hitColor) {
    if (sphere != &gameObject()) return;
    // Starts the delays of the shock arcs afresh for this hit.
    sock_time = 0.f;
    const LevelType type = LevelShared::levelType();
    if (type == LevelType::Track || type == LevelType::Mine) {
        hitOnTrack(hitColor);
        // hitOnTrack raises dPoweup_Used itself, so going on to the end of this method would raise
        // it twice.
        return;
    }
    if (type == LevelType::Shooting) {
        const HitOutcome o = outcomeOf(hitColor, inPowerup);
        if (o.kind == HitOutcome::Kind::Destroy) {
            ++LevelShared::ShootedSpheres;
            LevelShared::dJewelry_Chance.raise(&transform(), 33);
            DestroySphere(true);
        } else {
            ball_color = o.color;
            makeShock();
        }
    } else if (type == LevelType::MeteorBelt) {
        if (GameObject* fx = engine().instantiate("Meteor_explode", transform().position()))
            fx->transform().setLocalScale(transform().localScale());
        LevelShared::dJewelry_Chance.raise(&transform(), 100);
        LevelShared::dJewelry_Chance.raise(&transform(), 50);
        engine().destroy(&gameObject());
    }
    if (!inPowerup.empty()) events::dPoweup_Used.raise(transform().position());
}

void csSphere::hitOnTrack(Color hitColor) {
    curve_path* p = path.get();
    if (!p || !inTrack_) return;
    // The outcome, the run and the place of an insertion all depend on index, so the numbering is
    // brought up to date before anything is decided.
    p->SortIndexes();
    const HitOutcome o = outcomeOf(hitColor, inPowerup);
    switch (o.kind) {
        case HitOutcome::Kind::Destroy:
            // The run has to be in destroy_list before DestroyBalls is called.
            collectRun(hitColor);
            p->DestroyBalls(0.f);
            break;
        case HitOutcome::Kind::Mix:
            ball_color = o.color;
            makeShock();
            break;
        case HitOutcome::Kind::Insert: insertOnMiss(hitColor); break;
        case HitOutcome::Kind::Charge:
            engine().log().write("BOOM!!!");
            firePowerup();
            break;
        case HitOutcome::Kind::Nothing: break;
    }
    LevelShared::dJewelry_Chance.raise(&transform(), 33);
    if (!inPowerup.empty()) events::dPoweup_Used.raise(transform().position());
}

void csSphere::runOf(const Color& hitColor, const std::vector<csSphere*>& collected,
                     std::vector<csSphere*>& out) const {
    const curve_path* p = path.get();
    const auto& list = p->Sphere_List;
    auto* self = const_cast<csSphere*>(this);
    // The hit sphere always belongs to the run, even when it carries a power-up; take() leaves out
    // other carriers.
    if (!contains(collected, self) && !contains(out, self)) out.push_back(self);
    const int count = static_cast<int>(list.size());
    // Returning true for a power-up carrier of the right color passes over it without ending the
    // run. With the colors red, blue, blue carrying a power-up, blue, green and a blue hit on
    // index 1, the run is indexes 1 and 3, so it counts 2. Red and green stop the walk at either
    // end.
    auto take = [&](csSphere* s) {
        if (s->ball_color != hitColor) return false;
        if (!contains(collected, s) && !contains(out, s) && s->inPowerup.empty()) out.push_back(s);
        return true;
    };
    for (int i = index; i < count; ++i)
        if (!take(list[static_cast<std::size_t>(i)])) break;
    for (int k = index; k >= 0 && k < count; --k)
        if (!take(list[static_cast<std::size_t>(k)])) break;
}

void csSphere::collectRun(const Color& hitColor) {
    // Straight into the track's group: the group is also what the run must not take twice.
    curve_path* p = path.get();
    // Both arguments are the same vector. This works because each search of it has finished before
    // push_back changes it.
    runOf(hitColor, p->destroy_list, p->destroy_list);
}

void csSphere::makeShock() {
    engine().instantiate("shock", transform().position(), platform::kIdentity, &gameObject());
}

void csSphere::insertOnMiss(const Color& hitColor) {
    curve_path* p = path.get();
    LevelShared::ShootCount += 1;  // a miss costs a second shot
    GameObject* o = engine().instantiate("Sphere", transform().position());
    makeShock();
    if (!o) return;
    csSphere* n = o->getComponent<csSphere>();
    if (!n) {
        engine().log().write("Sphere template has no csSphere");
        engine().destroy(o);
        return;
    }
    n->ball_color = hitColor;
    auto& list = p->Sphere_List;
    // The new sphere goes directly in front of this one. For the front sphere of five, index 4,
    // the place is 5, the end of the list, so it is appended; the minimum keeps the iterator
    // within the list.
    const std::size_t at = std::min(static_cast<std::size_t>(index + 1), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), n);
    // Every sphere in front of the new one has moved up by one, so the indexes must be renewed
    // before getNeighbors uses them again.
    p->SortIndexes();
    n->cainBreak = false;
    n->path = p;
    // Setting both places alike puts the sphere there at once instead of letting it glide in from
    // elsewhere. At position 40 with a radius of 2 it starts at 42.
    n->position = n->t_position = position + radius;
    p->PlaceObject(o, n->t_position);
    n->sphere_scale = 0.f;
    if (n->collider_) n->collider_->setEnabled(true);
}

// Each kind fills destroy_list, starts its delayed effects and then passes DestroyBalls a delay no
// shorter than that of its last effect. The caller has already made sure that the path exists.
void csSphere::firePowerup() {
    curve_path* p = path.get();
    const auto& list = p->Sphere_List;
    auto& group = p->destroy_list;
    GameObject* self = &gameObject();
    const Vec3 here = transform().position();

    if (inPowerup == "Powerup_Explosion") {
        // Takes spheres of any color within 7 units in a straight line, this one included, since
        // its own distance is 0.
        for (csSphere* s : list)
            if (glm::distance(s->transform().position(), here) < 7.f) group.push_back(s);
        startRoutine(crt_explosion(0.5f, self));
        p->DestroyBalls(0.5f);
    } else if (inPowerup == "Powerup_Shock") {
        if (!contains(group, this)) group.push_back(this);
        startRoutine(crt_powerup_shock(0.f, self, self));
        static constexpr float kDelays[3] = {0.25f, 0.5f, 0.75f};
        const int count = static_cast<int>(list.size());
        // Up to three touching spheres on each side, whatever their colors.
        for (int k = 1; k <= 3; ++k) {
            // Walks towards the rear and stops at the end of the list or at the first gap of 3
            // units or more. From index 1 it reaches index 0 and then breaks at -1.
            const int j = index - k;
            if (j < 0) break;
            csSphere* s = list[static_cast<std::size_t>(j)];
            if (!(s->_front_distance < 3.f)) break;
            if (!contains(group, s)) group.push_back(s);
            startRoutine(crt_powerup_shock(kDelays[k - 1], self, &s->gameObject()));
        }
        for (int k = 1; k <= 3; ++k) {
            const int j = index + k;
            if (j >= count) break;
            csSphere* s = list[static_cast<std::size_t>(j)];
            // Walking forward, the gap to the previous sphere is the one behind s, so
            // _back_distance takes the place of _front_distance.
            if (!(s->_back_distance < 3.f)) break;
            if (!contains(group, s)) group.push_back(s);
            startRoutine(crt_powerup_shock(kDelays[k - 1], self, &s->gameObject()));
        }
        p->DestroyBalls(1.75f);
    } else if (inPowerup == "Powerup_ColorShock") {
        float d = 0.1f;
        for (csSphere* s : list) {
            // The match is with this sphere's own color, not with the color of the shot. Three
            // matches get their effects at 0.2, 0.3 and 0.4 s, and DestroyBalls is then given 0.4
            // + 1.25 = 1.65 s.
            if (s->ball_color == ball_color && !contains(group, s)) {
                group.push_back(s);
                d += 0.1f;
                startRoutine(crt_color_shock(d, &s->gameObject()));
            }
            // Set on the whole chain, whether or not the color matches.
            s->cainBreak = true;
        }
        p->DestroyBalls(d + 1.25f);
    }
}

// The target is held by handle because it can disappear during the wait. Its position is read
// afterwards, so the effect appears where the sphere is by then.
platform::Routine csSphere::crt_explosion(float shock_time, Handle<GameObject> target) {
    co_await platform::wait(shock_time);
    if (target) engine().instantiate("BombExplosion", target->transform().position());
}

platform::Routine csSphere::crt_powerup_shock(float shock_time, Handle<GameObject> obj_A, Handle<GameObject> obj_B) {
    co_await platform::wait(shock_time);
    // An arc needs both of its ends, so nothing is drawn if either sphere went during the wait.
    if (!obj_A || !obj_B) co_return;
    if (GameObject* fx = engine().instantiate("shock_long", obj_A->transform().position()))
        if (auto* shock = fx->getComponent<csShock>()) shock->target = obj_B;
}

platform::Routine csSphere::crt_color_shock(float shock_time, Handle<GameObject> target) {
    co_await platform::wait(shock_time);
    if (target) engine().instantiate("shock_color", target->transform().position());
}

csSphere* csSphere::ChooseHazardTarget(platform::Engine& e) {
    const std::vector<GameObject*> balls = e.findAllByTag("ball");
    const int n = static_cast<int>(balls.size());
    // With fewer than two balls there is no target, and a hazard that came without one removes
    // itself. With exactly two, index 1 is taken without a random draw.
    if (n < 2) return nullptr;
    const int k = n == 2 ? 1 : e.random().Range(1, n - 1);
    return balls[static_cast<std::size_t>(k)]->getComponent<csSphere>();
}

}  // namespace quellix
