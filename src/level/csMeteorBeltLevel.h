#pragma once
// The meteor-belt bonus level: it lays asteroids ahead of the player's ship as it drives
// through the belt (one each time the ship has moved 2.5 units from the last spawn, 100
// to 150 units in front of it), and runs the level's timeline: 44.5 seconds of play,
// then the power paid back, the jewelry handed to the menu, the warp-out and the way back
// to the menu, 51 seconds after the start in all.
//
// Timing: spawning runs in Update; the level controller starts the timeline routine
// (crt_MeteorBelt_level) on this component when it builds the level, so the timeline
// ends with the level scene.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace quellix {

class csMeteorBeltLevel : public platform::Component {
public:
    platform::Vec3 curent_vec{0.f};
    platform::Vec3 last_vec{0.f};
    float pos_dif = 0.f;

    static constexpr float kPlaySeconds = 44.5f;

    platform::Routine crt_MeteorBelt_level();

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace quellix
