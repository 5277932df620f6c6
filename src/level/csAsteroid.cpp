/*
 * The direction of the push is fixed once in Awake and never updated, so a player who moves on is
 * not followed. Every physics step then adds the same force, checks for removal and lets the scale
 * catch up with the size remembered in t_scale.
 */
#include "level/csAsteroid.h"

#include "model/LevelShared.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace quellix {

using platform::Vec3;

void csAsteroid::Awake() {
    RB = gameObject().getComponent<platform::Rigidbody>();
    if (platform::Rigidbody* rb = RB.get()) {
        rb->setUseGravity(false);
        rb->setDrag(1.f);
    }
    if (auto* c = gameObject().getComponent<platform::SphereCollider>()) c->setRadius(1.25f);
    const GameObject* player = LevelShared::static_Player.get();
    const Vec3 to = (player ? player->transform().position() : Vec3(0.f)) - transform().position();
    // A rock made right on the player has no direction to normalize; it gets a zero vector and so
    // no push.
    force_dir = glm::length(to) > 1e-6f ? glm::normalize(to) : Vec3(0.f);
    // The size has to be read before the next line zeroes it. Only x is kept, so the rock grows to
    // a uniform scale.
    t_scale = transform().localScale().x;
    transform().setLocalScale(0.f);
    force = static_cast<float>(engine().random().Range(1, 50));
}

void csAsteroid::FixedUpdate() {
    if (platform::Rigidbody* rb = RB.get()) rb->addForce(force_dir * force);
    const GameObject* player = LevelShared::static_Player.get();
    const float playerZ = player ? player->transform().position().z : 0.f;
    // Behind is measured along world z alone; without a player the limit is z = -50.
    if (transform().position().z < playerZ - 50.f) {
        engine().destroy(&gameObject());
        return;
    }
    const float step = 5.25f * engine().time().deltaTime();
    transform().setLocalScale(platform::MoveTowards(transform().localScale(), Vec3(t_scale), step));
}

}  // namespace quellix
