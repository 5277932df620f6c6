/*
 * Two parts run side by side: Update scatters rocks ahead as the player advances, and
 * crt_MeteorBelt_level times the flight, stores its result and plays the ending up to the menu.
 * They share no state, so rocks keep coming during the ending while the player moves.
 */
#include "level/csMeteorBeltLevel.h"

#include "level/LevelManager.h"
#include "platform/scene/Animation.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"

namespace quellix {

using platform::Vec3;

// The flag is shared and not tied to this object, so a true left by an earlier flight has to be
// cleared.
void csMeteorBeltLevel::Awake() { LevelShared::MeteorBeltComplete = false; }

void csMeteorBeltLevel::Update() {
    const GameObject* player = LevelShared::static_Player.get();
    if (!player) return;
    curent_vec = player->transform().position();
    pos_dif = glm::distance(curent_vec, last_vec);
    // Rocks are paid out by distance, not time: a player at rest gets none, and a jump of 10 units
    // in one frame still gives only one.
    if (pos_dif <= 2.5f) return;
    last_vec = curent_vec;
    auto& rnd = engine().random();
    const float x = rnd.Range(-100.f, 100.f);
    const float y = rnd.Range(-100.f, 100.f);
    const float z = static_cast<float>(rnd.Range(100, 150));
    // The offset is turned with the player, so rocks appear at least 100 units ahead of wherever
    // the ship points, up to 100 to each side.
    const Vec3 at = curent_vec + player->transform().rotation() * Vec3(x, y, z);
    if (GameObject* rock = engine().instantiate("Sphere", at)) rock->transform().setLocalScale(rnd.Range(0.05f, 12.5f));
}

platform::Routine csMeteorBeltLevel::crt_MeteorBelt_level() {
    co_await platform::wait(kPlaySeconds);
    LevelManager* lm = LevelManager::instance.get();
    if (auto* s = engine().settings()) {
        // power adds up over flights, while jewelry_add is replaced by this flight's catch.
        s->setInt("power", s->getInt("power") + 1);
        s->setInt("jewelry_add", lm ? lm->Jewelry_Colected : 0);
    }
    if (!LevelShared::dComputer_Chapter.empty()) LevelShared::dComputer_Chapter.raise(2);
    // The flight's result: the completion window with the jewels caught, seen for the
    // five seconds before the warp. The belt goes on by itself, so it has no button.
    if (lm) lm->showBeltResult();
    co_await platform::wait(4.5f);
    // The manager is fetched anew after each wait, because it may have gone while the routine was
    // suspended.
    lm = LevelManager::instance.get();
    if (lm && lm->MissionComplete_obj)
        if (auto* a = lm->MissionComplete_obj->getComponent<platform::Animation>()) a->crossFade("MissionComplete_close", 0.5f);
    co_await platform::wait(0.5f);

    lm = LevelManager::instance.get();
    if (lm && lm->MissionComplete_obj) lm->MissionComplete_obj->setActive(false);
    LevelShared::MeteorBeltComplete = true;
    if (GameObject* player = LevelShared::static_Player.get()) {
        if (GameObject* warp = engine().instantiate("Worp_drive", player->transform().position(), platform::kIdentity, player)) {
            // The warp is a child of the player, so this local place replaces the position given
            // above and keeps it 90 units ahead as the ship moves.
            warp->transform().setLocalPosition(Vec3(0.f, 0.f, 90.f));
            warp->transform().setLocalRotation(platform::EulerDegrees(180.f, 0.f, 0.f));
            if (auto* a = warp->getComponent<platform::Animation>()) a->play("worp_drive_out");
        }
    }
    co_await platform::wait(1.f);

    lm = LevelManager::instance.get();
    if (lm && lm->FadeScreen) {
        lm->FadeScreen->setActive(true);
        if (auto* a = lm->FadeScreen->getComponent<platform::Animation>()) a->play("black_fadeScreen_in");
    }
    // Gives the fade half a second before the scene changes.
    co_await platform::wait(0.5f);
    engine().scenes().load("Menu");
}

}  // namespace quellix
