#pragma once
// The keyboard, mouse-wheel and gamepad side of desktop play. The mouse aims and clicks
// through the pointer input; what a headset player does with the touchpad is here: the
// right button, the wheel, E or the right shoulder button turn the gun to its next color,
// and holding Space (or Y) pulls the chain back together. Like the pointer's own events,
// nothing passes while the level blocks clicks or the gun is between shots.
#include "platform/core/Component.h"

namespace quellix {

class csDesktopControls : public platform::Component {
protected:
    void Update() override;
};

}  // namespace quellix
