#pragma once
// Switches between stereo rendering in the headset and the flat single view (the
// desktop's one) for the toolkit camera. Made, it turns stereo off; StereoVR() and
// MonoVR() are for interface controls. Each loads the headset device by name, waits a
// frame, then sets stereo rendering; MonoVR() also sets the camera's SingleVR. Without a
// headset (no Services::headsetDisplay) the calls only log that there is none.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace quellix {

class mobile_fps_camera;

class cs_VR_switch : public platform::Component {
public:
    platform::Handle<mobile_fps_camera> _mobile_fps_camera;

    void StereoVR();
    void MonoVR();
    platform::Routine LoadDevice(std::string newDevice, bool XR_enabled);

protected:
    void Awake() override;

private:
    void setStereo(bool on);
};

}  // namespace quellix
