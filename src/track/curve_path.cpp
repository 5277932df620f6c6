/*
 * Runs a chain of balls along a path built from the positions of the child objects. Sphere_List is
 * ordered from the rear: element 0 is the driven ball, and the others are placed from the ball
 * behind them. A physics step renumbers the list, then DriveTrack settles which balls are loose or
 * pulled and moves them. Events change the target speed, push the rear ball, or add and remove
 * balls. Hits are gathered in destroy_list and resolved by DestroyBalls, which opens the gap that
 * later DriveTrack passes may close.
 */
#include "track/curve_path.h"

#include <algorithm>

#include "model/Level.h"
#include "model/LevelShared.h"
#include "model/_Color.h"
#include "model/events.h"
#include "platform/core/Engine.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/UIRect.h"
#include "track/csEnemyCage.h"
#include "track/csJelly.h"
#include "track/csSphere.h"
#include "track/csWave_UI_Progress.h"

namespace quellix {

using platform::Vec3;

// --- geometry ---------------------------------------------------------------------------

void curve_path::RefreshGeometry() {
    // Points 0, 10 and 30 units along a line give cumulative_ 0, 10, 30 and two unit directions,
    // one per segment. Moving a child later has no effect on PointAt until this runs again.
    points_.clear();
    cumulative_.clear();
    directions_.clear();
    for (GameObject* c : gameObject().children()) points_.push_back(c->transform().position());
    Path_Points_Count = static_cast<int>(points_.size());
    // Summed segment by segment in single precision, as the placing walk would.
    float total = 0.f;
    if (!points_.empty()) cumulative_.push_back(0.f);
    for (std::size_t k = 0; k + 1 < points_.size(); ++k) {
        const Vec3 d = points_[k + 1] - points_[k];
        const float len = glm::length(d);
        total += len;
        cumulative_.push_back(total);
        // Two points on the same spot get a zero direction, which avoids dividing by a zero
        // length.
        directions_.push_back(len > 0.f ? d / len : Vec3(0.f));
    }
    path_length = total;
}

// Finds the segment by binary search and measures back from its end point. With cumulative_ 0, 10,
// 30, a tPos of 12 picks the point at 30 and steps 18 back. A negative tPos extends the first
// segment backwards. Returns false, with out untouched, for fewer than two points or once tPos
// reaches the path length.
bool curve_path::PointAt(float tPos, Vec3& out) const {
    if (points_.size() < 2) return false;
    // The first segment whose end lies beyond tPos.
    const auto it = std::upper_bound(cumulative_.begin() + 1, cumulative_.end(), tPos);
    if (it == cumulative_.end()) return false;
    const std::size_t k1 = static_cast<std::size_t>(it - cumulative_.begin());
    out = points_[k1] + directions_[k1 - 1] * (tPos - cumulative_[k1]);
    return true;
}

// Leaves the object where it stands when tPos has no place on the path.
void curve_path::PlaceObject(GameObject* obj, float tPos) {
    if (!obj) return;
    Vec3 p;
    if (PointAt(tPos, p)) obj->transform().setPosition(p);
}

// --- lifecycle ----------------------------------------------------------------------------

void curve_path::Awake() {
    RefreshGeometry();
    if (GameObject* vis = engine().instantiate("Path_Visualise")) {
        path_vis = vis;
        visParticles_ = vis->getComponentInChildren<platform::ParticleSystem>();
    }
    // Three quarters of the path per second: 200 units give 150. crt_InitialSpeed holds it as the
    // target for one second.
    init_speed = Path_Points_Count < 2 ? 0.f : path_length / 10.f * 7.5f;
    if (const Level* l = LevelShared::currentLevel()) ColorRange = l->Color_Range;
    // Slow and freeze act on the newest track only.
    LevelShared::dSlow.clear();
    LevelShared::dFreeze.clear();
    LevelShared::dSlow.attach<&curve_path::actSlow>(this);
    LevelShared::dFreeze.attach<&curve_path::actFreeze>(this);
}

void curve_path::OnEnable() {
    whileEnabled(LevelShared::dPauseSphere.connect<&curve_path::actPause>(this));
    whileEnabled(LevelShared::dResume.connect<&curve_path::actResume>(this));
    whileEnabled(LevelShared::dNoShoots.connect<&curve_path::NoShoots>(this));
    whileEnabled(LevelShared::dFastForward.connect<&curve_path::actFastForward>(this));
    whileEnabled(events::dHold.connect<&curve_path::onHold>(this));
    whileEnabled(events::dHoldButton.connect<&curve_path::onHoldButton>(this));
    whileEnabled(LevelShared::dAddSpheres.connect<&curve_path::actAddSpheres>(this));
    whileEnabled(curve_path::dAddPowerup.connect<&curve_path::AddPowerup>(this));
    whileEnabled(curve_path::dDestrpySphere.connect<&curve_path::DestroySingleBall>(this));
}

void curve_path::OnDestroy() {
    // Slow and freeze stay attached while the track lives; a destroyed track must not be
    // left in them (a newer track has usually replaced it already, then this does nothing).
    LevelShared::dSlow.detach<&curve_path::actSlow>(this);
    LevelShared::dFreeze.detach<&curve_path::actFreeze>(this);
    if (path_vis) engine().destroy(path_vis.get());
}

// --- feeding ------------------------------------------------------------------------------

csSphere* curve_path::makeSphere(const Vec3& at) {
    // The new ball knows its track but is not in Sphere_List yet; the caller inserts it and must
    // expect null.
    GameObject* o = engine().instantiate("Sphere", at);
    if (!o) return nullptr;
    csSphere* s = o->getComponent<csSphere>();
    if (!s) {
        engine().log().write("Sphere template has no csSphere");
        engine().destroy(o);
        return nullptr;
    }
    s->path = this;
    return s;
}

void curve_path::FeedTrack() {
    engine().log().write("GenTrack()");
    // Cleared so that SortIndexes numbers the balls again after an earlier wave has ended.
    isClear = false;
    isFinish = false;
    // New spheres start where their track stands, not at the world's origin: every track
    // of a level feeding spheres there would stack them all on one point, and each new
    // collider would have to be checked against every sphere already made.
    const Vec3 home = transform().position();
    if (!ColorSequence.empty()) {
        int a = 1;
        for (int id : ColorSequence) {
            csSphere* s = makeSphere(home);
            if (!s) continue;
            s->SelectColor(id);
            s->Disapear();
            // With radius 2 the balls stand at 2, 4, 6. One that could not be made leaves no hole,
            // because a advances only after success.
            s->position = s->t_position = radius * static_cast<float>(a);
            // Numbered at once so that only the true rear sphere carries the rolling sound.
            s->index = static_cast<int>(Sphere_List.size());
            Sphere_List.push_back(s);
            ++a;
        }
    } else {
        for (int i = 0; i < capacity; ++i) {
            csSphere* s = makeSphere(home);
            if (!s) continue;
            s->PickColor(ColorRange);
            s->Disapear();
            // All share one start before the path, -60 for a capacity of 30; DriveTrack then
            // spreads them one radius apart, from the rear ball forward.
            s->position = -2.f * static_cast<float>(capacity);
            s->index = static_cast<int>(Sphere_List.size());
            Sphere_List.push_back(s);
        }
    }
    initTrack();
    // AddSpheres and AddPowerup refuse requests while this is false.
    InitFeed = true;
}

void curve_path::initTrack() {
    isInit = true;
    if (LevelShared::levelType() == LevelType::Track) startRoutine(crt_InitialSpeed());
}

// --- the physics step ---------------------------------------------------------------------

void curve_path::SortIndexes() {
    // Once a wave is cleared, the numbering stops and the next step reports isFinish. DestroyBalls
    // therefore calls this before it sets isClear, which leaves ball_count at 0.
    if (isClear) {
        isFinish = true;
        return;
    }
    const int n = static_cast<int>(Sphere_List.size());
    for (int i = 0; i < n; ++i) Sphere_List[static_cast<std::size_t>(i)]->index = i;
    ball_count = n;
}

void curve_path::FixedUpdate() {
    const float dt = engine().time().deltaTime();
    // PullSpheres sets Holding between steps. A step without it lets hold_time run down gradually
    // instead of dropping to zero at once.
    if (!Holding) hold_time = std::max(0.f, hold_time - dt);
    Holding = false;

    if (!PauseTrack) {
        SortIndexes();
        DriveTrack();
    }

    path_vis_pos += dt * static_cast<float>(path_vis_dir) * 12.5f;
    // The direction flips only after the limit is passed. Beyond the end PointAt has no place, so
    // the marker waits at its last spot until it is back below path_length.
    if (path_vis_pos > path_length) path_vis_dir = -1;
    if (path_vis_pos < 0.f) path_vis_dir = 1;
    if (path_vis) PlaceObject(path_vis.get(), path_vis_pos);

    if (LevelShared::levelType() == LevelType::Mine && ball_count > 0 && !Sphere_List.empty()) {
        // Overrides the driven rear position, even while the track is paused. With radius 2,
        // length 100 and 10 balls, the rear sits at 40 and the front near 58, roughly centred on
        // 50.
        mid_offset = path_length * 0.5f - static_cast<float>(ball_count);
        Sphere_List.front()->position = mid_offset;
    }

    if (visParticles_) {
        // The marker runs through the chain; its dots would lie over the spheres there
        // (sprites are drawn after them), so it leaves no trail inside the chain.
        bool inChain = false;
        if (!Sphere_List.empty()) {
            float lo = Sphere_List.front()->position, hi = lo;
            for (const csSphere* b : Sphere_List) {
                lo = std::min(lo, b->position);
                hi = std::max(hi, b->position);
            }
            inChain = path_vis_pos > lo - kTrailClearance && path_vis_pos < hi + kTrailClearance;
        }
        // Negative means the normal rate has not been read yet. It must be saved before the first
        // override, or the zero written inside the chain would later be restored as normal.
        if (trailRate_ < 0.f) trailRate_ = visParticles_->rateOverDistance;
        visParticles_->rateOverDistance = LevelShared::level_complete || inChain ? 0.f : trailRate_;
    }
}

void curve_path::DriveTrack() {
    const float dt = engine().time().deltaTime();
    const std::size_t count = Sphere_List.size();

    if (progress_ui) {
        if (count == 0) {
            // The wave is over; before the first wave there is nothing to remove yet.
            if (isInit) {
                engine().destroy(progress_ui.get());
                progress_ui.reset();
            }
        } else {
            // The last list entry is the chain's front. At 30 of 120 units the bar is 0.25 * 500 =
            // 125 wide.
            progress_pct = Sphere_List.back()->t_position / path_length;
            if (auto* bar = progress_ui->getComponent<csWave_UI_Progress>())
                if (bar->progress_ui) bar->progress_ui->setSize(platform::Vec2(progress_pct * 500.f, 10.f));
        }
    }
    if (count == 0) return;

    // A tenth of slack over the exact spacing, because displayed distances are smoothed: with
    // radius 2, gaps up to 2.2 count as touching.
    const float touch = radius * 1.1f;

    // Loose spheres start pulling where the colors on both sides of their gap agree.
    for (std::size_t i = 1; i < count; ++i) {
        csSphere* now = Sphere_List[i];
        const csSphere* back = Sphere_List[i - 1];
        if (!now->isApeared || !now->cainBreak) continue;
        // A power-up directly behind pulls the loose ball whatever its color.
        if (!back->inPowerup.empty()) now->Atraction = true;
        if (now->t_position - back->t_position > touch && now->ball_color == back->ball_color) {
            now->atraction_ball = true;
            now->Atraction = true;
        }
    }

    // Touching spheres move as one segment.
    for (std::size_t i = 0; i < count; ++i) {
        csSphere* now = Sphere_List[i];
        // Working from the rear forward lets copied flags run through a whole touching segment in
        // one step. atraction_ball is not copied, so it stays with the ball at the gap. A power-up
        // behind clears both flags instead, which joins this ball to the chain.
        if (i >= 1 && now->isApeared) {
            const csSphere* back = Sphere_List[i - 1];
            if (now->t_position - back->t_position <= touch) {
                const bool blocked = !back->inPowerup.empty();
                now->cainBreak = blocked ? false : back->cainBreak;
                now->Atraction = blocked ? false : back->Atraction;
            }
        }
        if (!now->inPowerup.empty()) now->Atraction = true;
    }

    // Drive the rear sphere and place every other one relative to the one behind it.
    for (std::size_t i = 0; i < count; ++i) {
        csSphere* now = Sphere_List[i];
        if (i == 0) {
            now->cainBreak = false;
            now->Atraction = false;
            // setBaseSpeed, slow and freeze only change t_speed; the chain feels them through this
            // easing.
            speed = platform::SmoothStep(speed, t_speed, dt * 5.f);
            now->position += speed * dt;
            continue;
        }
        const csSphere* back = Sphere_List[i - 1];
        if (!now->cainBreak) {
            // Relies on the ball behind having been moved already in this pass, so the loop must
            // run from the rear.
            now->position = back->position + radius;
            continue;
        }
        // Later cases override earlier ones. Take radius 2, the ball behind at 10 and a loose ball
        // at 16: unpulled it stays at 16, pulled it goes to 12, and as the pulling end it goes to
        // 10, so it keeps closing until contact. At 11, even an unpulled ball is pushed to 12.
        float p = now->position;
        if (now->position - back->position <= radius) p = back->position + radius;
        if (now->Atraction) p = back->position + radius;
        if (now->Atraction && now->atraction_ball) p = back->position;
        now->position = p;
    }
}

void curve_path::Update() {
    bool pulling = false;
    for (const csSphere* s : Sphere_List)
        if (s->atraction_ball) {
            pulling = true;
            break;
        }
    LevelShared::haveAtraction = pulling;
}

// --- destruction ----------------------------------------------------------------------------

bool curve_path::RemoveSphere(csSphere* s) {
    // Takes the ball off the list without destroying its object. The indexes of the balls ahead
    // are stale afterwards, so callers finish with SortIndexes.
    const auto it = std::find(Sphere_List.begin(), Sphere_List.end(), s);
    if (it == Sphere_List.end()) return false;
    Sphere_List.erase(it);
    s->setInTrack(false);
    return true;
}

void curve_path::DestroyBalls(float delay) {
    jellyDestroyed = false;
    const std::size_t n = destroy_list.size();

    if (n > 0) {
        // The break starts at the first collected ball. If that is 4 in a hit on 4 to 6 of ten, 4
        // to 9 come loose, and 7 to 9 remain ahead of the gap. Where a cage or jelly kept the
        // balls in place, DriveTrack copies the flag from behind while they touch, which rejoins
        // them.
        const int from = std::max(0, destroy_list.front()->index);
        for (std::size_t i = static_cast<std::size_t>(from); i < Sphere_List.size(); ++i) Sphere_List[i]->cainBreak = true;
    }

    // Cages and jelly absorb the hit; the scratch list keeps the steady state allocation-free.
    doomed_.clear();
    for (csSphere* s : destroy_list) {
        if (s->inCage) {
            csEnemyCage* cage = s->geo_cage ? s->geo_cage->getComponent<csEnemyCage>() : nullptr;
            if (cage) {
                // A closed toggling cage takes the hit and is opened; any other cage is destroyed.
                // Either way the ball stays in the chain.
                if (cage->ToggleCage && !cage->Cage_open) {
                    cage->CageHit();
                    cage->OpenCage();
                } else {
                    s->inCage = false;
                    cage->CageDestroy();
                    engine().destroy(&cage->gameObject());
                }
                continue;
            }
            // The cage is gone without breaking: its mark protects nothing any more.
            s->inCage = false;
            s->geo_cage.reset();
        } else if (s->inJelly) {
            csJelly* jelly = s->geo_Jelly ? s->geo_Jelly->getComponent<csJelly>() : nullptr;
            if (jelly) {
                s->inJelly = false;
                jelly->JellyDestroy();
                engine().destroy(&jelly->gameObject());
                s->jellyDestroyed = true;
                jellyDestroyed = true;
                continue;
            }
            s->inJelly = false;
            s->geo_Jelly.reset();
        }
        doomed_.push_back(s);
    }

    int total = 0;
    csSphere* last = nullptr;
    for (csSphere* s : doomed_) {
        s->ExplodeTimed(delay);
        RemoveSphere(s);
        total += 10;
        last = s;
        LevelShared::dAddScore.raise(10, LevelShared::kBallPoint, &s->transform());
    }

    destroy_list.clear();
    SortIndexes();

    // The size test counts the balls hit, the amount only those destroyed. Four hit with one caged
    // give three awards of 10 and a bonus of 30.
    if (n >= 3 && last) LevelShared::dAddScore.raise(total, LevelShared::kBonusPoint, &last->transform());
    if (last) LevelShared::dRunDestroyed.raise(&last->transform());

    // Testing isClear keeps a wave from being counted twice if this runs again on an empty track.
    if (Sphere_List.empty() && !isClear) {
        isClear = true;
        ++LevelShared::completed_waves;
        if (LevelShared::levelType() == LevelType::Mine) LevelShared::dMineDestroyed.raise(&gameObject());
    }

    LevelShared::dPauseTempSphere.raise(delay);
    doomed_.clear();
}

// --- hold-to-pull -------------------------------------------------------------------------

void curve_path::PullSpheres() {
    if (Sphere_List.empty() || LevelShared::level_complete) return;
    const float dt = engine().time().deltaTime();
    hold_time += dt;
    Holding = true;
    // Only the rear ball is pushed; DriveTrack carries the joined balls along. Short taps do
    // nothing: at 0.02 s a call, about 25 calls pass first.
    if (hold_time > 0.5f) Sphere_List.front()->position += dt * 5.25f;
}

void curve_path::onHold(GameObject* holded) {
    if (holded && holded->name() == "btn_Shoot") PullSpheres();
}

void curve_path::onHoldButton() { PullSpheres(); }

// --- speed changes ----------------------------------------------------------------------------

void curve_path::actPause() { PauseTrack = true; }
void curve_path::actResume() { PauseTrack = false; }

void curve_path::NoShoots() {
    noShoots = true;
    actFastForward(10.f);
}

void curve_path::actFastForward(float ff_speed) {
    LevelShared::Fast_Forward = true;
    engine().log().write("FAST FORWARD!!!");
    setBaseSpeed(ff_speed);
}

void curve_path::actSlow() { startRoutine(crtSlow(3.f)); }
void curve_path::actFreeze() { startRoutine(crtFreeze(3.f)); }

void curve_path::setBaseSpeed(float v) {
    // While a slow or freeze holds the chain, the new speed waits for it to end.
    if (speedEffects_ > 0) pre_speed = v;
    else t_speed = v;
}

void curve_path::beginSpeedEffect() {
    // Only the first of overlapping effects saves the speed, since a later one would save the
    // slowed value. Freeze wins over slow: a slow at 0 s and a freeze at 1 s, 3 s each, give
    // track_speed, then 0 until 4 s, then pre_speed. With the freeze first, the target is 0 until
    // 3 s and track_speed until 4 s.
    if (speedEffects_++ == 0) pre_speed = t_speed;
    t_speed = freezes_ > 0 ? 0.f : track_speed;
}

void curve_path::endSpeedEffect() {
    if (--speedEffects_ > 0) t_speed = freezes_ > 0 ? 0.f : track_speed;
    else t_speed = pre_speed;
}

platform::Routine curve_path::crt_InitialSpeed() {
    setBaseSpeed(init_speed);
    co_await platform::wait(1.f);
    setBaseSpeed(track_speed);
}

platform::Routine curve_path::crtSlow(float time) {
    ++slows_;
    Slow = true;
    beginSpeedEffect();
    co_await platform::wait(time);
    Slow = --slows_ > 0;
    endSpeedEffect();
}

platform::Routine curve_path::crtFreeze(float time) {
    // Counted before beginSpeedEffect, which reads freezes_ to choose the speed; below, the count
    // falls before endSpeedEffect for the same reason.
    ++freezes_;
    Freeze = true;
    beginSpeedEffect();
    co_await platform::wait(time);
    Freeze = --freezes_ > 0;
    endSpeedEffect();
}

// --- additions on request -------------------------------------------------------------------

void curve_path::actAddSpheres(float time) { startRoutine(crt_AddBalls(time)); }

platform::Routine curve_path::crt_AddBalls(float time) {
    co_await platform::wait(time);
    AddSpheres();
}

void curve_path::AddSpheres() {
    if (!LevelShared::start_level || !InitFeed || LevelShared::level_complete || LevelShared::_NoShoots) return;
    // Fills up to capacity: 22 balls of 30 add 8. A longer chain makes n negative and the loop
    // does not run.
    const int n = capacity - static_cast<int>(Sphere_List.size());
    engine().log().writeParts("ADD SPHERES: ", n);
    for (int i = 0; i < n; ++i) AddBall();
}

void curve_path::AddBall() {
    csSphere* s = makeSphere(Vec3(0.f));
    if (!s) return;
    s->PickColor(ColorRange);
    s->Disapear();
    // The new ball takes the old rear's place. DriveTrack then sets the old rear one radius ahead,
    // so each addition shifts the joined chain forward by a radius.
    if (!Sphere_List.empty()) s->position = Sphere_List.front()->position;
    s->index = 0;
    Sphere_List.insert(Sphere_List.begin(), s);
}

void curve_path::AddPowerup(int insert_index, curve_path* at_path, const std::string& type, platform::Color color,
                            GameObject* origin) {
    if (at_path != this) return;
    auto& log = engine().log();
    log.writeParts("AddPowerup / ", insert_index, " / ", type, " / ", LevelShared::start_level, " / ", InitFeed, " / ",
                   LevelShared::level_complete, " / ", LevelShared::_NoShoots);
    if (!LevelShared::start_level || !InitFeed || LevelShared::level_complete || LevelShared::_NoShoots) return;
    if (insert_index < 0 || insert_index >= static_cast<int>(Sphere_List.size())) {
        log.writeParts("AddPowerup: no sphere at index ", insert_index, " of ", static_cast<int>(Sphere_List.size()));
        return;
    }
    log.writeParts("ADD POWERUP", insert_index, " - ", type);
    csSphere* s = makeSphere(origin ? origin->transform().position() : Vec3(0.f));
    if (!s) return;
    s->ball_color = color;
    const csSphere* at = Sphere_List[static_cast<std::size_t>(insert_index)];
    // Takes over the place of the ball now at this index; that ball, if joined, moves one radius
    // ahead in the next DriveTrack.
    s->position = at->position;
    s->t_position = at->t_position;
    s->index = insert_index;
    Sphere_List.insert(Sphere_List.begin() + insert_index, s);
    engine().instantiate(type, s->transform().position(), platform::kIdentity, &s->gameObject());
}

void curve_path::DestroySingleBall(csSphere* sphere, float time) {
    if (!sphere) return;
    startRoutine(crt_destroy(Handle<csSphere>(sphere), time));
}

platform::Routine curve_path::crt_destroy(Handle<csSphere> sphere, float time) {
    co_await platform::wait(time);
    // The ball may be gone after the wait, so the handle is tested before use.
    if (!sphere) co_return;
    // No break is made here, unlike in DestroyBalls: a joined ball ahead closes up in the next
    // DriveTrack.
    RemoveSphere(sphere.get());
    sphere->Explode(true);
    SortIndexes();
}

}  // namespace quellix
