#pragma once
// The charge animation: a glow that appears in front of the ship when a chain reaction
// arms the next shot and, after a short pause, flies to the gun's color indicator. It
// removes itself one second after it was made.
//
// Timing: moves in LateUpdate, after the frame's other updates.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace quellix {

class csPowerOn : public platform::Component {
public:
    platform::Vec3 target{0.f};

protected:
    void Start() override;
    void LateUpdate() override;

private:
    platform::Routine crt_destroy();

    float timer = 0.f;
};

}  // namespace quellix
