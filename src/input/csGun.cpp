#include "input/csGun.h"

#include "input/csShoot.h"
#include "model/LevelShared.h"
#include "platform/scene/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/scene/MeshRenderer.h"

namespace quellix {

void csGun::Awake() {
    LevelShared::dShoot.clear();
    LevelShared::dMix.clear();
    LevelShared::dShoot.attach<&csGun::Shoot>(this);
    LevelShared::dMix.attach<&csGun::Mix>(this);
}

void csGun::OnDestroy() {
    // The events outlive the gun; a destroyed gun must not stay in them.
    LevelShared::dShoot.detach<&csGun::Shoot>(this);
    LevelShared::dMix.detach<&csGun::Mix>(this);
}

void csGun::Shoot() {
    if (auto* a = gameObject().getComponent<platform::Animation>()) a->play("Shoot");
}

void csGun::Mix() {
    if (auto* a = gameObject().getComponent<platform::Animation>()) a->play("Mix");
}

void csGun::FixedUpdate() {
    auto paint = [](const Handle<GameObject>& ball, const platform::Color& c) {
        if (!ball) return;
        if (auto* r = ball->getComponent<platform::MeshRenderer>()) r->material().setColor(c);
    };
    paint(Ball_A, csShoot::Shoot_Color);
    paint(Ball_B, csShoot::Next_Color);
}

}  // namespace quellix
