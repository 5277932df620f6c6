/*
 * Moves and turns a ship each frame in one of three modes: racing to a forced target, hovering
 * near a selected cluster, or drifting home. The event handlers only set flags and targets, and
 * Update picks the mode from them. A forced target wins over the other two, and nothing in this
 * class clears it.
 */
#include "menu/csShip.h"

#include "model/events.h"
#include "platform/core/Engine.h"

namespace quellix {

void csShip::OnEnable() {
    whileEnabled(events::dClusterSelected.connect<&csShip::onCluster>(this));
    whileEnabled(events::dClusterDeselected.connect<&csShip::onDeselect>(this));
    whileEnabled(events::dSet_Ship_target.connect<&csShip::onSet_Ship_target>(this));
}

void csShip::Start() { ship_target = ship_home; }

void csShip::onCluster(GameObject* _cluster) {
    // Further selections are ignored until a deselect clears hasCluster.
    if (hasCluster || !_cluster) return;
    engine().log().write("ONCLUSTER");
    hasCluster = true;
    target_cluster = _cluster;
    ship_target = _cluster->transform().position();
}

void csShip::onDeselect() {
    engine().log().write("DESELECT");
    hasCluster = false;
}

void csShip::onSet_Ship_target(Vec3 _vector) {
    ship_target = _vector;
    forcet_target = true;
}

void csShip::Update() {
    const float dt = engine().time().deltaTime();
    platform::Transform& t = transform();
    if (forcet_target) {
        // Grows by itself each frame: the ship leaves slowly, then is gone in a blink.
        acc += acc * dt;
        // At 60 frames per second the speed climbs from 15 to about 40 units per second within the
        // first second.
        t.setPosition(platform::MoveTowards(t.position(), ship_target, acc * dt));
        look_dir = platform::kForward;
    } else if (hasCluster && target_cluster) {
        t.setPosition(platform::Lerp(t.position(), ship_target + target_offset, dt * 1.25f));
        look_dir = target_cluster->transform().position() - t.position();
    } else {
        t.setPosition(platform::Lerp(t.position(), ship_home, dt * 1.25f));
        look_dir = platform::kForward;
    }
    look_rot = platform::LookRotation(look_dir);
    // A normalised linear blend along the shorter arc, like the ease of the position.
    const Quat q = t.rotation();
    // A quaternion and its negative are the same rotation, so the sign may be flipped; without
    // this the ship could turn the long way round.
    const Quat goal = glm::dot(q, look_rot) < 0.f ? -look_rot : look_rot;
    const float k = platform::Clamp01(dt * 0.25f);
    const Quat lerped = q * (1.f - k) + goal * k;
    t.setRotation(glm::normalize(lerped));
}

}  // namespace quellix
