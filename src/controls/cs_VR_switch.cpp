/*
 * Passes the choice of stereo or flat rendering to the headset display, which is looked up on each
 * call. StereoVR() and MonoVR() set it at once and also start LoadDevice, which sets the same
 * value again a frame after loading the device.
 */
#include "controls/cs_VR_switch.h"

#include "input/mobile_fps_camera.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadsetDisplay.h"
#include "platform/core/Services.h"

namespace quellix {

namespace {
platform::HeadsetDisplay* display(platform::Engine& e) {
    const platform::Services* s = e.services();
    return s ? s->headsetDisplay : nullptr;
}
}  // namespace

void cs_VR_switch::Awake() { setStereo(false); }

void cs_VR_switch::setStereo(bool on) {
    if (platform::HeadsetDisplay* d = display(engine())) d->setStereo(on);
    else engine().log().write("cs_VR_switch: no headset; rendering stays as it is");
}

void cs_VR_switch::StereoVR() {
    startRoutine(LoadDevice("cardboard", true));
    setStereo(true);
}

void cs_VR_switch::MonoVR() {
    startRoutine(LoadDevice("cardboard", false));
    setStereo(false);
    if (_mobile_fps_camera) _mobile_fps_camera->SingleVR = true;
}

// The name is taken by value because the routine goes on after its caller has returned.
platform::Routine cs_VR_switch::LoadDevice(std::string newDevice, bool XR_enabled) {
    if (platform::HeadsetDisplay* d = display(engine())) d->loadDevice(newDevice);
    co_await platform::next_frame();
    setStereo(XR_enabled);
}

}  // namespace quellix
