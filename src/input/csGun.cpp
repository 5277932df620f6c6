/*
 * Reacts to the shoot and mix events with an animation, but polls the colors: each physics step
 * repaints both balls from csShoot's static colors, so a color change needs no event of its own.
 */
#include "input/csGun.h"

#include "input/csShoot.h"
#include "model/LevelShared.h"
#include "platform/scene/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/scene/MeshRenderer.h"

namespace quellix {

void csGun::Awake() {
    // Clearing must come before attaching, or it would drop this gun's own handlers too.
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

void csGun::paintBall(platform::MeshRenderer* ball, const platform::Color& c) {
    if (!ball) return;
    ball->material().setColor(c);
    // A red channel of 0.5 glows at 0.4; the glow's alpha stays 1 whatever the color's own.
    ball->material().setEmission(platform::Color(c.r * kBallGlow, c.g * kBallGlow, c.b * kBallGlow, 1.f));
}

void csGun::FixedUpdate() {
    // A ball object without a renderer passes null, which paintBall ignores.
    if (Ball_A) paintBall(Ball_A->getComponent<platform::MeshRenderer>(), csShoot::Shoot_Color);
    if (Ball_B) paintBall(Ball_B->getComponent<platform::MeshRenderer>(), csShoot::Next_Color);
}

}  // namespace quellix
