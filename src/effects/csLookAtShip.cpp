#include "effects/csLookAtShip.h"

#include "platform/core/Engine.h"

namespace quellix {

void csLookAtShip::Start() {
    if (!Default) {
        if (!ship_target) ship_target = engine().findByName("Player");
        aim();
    }
    face();
}

void csLookAtShip::Update() {
    if (!Use_Update || Default) return;
    aim();
    face();
}

void csLookAtShip::aim() {
    if (!ship_target) return;
    const platform::Vec3 d = ship_target->transform().position() - transform().position();
    if (glm::length(d) > 1e-5f) look_dir = glm::normalize(d);
}

void csLookAtShip::face() {
    // Straight up or down has no turn about the world's up; the last one stays.
    if (glm::length(glm::cross(look_dir, platform::kUp)) < 1e-5f) return;
    transform().setRotation(platform::LookRotation(look_dir, platform::kUp));
}

}  // namespace quellix
