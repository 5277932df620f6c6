#pragma once
// Switches its camera's depth haze: while this component is enabled the camera renders
// with fog set to EnableFog (the haze's color and distances stay the camera's own). When
// it goes, the camera's switch is left as it found it. Needs a Camera on its object.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace quellix::platform {
class Camera;
}

namespace quellix {

class csFogLayer : public platform::Component {
public:
    bool EnableFog = true;

protected:
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    platform::Handle<platform::Camera> camera_;
    bool before_ = false;
    bool missingSaid_ = false;
};

}  // namespace quellix
