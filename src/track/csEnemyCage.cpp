#include "track/csEnemyCage.h"

#include "model/LevelShared.h"
#include "platform/Animation.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"

namespace quellix {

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
