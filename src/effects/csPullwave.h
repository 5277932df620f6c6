#pragma once
// Stretches a pull effect from one sphere towards another: it stands on target_a and
// faces target_b, as long as both exist. Runs after all per-frame updates so it sees
// where the spheres ended up this frame.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace quellix {

class csPullwave : public platform::Component {
public:
    platform::Handle<platform::GameObject> target_a, target_b;

protected:
    void LateUpdate() override;
};

}  // namespace quellix
