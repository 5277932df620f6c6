/*
 * Flies a cage to one sphere of the chain, closes it there and keeps it on that sphere. Start
 * settles the target, LateUpdate does the travelling and the marking, and the first contact calls
 * CloseCage. The sphere's inCage and geo_cage tie it to its cage, and inCage is also what makes a
 * second cage give up in Start.
 */
#include "track/csEnemyCage.h"

#include <vector>

#include "model/LevelShared.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/core/Engine.h"
#include "track/csSphere.h"

namespace quellix {

void csEnemyCage::Start() {
    if (Cage_geo) Cage_geo->setActive(!ToggleCage);
    if (ToggleCage_geo) ToggleCage_geo->setActive(ToggleCage);
    // A target set before Start is kept, which skips both the search and the check for an existing
    // cage.
    if (target) return;
    csSphere* s = csSphere::ChooseHazardTarget(engine());
    if (!s || s->inCage) {
        engine().destroy(&gameObject());
        return;
    }
    target = &s->gameObject();
}

void csEnemyCage::LateUpdate() {
    GameObject* t = target.get();
    // The handle turns null once the sphere's object is gone, and the cage then goes too.
    if (!t) {
        engine().destroy(&gameObject());
        return;
    }
    auto& tr = transform();
    const platform::Vec3 at = t->transform().position();
    dist = glm::distance(tr.position(), at);
    if (dist < kContact) {
        tr.setPosition(at);
        if (GameObject* look = t->child(0)) tr.setRotation(look->transform().rotation());
        if (auto* s = t->getComponent<csSphere>()) {
            s->inCage = true;
            s->geo_cage = &gameObject();
        }
        // The mark above is written again in every frame of contact, but contactLock limits the
        // closing to the first one. Without it a cage opened by OpenCage would close again in the
        // next frame.
        if (!contactLock) {
            contactLock = true;
            CloseCage();
        }
        return;
    }
    tr.setPosition(platform::MoveTowards(tr.position(), at, kSpeed * engine().time().deltaTime()));
    tr.lookAt(at);
}

void csEnemyCage::playClip(const Handle<GameObject>& body, const char* clip) {
    if (!body) return;
    if (auto* anim = body->getComponent<platform::Animation>()) anim->play(clip);
}

void csEnemyCage::stopSound(const Handle<platform::AudioSource>& s) {
    if (s) s->stop();
}

void csEnemyCage::playSound(const Handle<platform::AudioSource>& s) {
    if (s) s->play();
}

void csEnemyCage::CloseCage() {
    engine().log().write("CLOSE CAGE");
    playClip(ToggleCage ? ToggleCage_geo : Cage_geo, "close");
    Cage_open = false;
    stopSound(Cage_open_audio);
    playSound(Cage_close_audio);
}

void csEnemyCage::OpenCage() {
    engine().log().write("OPEN CAGE");
    playClip(ToggleCage_geo, "open");
    Cage_open = true;
    stopSound(Cage_close_audio);
    playSound(Cage_open_audio);
}

void csEnemyCage::CageHit() {
    engine().instantiate("audio_cage_hit", transform().position());
}

void csEnemyCage::CageDestroy() {
    const platform::Vec3 at = transform().position();
    engine().instantiate(ToggleCage ? "tgl_cage_blow" : "cage_blow", at);
    engine().instantiate("audio_cage_destroy", at);
    // The next cage comes a full interval after this one broke.
    LevelShared::weapon_interval = 0.f;
}

}  // namespace quellix
