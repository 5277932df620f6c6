#include "effects/csFogLayer.h"

#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"

namespace quellix {

void csFogLayer::OnEnable() {
    camera_ = gameObject().getComponent<platform::Camera>();
    if (!camera_) {
        if (!missingSaid_) engine().log().write("csFogLayer on \"" + gameObject().name() + "\": no camera, nothing is hazed");
        missingSaid_ = true;
        return;
    }
    before_ = camera_->fog.enabled;
    camera_->fog.enabled = EnableFog;
}

// Once a frame, after the frame's changes and before the picture is taken, so a switch
// set during play shows in the same frame.
void csFogLayer::LateUpdate() {
    if (auto* c = camera_.get()) c->fog.enabled = EnableFog;
}

void csFogLayer::OnDisable() {
    if (auto* c = camera_.get()) c->fog.enabled = before_;
}

}  // namespace quellix
