#pragma once
// The explosion that replaces a destroyed goal (and the player's destroyed defence):
// five big explosions at its position, each after a random 0.1 to 0.5 seconds more
// than the one before, of two kinds chosen by a coin. It removes itself after the last.
//
// Timing: the five are scheduled in Start and made by a routine.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace quellix {

class csTargetExplosion : public platform::Component {
public:
    static constexpr int kExplosions = 5;
    static constexpr float kScale = 5.f;
    static constexpr const char* kKinds[2] = {"BigExplosion", "BigExplosion1"};

    struct Shot {
        float at = 0.f;  // seconds after start
        int kind = 0;    // index into kKinds
    };
    const std::array<Shot, kExplosions>& schedule() const { return shots_; }

protected:
    void Start() override;

private:
    platform::Routine crt_explode();
    std::array<Shot, kExplosions> shots_{};
};

}  // namespace quellix
