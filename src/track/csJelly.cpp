/*
 * Moves a jelly onto one sphere, marks that sphere and lets the jelly copy itself to a neighbour
 * after a hit. BallHit only arms the timer; LateUpdate counts it down and calls spreadTo, which
 * gives the new jelly its target so that its Start skips the random choice. instance_added is
 * shared by all jellies and limits a hit to one copy, while the pending flag and the timer belong
 * to each jelly.
 */
#include "track/csJelly.h"

#include <algorithm>
#include <vector>

#include "model/LevelShared.h"
#include "model/events.h"
#include "platform/core/Engine.h"
#include "track/csSphere.h"
#include "track/curve_path.h"

namespace quellix {

namespace {
GameObject* objectOf(const Handle<csSphere>& s) { return s ? &s->gameObject() : nullptr; }
}  // namespace

void csJelly::OnEnable() {
    whileEnabled(events::dBall_hit.connect<&csJelly::BallHit>(this));
    whileEnabled(LevelShared::dSphereDestroyed.connect<&csJelly::BallDestroyed>(this));
}

void csJelly::Start() {
    if (target) return;
    csSphere* s = csSphere::ChooseHazardTarget(engine());
    if (!s || s->inJelly) {
        engine().destroy(&gameObject());
        return;
    }
    target = &s->gameObject();
}

void csJelly::BallHit(GameObject* _ball, platform::Color) {
    const csSphere* s = _ball ? _ball->getComponent<csSphere>() : nullptr;
    // A hit on a jellied sphere arms nothing and leaves an earlier pending spread as it was.
    if (!s || s->inJelly) return;
    engine().log().write("pending_JellyInstance");
    pending_JellyInstance = true;
    inst_pending_time = kSpreadDelay;
    instance_added = false;
}

void csJelly::BallDestroyed(GameObject*) {
    // Explosions that come while curve_path::jellyDestroyed is not set leave the spread pending.
    if (!curve_path::jellyDestroyed) return;
    engine().log().write("Jelly_Cancel");
    pending_JellyInstance = false;
}

bool csJelly::spreadTo(const Handle<GameObject>& sphere) {
    csSphere* s = sphere ? sphere->getComponent<csSphere>() : nullptr;
    if (!s || s->inJelly || !s->inTrack()) return false;
    GameObject* o = engine().instantiate("SpaceJelly", s->transform().position());
    csJelly* j = o ? o->getComponent<csJelly>() : nullptr;
    if (!j) {
        // An object without a csJelly is removed again, so a failed spread leaves nothing behind.
        if (o) engine().destroy(o);
        return false;
    }
    j->target = &s->gameObject();
    s->inJelly = true;
    // Marked at once, so a run in this very frame already meets the new jelly.
    s->geo_Jelly = o;
    return true;
}

void csJelly::LateUpdate() {
    GameObject* t = target.get();
    if (!t) {
        engine().destroy(&gameObject());
        return;
    }
    const float dt = engine().time().deltaTime();
    auto* sphere = t->getComponent<csSphere>();

    // During the pull the timer is set back to 0.5 s every frame, so the full delay runs after the
    // pull has ended.
    if (LevelShared::haveAtraction) inst_pending_time = kSpreadDelay;
    else inst_pending_time = std::max(0.f, inst_pending_time - dt);
    if (sphere) {
        InstSphere_front = objectOf(sphere->_front);
        InstSphere_back = objectOf(sphere->_back);
    }
    if (pending_JellyInstance && inst_pending_time <= 0.f && !instance_added) {
        // The back neighbour is tried only when the front one refuses. If both refuse, the pending
        // flag stays set and the next frame tries again.
        if (spreadTo(InstSphere_front) || spreadTo(InstSphere_back)) {
            instance_added = true;
            pending_JellyInstance = false;
        }
    }

    auto& tr = transform();
    const platform::Vec3 at = t->transform().position();
    dist = glm::distance(tr.position(), at);
    if (dist < kContact) {
        tr.setPosition(at);
        if (GameObject* look = t->child(0)) tr.setRotation(look->transform().rotation());
        if (sphere) {
            sphere->inJelly = true;
            sphere->geo_Jelly = &gameObject();
        }
        if (!attached) {
            attached = true;
            JellyAttach();
        }
    } else {
        tr.setPosition(platform::MoveTowards(tr.position(), at, kSpeed * dt));
        tr.lookAt(at);
    }
    if (jelly_geo)
        if (const GameObject* player = LevelShared::static_Player.get())
            jelly_geo->transform().lookAt(player->transform().position());
}

void csJelly::JellyDestroy() {
    engine().instantiate("jelly_destroy", transform().position());
    // The next jelly comes a full interval after this one broke.
    LevelShared::jelly_interval = 0.f;
}

void csJelly::JellyAttach() { engine().instantiate("audio_jelly_attach", transform().position()); }

}  // namespace quellix
