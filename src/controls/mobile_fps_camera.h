#pragma once
// The general-purpose camera of the toolkit, as far as the game knows it: a flag that
// asks for single-view rendering, in which the camera follows the tracked centre eye's
// rotation itself (the headset backend puts the main camera there every frame).
#include "platform/core/Component.h"

namespace quellix {

class mobile_fps_camera : public platform::Component {
public:
    mobile_fps_camera();
    bool SingleVR = false;
};

}  // namespace quellix
