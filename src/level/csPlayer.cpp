#include "level/csPlayer.h"

#include "effects/csPoerup_hit_fx.h"
#include "level/LevelManager.h"
#include "model/events.h"
#include "platform/scene/Animation.h"
#include "platform/core/Engine.h"

namespace quellix {

using platform::Vec3;

void csPlayer::setRoute(const Vec3& pos, const platform::Quat& rot) {
    rout_pos = pos;
    rout_rot = rot;
}

void csPlayer::OnEnable() { whileEnabled(events::dPoweup_Used.connect<&csPlayer::onPoweup_Used>(this)); }

void csPlayer::Start() {
    anm = gameObject().getComponent<platform::Animation>();
    transform().setPosition(Vec3(0.f, 0.f, -500.f));
    // The route of an earlier level must not pull the ship before this one sets its own.
    rout_pos = transform().position();
    rout_rot = transform().rotation();
    qlook = rout_rot;
}

void csPlayer::attachView() {
    // The level's definition is read when the level controller starts, which may be after
    // this component started: the first frame decides.
    viewChecked_ = true;
    const LevelType type = LevelShared::levelType();
    if ((type != LevelType::Mine && type != LevelType::MeteorBelt) || !view) return;
    view->setParent(&gameObject(), false);
    view->transform().setLocalPosition(viewOffset);
    view->transform().setLocalRotation(platform::kIdentity);
}

bool csPlayer::routeMode() const {
    if (LevelShared::levelType() != LevelType::Mine) return false;
    // The warp-out hands the ship back to its clips (the mine level re-enables them).
    const LevelManager* lm = LevelManager::instance.get();
    return !(lm && lm->worp_on);
}

void csPlayer::Update() {
    if (!viewChecked_) attachView();
    platform::Animation* a = anm.get();
    if (a && !a->isPlaying()) a->crossFade(LevelShared::levelType() == LevelType::MeteorBelt ? "DriveTrough" : "player_idle", 0.5f);
    if (routeMode() && a && a->enabled()) a->setEnabled(false);
}

void csPlayer::LateUpdate() {
    if (!routeMode()) return;
    const float dt = engine().time().deltaTime();
    const Vec3 here = transform().position();
    t_dist = glm::distance(here, rout_pos);
    if (t_dist < 5.f) atPlace = true;
    transform().setPosition(platform::Lerp(here, rout_pos, dt));
    qlook = platform::Slerp(qlook, rout_rot, dt);
    transform().setRotation(platform::Slerp(transform().rotation(), qlook, dt * 3.f));
}

void csPlayer::onPoweup_Used(Vec3 hit_point) {
    if (platform::Animation* a = anm.get()) a->play("ship_shoot");
    const Vec3 at = transform().position();
    for (const float side : {-5.f, 5.f}) {
        GameObject* fx = engine().instantiate("power_hit_fx", at + Vec3(side, 0.f, 0.f));
        if (!fx) continue;
        if (auto* homing = fx->getComponent<csPoerup_hit_fx>()) homing->target = hit_point;
    }
}

}  // namespace quellix
