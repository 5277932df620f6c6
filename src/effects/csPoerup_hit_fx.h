#pragma once
// The shot the player's ship fires at a sphere that set off a power-up: it homes in on
// the hit point. Runs after all per-frame updates; its template removes it in time.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace quellix {

class csPoerup_hit_fx : public platform::Component {
public:
    platform::Vec3 target{0.f};

protected:
    void LateUpdate() override;
};

}  // namespace quellix
