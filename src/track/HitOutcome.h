#pragma once
// What a hit of one color does to one sphere: the decision hit resolution makes, kept as
// a value so that the pointer can show it before the shot (csSphere::clickOutcome) from
// the very rules that resolve the shot (csSphere::HitColor).
#include <string>

#include "platform/core/Color.h"

namespace quellix {

struct HitOutcome {
    enum class Kind {
        Nothing,  // the hit changes nothing (or the click would be ignored)
        Destroy,  // the run of the hit color goes: `count` spheres
        Mix,      // the sphere turns `color`
        Insert,   // a sphere of `color` is inserted in front (a miss: one more move)
        Charge,   // the power-up `charge` goes off here
    };
    Kind kind = Kind::Nothing;
    int count = 0;
    platform::Color color;
    std::string charge;

    friend bool operator==(const HitOutcome&, const HitOutcome&) = default;
};

}  // namespace quellix
